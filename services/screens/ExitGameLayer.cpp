/*
 * Builds a quit popup with an exit and a cancel button, pausing the director once the popup is set
 * up. A press comes back to onButton as a tag, which leads either to the exit call or to closing.
 * The director runs again through onClose.
 */
#include "services/screens/ExitGameLayer.h"

#include "battle/GameStyle.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"
#include "services/bridge/AuthSupport.h"

ExitGameLayer* ExitGameLayer::create(float scale) {
    auto* layer = new ExitGameLayer();
    layer->build(scale);
    return vg::autoreleased(layer);
}

void ExitGameLayer::build(float scale) {
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::ExitGame;
    style.closeButton = false;
    openFrame(PopupHost::over(nullptr, 0.9f * scale), style);
    addLabel(gamestyle::text("ExitGameLayer_cpp_1"), 40, gamestyle::bodyText(), vg::Vec2(0.5f, 0.65f));
    addCaptionButton(gamestyle::text("AncientResetLayer_cpp_2"), kExitTag, vg::Vec2(0.3f, 0.3f));
    addCaptionButton(gamestyle::text("AncientResetLayer_cpp_3"), kCancelTag, vg::Vec2(0.7f, 0.3f));
    vg::Director::getInstance().pause();
}

void ExitGameLayer::onButton(int tag) {
    if (tag == kExitTag) exitGame();
    if (tag == kCancelTag) closeLayer();
}

void ExitGameLayer::exitGame() {
    // The director ends only when the support object's exitGame returns 0. On any other value
    // nothing more is done here: the popup is not closed and the pause is not lifted.
    if (AuthSupport::instance()->exitGame() == 0) vg::Director::getInstance().end();
}

void ExitGameLayer::closeLayer() { close(); }

void ExitGameLayer::onClose() { vg::Director::getInstance().resume(); }
