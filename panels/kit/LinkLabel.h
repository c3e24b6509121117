#pragma once

#include <functional>
#include <string>

#include "platform/base/RefPtr.h"
#include "platform/math/Color4B.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Label.h"

namespace vg {
class Sprite;
class TouchOneByOneListener;
}  // namespace vg

// A green text in the game's font that acts as a link, underlined by a
// green bar 1.5 times its width. A touch that begins on it presses it
// (yellow, moved 1 right and 1 down); sliding off restores its colour and
// place, sliding back presses it again; releasing while pressed and inside
// restores it and fires the callback. It claims only touches that begin on
// it (and swallows them), and none while it or an ancestor is hidden.
class LinkLabel : public vg::Label {
public:
    static const vg::Vec2 kPressOffset;

    static LinkLabel* create(const std::string& text, float fontSize, std::function<void()> onClick);
    const char* className() const override { return "LinkLabel"; }

    void setOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }
    bool isPressed() const { return pressed_; }
    vg::Sprite* getUnderline() const { return underline_; }

    // The touch steps, in world points (the link's own listener calls them).
    bool touchBegan(const vg::Vec2& world);
    void touchMoved(const vg::Vec2& world);
    void touchEnded(const vg::Vec2& world);
    void touchCancelled();

private:
    LinkLabel() = default;
    void build(const std::string& text, float fontSize);
    bool contains(const vg::Vec2& world) const;
    void press(bool pressed);

    std::function<void()> onClick_;
    bool pressed_ = false;
    vg::Sprite* underline_ = nullptr;  // child
    vg::RefPtr<vg::TouchOneByOneListener> listener_;
};
