#include "panels/HeroHelpLayer.h"

#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"

vg::RefPtr<HeroHelpLayer> HeroHelpLayer::create() { return vg::RefPtr<HeroHelpLayer>::adopt(new HeroHelpLayer()); }

bool HeroHelpLayer::initWithSuperScene(GamePlay* scene) {
    return openPage(scene, HelpPage::heroes(), PopupKind::HeroHelp);
}

HeroHelpLayer* HeroHelpLayer::open(GamePlay* scene) {
    vg::RefPtr<HeroHelpLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

bool HeroHelpLayer::openFirstTime(GamePlay* scene) {
    if (!scene || !scene->engine || !GuideSteps::heroHelpDue(scene->engine->getCurrenStep())) return false;
    // The digit first: the help shows once even if it is closed at once.
    scene->engine->setCurrenStep(GuideSteps::kHeroHelpStep);
    scene->popups().open(PopupRequest::of(PopupKind::HeroHelp));
    return true;
}
