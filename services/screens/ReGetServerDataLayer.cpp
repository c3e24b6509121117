/*
 * Shows a box whose one button asks the host to download the saved game again. create() builds it
 * straight onto the scene, and a press runs through onButton to regetDataformServer, which closes
 * the box before it calls the host.
 */
#include "services/screens/ReGetServerDataLayer.h"

#include "battle/GameStyle.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "services/screens/ReGetServerDataHost.h"

ReGetServerDataLayer* ReGetServerDataLayer::create(ReGetServerDataHost* host, vg::Node* scene) {
    if (!host || !scene) return nullptr;
    // adopt takes over the reference from new, and it is released on return. The caller gets a
    // plain pointer and owns nothing.
    vg::RefPtr<ReGetServerDataLayer> box = vg::RefPtr<ReGetServerDataLayer>::adopt(new ReGetServerDataLayer());
    box->build(host, scene);
    // The scene holds it from here until it closes.
    return box.get();
}

void ReGetServerDataLayer::build(ReGetServerDataHost* host, vg::Node* scene) {
    gamePlay_ = host;
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Retry;
    // Without a close button, retrying is the only choice the box itself offers.
    style.closeButton = false;
    openFrame(PopupHost::over(scene, host->getUiScale()), style);
    addBoxedLabel(gamestyle::text("ReGetServerDataLayer_2"), 26, vg::Size(0.8f, 0.7f), gamestyle::bodyText(),
                  vg::Vec2(0.5f, 0.65f), true);
    vg::MenuItemImage* retry =
        addButton("login_button_container.png", "login_button_click_container.png", kRetryTag, vg::Vec2(0.5f, 0.3f));
    vg::Label* label = gamestyle::label(gamestyle::text("ReGetServerDataLayer_1"), 24, gamestyle::white());
    label->setPosition(retry->getContentSize().width / 2, retry->getContentSize().height / 2);
    retry->addChild(label, 1, "caption");
}

void ReGetServerDataLayer::onButton(int tag) {
    if (tag == kRetryTag) regetDataformServer();
}

void ReGetServerDataLayer::regetDataformServer() {
    // The host is taken into a local because close() may release the box, so no member is touched
    // after it. Clearing gamePlay_ makes a second press return before it starts another download.
    ReGetServerDataHost* host = gamePlay_;
    gamePlay_ = nullptr;
    if (!host) return;
    // The box goes first; the host's answer may open another.
    close();
    host->CreateProgressLayer();
    host->regetSavedGame();
}
