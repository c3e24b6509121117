#pragma once

#include <functional>

#include "battle/ModalGate.h"

class GamePlay;
namespace vg {
class Node;
}

// Where a popup opens: the battle scene (its touch gate, popupOpen, sound
// option and scale) or the layer of another scene (the account screens),
// which has no scene states to hold.
class PopupHost {
public:
    PopupHost() = default;
    static PopupHost of(GamePlay* scene);
    // `click` plays the button sound the screen's way (may be empty).
    static PopupHost over(vg::Node* node, float uiScale, std::function<void()> click = nullptr);

    vg::Node* node() const { return node_; }
    // Null off the battle scene.
    GamePlay* scene() const { return scene_; }
    float uiScale() const { return uiScale_; }
    ModalGate::Hold holdTouchGate() const;
    ModalGate::Hold holdPopupOpen() const;
    // The click sound: always, or unless the player switched sound off.
    void click(bool always) const;

private:
    vg::Node* node_ = nullptr;
    GamePlay* scene_ = nullptr;
    float uiScale_ = 1.0f;
    std::function<void()> click_;
};
