#include "services/screens/ReGetServerDataLayer.h"

#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "services/screens/ReGetServerDataHost.h"
#include "battle/GameStyle.h"

ReGetServerDataLayer* ReGetServerDataLayer::create(ReGetServerDataHost* host, vg::Node* scene) {
    auto* layer = new ReGetServerDataLayer();
    if (!layer->init(host, scene)) {
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

bool ReGetServerDataLayer::init(ReGetServerDataHost* host, vg::Node* scene) {
    if (!host || !scene) return false;
    gamePlay_ = host;
    vg::Sprite* panel = gamestyle::sprite("setting_background.png");
    panel->setScale(host->getUiScale());
    panel->setPosition(gamestyle::visibleCentre());
    addChild(panel);
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;

    vg::Label* message = gamestyle::boxedLabel(gamestyle::text("ReGetServerDataLayer_2"), 26,
                                                 vg::Size(0.8f * pw, 0.7f * ph), gamestyle::bodyText(), true);
    message->setPosition(0.5f * pw, 0.65f * ph);
    panel->addChild(message);

    vg::MenuItemImage* retry = vg::MenuItemImage::create("login_button_container.png", "login_button_click_container.png",
                                                         [this](vg::Ref*) { regetDataformServer(); });
    retry->setPosition(0.5f * pw, 0.3f * ph);
    vg::Label* label = gamestyle::label(gamestyle::text("ReGetServerDataLayer_1"), 24, vg::Color4B(255, 255, 255, 255));
    label->setPosition(retry->getContentSize().width / 2, retry->getContentSize().height / 2);
    retry->addChild(label);
    vg::Menu* menu = vg::Menu::create({retry});
    menu->setPosition(0, 0);
    panel->addChild(menu);

    scene->addChild(this, 10);
    gamestyle::swallowTouches(this);
    return true;
}

void ReGetServerDataLayer::regetDataformServer() {
    vg::RefPtr<ReGetServerDataLayer> keep(this);
    ReGetServerDataHost* host = gamePlay_;
    gamePlay_ = nullptr;
    if (!host) return;
    host->CreateProgressLayer();
    host->regetSavedGame();
    removeFromParentAndCleanup(true);
}
