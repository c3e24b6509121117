#pragma once

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

class GamePlay;
class ILeftPanel;

// Makes the scene's left panel; the panels layer above implements it. The
// scene holds `holder` and calls through `panel` (the same object).
class BattlePanels {
public:
    struct LeftPanel {
        vg::RefPtr<vg::Ref> holder;
        ILeftPanel* panel = nullptr;
    };

    virtual ~BattlePanels() = default;
    virtual LeftPanel createLeftPanel(GamePlay& scene) = 0;
};
