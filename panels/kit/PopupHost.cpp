/*
 * Connects a popup to its surroundings: with a battle scene, holds and clicks go to that scene;
 * without one, holds come back empty and a click runs the callback, if there is one.
 */
#include "panels/kit/PopupHost.h"

#include "battle/GamePlay.h"

PopupHost PopupHost::of(GamePlay* scene) {
    PopupHost host;
    host.node_ = scene;
    host.scene_ = scene;
    // A null scene still gives a usable host, with no node and scale 1.
    host.uiScale_ = scene ? scene->uiScale : 1.0f;
    return host;
}

PopupHost PopupHost::over(vg::Node* node, float uiScale, std::function<void()> click) {
    PopupHost host;
    host.node_ = node;
    host.uiScale_ = uiScale;
    host.click_ = std::move(click);
    return host;
}

ModalGate::Hold PopupHost::holdTouchGate() const { return scene_ ? scene_->closeTouchGate() : ModalGate::Hold(); }

ModalGate::Hold PopupHost::holdPopupOpen() const { return scene_ ? scene_->holdPopupOpen() : ModalGate::Hold(); }

void PopupHost::click(bool always) const {
    if (scene_) {
        // The scene's own playEffect honours the sound option.
        if (always) scene_->services().playEffect(1);
        else scene_->playEffect(1);
        return;
    }
    if (click_) click_();
}
