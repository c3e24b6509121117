#pragma once

#include "platform/math/Vec2.h"

namespace vg {
class MenuItemImage;
}

// The left panel as the battle scene calls it; the panels layer implements
// it. Pages that are not built yet keep the empty defaults.
class ILeftPanel {
public:
    virtual ~ILeftPanel() = default;

    // The hero page.
    virtual void updateDpsLabel() = 0;
    virtual void updateDamageLabel() = 0;
    virtual void updateAllData() = 0;
    virtual void checkGuide() = 0;
    // World position of the tab with that tag; (0, 0) when none has it.
    virtual vg::Vec2 getPanelBtnPos(int tag) const = 0;
    // The panel's reference point (the skills bar's effects aim at it).
    virtual vg::Vec2 getReferencePoint() const = 0;

    // The last tab button with that tag (3: the ancients tab), and the
    // ancients page's summon button; the tutorial spotlights them.
    virtual vg::MenuItemImage* tabButton(int) const { return nullptr; }
    virtual vg::MenuItemImage* summonButton() const { return nullptr; }
    // Switches to the ancients page (and so to the summon guide).
    virtual void openAncientLAyer() {}

    // The other pages.
    virtual void updateAchievements() {}
    virtual void updateAncientData() {}
    virtual void checkIsOpenAncient() {}
    virtual void updateRecordPanel() {}
    virtual void updateRelicItemLayer() {}
    virtual void updateTaskLayer() {}
    // The hire trade was confirmed: the tasks page adds the mercenary.
    virtual void taskServerDealCallBack() {}

protected:
    ILeftPanel() = default;
};
