#pragma once

#include "panels/PopUpHelpLayer.h"

// The gilded heroes' help page. It opens by itself the first time the
// gilded heroes open (the tens digit of the tutorial step records it) and
// on request from their explain button.
class HeroHelpLayer : public PopUpHelpLayer {
public:
    static vg::RefPtr<HeroHelpLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Made and opened over the scene; it holds itself until it closes.
    static HeroHelpLayer* open(GamePlay* scene);

    // When the gilded heroes open: the first time (step % 100 in 4..9) the
    // step gains 10 and the help opens through the scene's popups; true then.
    static bool openFirstTime(GamePlay* scene);

private:
    HeroHelpLayer() = default;
};
