/*
 * Builds the splash scene and leads on to the login page. createScene wraps the layer made by
 * create, whose init loads the sprite sheets, places the logo, stores missing first-run options
 * and starts the timer. When the timer ends, goToPlayCallback replaces the scene.
 */
#include "services/screens/StartMenu.h"

#include "platform/scene/Director.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "services/screens/LoginPage.h"
#include "battle/GameStyle.h"

vg::Scene* StartMenu::createScene() {
    vg::Scene* scene = vg::Scene::create();
    // If the layer fails to initialise, the caller still gets a scene, just an empty one.
    if (StartMenu* layer = create()) scene->addChild(layer);
    return scene;
}

StartMenu* StartMenu::create() {
    auto* layer = new StartMenu();
    if (!layer->init()) {
        // Gives up the reference held since new; on success the autorelease pool takes it over
        // instead.
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

bool StartMenu::init() {
    vg::SpriteFrameCache& frames = vg::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("login.plist");
    frames.addSpriteFramesWithFile("common_setting.plist");
    frames.addSpriteFramesWithFile("progressbar.plist");

    const vg::Size size = gamestyle::visibleSize();
    vg::Sprite* logo = gamestyle::sprite("menu_logo.jpg");
    logo->setPosition(gamestyle::visibleCentre());
    // The axes scale separately, so the logo fills the view without keeping its proportions: a
    // view of twice the design width and the same height gives 2 and 1.
    logo->setScale(size.width / gamestyle::kDesignWidth, size.height / gamestyle::kDesignHeight);
    addChild(logo, 0);

    writeFirstRunDefaults();
    runAction(vg::Sequence::create({vg::DelayTime::create(0.5f), vg::CallFunc::create([this] { goToPlayCallback(); })}));
    return true;
}

void StartMenu::writeFirstRunDefaults() {
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    // Once the flag is stored, later starts leave here, which keeps the player's own choices from
    // being overwritten.
    if (settings.getBoolForKey("IsPlayedFirstGame", false)) return;
    settings.setBoolForKey("IsPlayedFirstGame", true);
    settings.setBoolForKey("IsSoundOff", false);
    settings.setBoolForKey("ShowGoldTexts", true);
    settings.setBoolForKey("ShowDamageTexts", true);
    settings.setBoolForKey("UseAutoNext", true);
    settings.setBoolForKey("ShowHeroDPS", true);
    settings.setBoolForKey("UseScientNotation", false);
    settings.setBoolForKey("HideGoldImage", false);
    settings.flush();
}

void StartMenu::goToPlayCallback() {
    vg::Director::getInstance().replaceSceneWithFade(LoginPage::scene(false), 0.5f);
}
