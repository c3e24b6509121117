#include "services/screens/ExitGameLayer.h"

#include "platform/scene/Director.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "services/bridge/AuthSupport.h"
#include "battle/GameStyle.h"

ExitGameLayer* ExitGameLayer::create(float scale) {
    auto* layer = new ExitGameLayer();
    layer->init(scale);
    return vg::autoreleased(layer);
}

bool ExitGameLayer::init(float scale) {
    vg::ColorLayer* shade = gamestyle::dimmer();
    addChild(shade);
    vg::Sprite* panel = gamestyle::sprite("setting_background.png");
    panel->setPosition(gamestyle::visibleCentre());
    panel->setScale(0.9f * scale);
    shade->addChild(panel);
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;

    vg::Label* question = gamestyle::label(gamestyle::text("ExitGameLayer_cpp_1"), 40, gamestyle::bodyText());
    question->setPosition(0.5f * pw, 0.65f * ph);
    panel->addChild(question);

    auto button = [&](float x, const char* key, vg::MenuItem::Callback callback) {
        vg::MenuItemImage* item =
            vg::MenuItemImage::create("store_button_container.png", "store_button_click_container.png", callback);
        item->setPosition(x * pw, 0.3f * ph);
        vg::Label* text = gamestyle::label(gamestyle::text(key), 30, vg::Color4B(255, 255, 255, 255));
        text->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(text);
        return item;
    };
    vg::Menu* menu = vg::Menu::create({button(0.3f, "AncientResetLayer_cpp_2", [this](vg::Ref*) { exitGame(); }),
                                       button(0.7f, "AncientResetLayer_cpp_3", [this](vg::Ref*) { closeLayer(); })});
    menu->setPosition(0, 0);
    panel->addChild(menu);
    gamestyle::swallowTouches(this);
    vg::Director::getInstance().pause();
    return true;
}

void ExitGameLayer::exitGame() {
    if (AuthSupport::instance()->exitGame() == 0) vg::Director::getInstance().end();
}

void ExitGameLayer::closeLayer() {
    vg::Director::getInstance().resume();
    vg::RefPtr<ExitGameLayer> keep(this);
    removeFromParentAndCleanup(true);
}
