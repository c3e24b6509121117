#include "panels/HeroHelpLayer.h"

#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"
#include "panels/PopUpHelpLayer.h"

PopUpHelpLayer* HeroHelpLayer::open(GamePlay* scene) {
    return PopUpHelpLayer::open(scene, HelpPage::heroes(), PopupKind::HeroHelp);
}

bool HeroHelpLayer::openFirstTime(GamePlay* scene) {
    if (!scene || !scene->engine || !GuideSteps::heroHelpDue(scene->engine->getCurrenStep())) return false;
    // The digit first: the help shows once even if it is closed at once.
    scene->engine->setCurrenStep(GuideSteps::kHeroHelpStep);
    scene->popups().open(PopupRequest::of(PopupKind::HeroHelp));
    return true;
}
