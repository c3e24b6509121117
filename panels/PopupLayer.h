#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"

namespace vg {
class Dictionary;
class ScrollView;
}  // namespace vg

// The info popup of the battle scene: the details of the object the scene's
// infoPopupKind and infoPopupIndex select. Kind 0 is a hero upgrade with
// its buy button, 1 an achievement, 6 a skill and 7 the ancients bonus
// summary with an OK button; any other kind is only the frame. It reads the
// model once when it opens.
class PopupLayer : public PopupFrame {
public:
    enum Kind { kUpgrade = 0, kAchievement = 1, kSkill = 6, kAncientsBonus = 7 };
    static constexpr int kCloseTag = 0;
    static constexpr int kBuyTag = 1;
    static constexpr int kOkTag = 3;
    // The skill whose description shows the DPS bonus gained so far.
    static constexpr int kDpsSkill = 5;
    // The ascension upgrade needs this many zones in the zone list.
    static constexpr int kAscensionZones = 100;
    // The upgrades that bring a random treasure box and a flying chest.
    static constexpr int kRandomBoxUpgrade = 128;
    static constexpr int kFlyingChestUpgrade = 131;

    static vg::RefPtr<PopupLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Made and opened over the scene; it holds itself until it closes.
    static PopupLayer* open(GamePlay* scene);

    int shownKind() const { return kind_; }
    // The line of that name ("name", "description", "flavour", "level",
    // "cost", "ascension", "lock", "reward", "progress", "souls", "bonus",
    // "ascend"); null when the popup does not show it.
    vg::Label* line(const std::string& name) const;
    // Kind 0: the scroll view of its lines and its buy button (null when
    // the upgrade is owned or missing).
    vg::ScrollView* getScrollView() const { return scroll_; }
    vg::MenuItem* getBuyButton() const { return button(kBuyTag); }

private:
    PopupLayer() = default;
    void onButton(int tag) override;
    void showUpgrade();
    void showAchievement();
    void showSkill();
    void showAncientsBonus();
    // A left-middle line at (0.1 W, y H) wrapped in a box of those fractions.
    vg::Label* addLine(const std::string& name, const std::string& text, float size, vg::Size box, float y,
                       const vg::Color4B& color);
    void buy();
    // The level of the hero with that id (0 when there is none).
    int heroLevel(int heroId) const;

    int kind_ = -1;
    int index_ = 0;
    vg::ScrollView* scroll_ = nullptr;
    // What the buy button needs, copied when the popup opens.
    std::string upgradeName_;
    int upgradeId_ = 0;
};
