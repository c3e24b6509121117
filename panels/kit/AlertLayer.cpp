/*
 * Shows a text on a board. The message travels through the scene: show stores it in alertLayerText
 * and initWithSuperScene reads it from there, so it has to be set before the popup is built.
 */
#include "panels/kit/AlertLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/base/String.h"

vg::RefPtr<AlertLayer> AlertLayer::create() { return vg::RefPtr<AlertLayer>::adopt(new AlertLayer()); }

bool AlertLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::Gate;
    style.kind = PopupKind::Alert;
    style.background = "alert_board.png";
    openFrame(scene, style);
    // A scene without a text gives an empty board.
    const std::string message = scene->alertLayerText ? scene->alertLayerText->getCString() : std::string();
    addBoxedLabel(message, 30, vg::Size(0.9f, 0.8f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.5f));
    return true;
}

AlertLayer* AlertLayer::show(GamePlay* scene, const std::string& message) {
    scene->alertLayerText = vg::String::create(message);
    vg::RefPtr<AlertLayer> alert = create();
    alert->initWithSuperScene(scene);
    return alert.get();
}
