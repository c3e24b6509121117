#pragma once

#include "battle/BattlePanels.h"

// The panels layer's side of the battle scene's wiring.
class GamePanels : public BattlePanels {
public:
    LeftPanel createLeftPanel(GamePlay& scene) override;
};
