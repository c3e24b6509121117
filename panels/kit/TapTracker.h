#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Node.h"

// Taps on the items of a list page, told apart from scrolls. The row builder
// files each tappable item (a node with a tag) under its kind, one list per
// kind. A touch begin presses, per kind, the item under the finger; the
// touch end counts as a tap on that kind only when the finger ends on an
// item with the same tag (and, when asked, moved at most kTapSlop points in
// x and in y, either way). Buy buttons count only at full opacity and show
// their pressed picture while held.
class TapTracker {
public:
    static constexpr std::uint8_t kFullOpacity = 255;
    // A disabled buy button: looks nearly the same, cannot be pressed.
    static constexpr std::uint8_t kDisabledOpacity = 250;
    static constexpr float kTapSlop = 10.0f;
    static constexpr int kNone = -1;

    struct Kind {
        bool buyButton = false;
        // Buy buttons: the picture while up and while held ("" keeps it).
        std::string normalPicture, pressedPicture;
    };
    static Kind plainKind() { return Kind{}; }
    static Kind buyKind(std::string normalPicture, std::string pressedPicture) {
        return Kind{true, std::move(normalPicture), std::move(pressedPicture)};
    }

    // What one touch end tapped, by kind.
    class Taps {
    public:
        // The tag tapped, else kNone.
        int tapped(std::size_t kind) const { return kind < tapped_.size() ? tapped_[kind] : kNone; }
        // The tag pressed at the touch begin, else kNone.
        int pressed(std::size_t kind) const { return kind < pressed_.size() ? pressed_[kind] : kNone; }
        // The finger moved at most kTapSlop each way (true when not asked).
        bool withinSlop() const { return withinSlop_; }

    private:
        friend class TapTracker;
        std::vector<int> tapped_, pressed_;
        bool withinSlop_ = true;
    };

    TapTracker() = default;
    explicit TapTracker(std::vector<Kind> kinds);
    // The new kind's number (kinds count from 0 in the order added).
    std::size_t addKind(Kind kind);
    std::size_t kindCount() const { return kinds_.size(); }

    // Files the item under its kind, replacing the one with the same tag.
    void keep(std::size_t kind, vg::Node* item);
    vg::Node* find(std::size_t kind, int tag) const;
    const std::vector<vg::RefPtr<vg::Node>>& items(std::size_t kind) const;
    // A whole reload: every list emptied (the remembered tags stay).
    void clearItems();
    // The item of that kind the world point touches (buy buttons only at
    // full opacity), else null.
    vg::Node* itemAt(std::size_t kind, vg::Vec2 world) const;

    // Touch begin at a world point.
    void press(vg::Vec2 world);
    int pressedTag(std::size_t kind) const;
    bool anyPressed() const;
    vg::Vec2 pressPoint() const { return pressPoint_; }
    // Touch end: restores the pressed pictures, reports the taps and forgets
    // the presses.
    Taps release(vg::Vec2 world, bool distanceTest);
    // Touch cancelled: restores the pictures and forgets the presses.
    void cancel();

    // The distance rule alone.
    static bool isTap(vg::Vec2 begin, vg::Vec2 end);
    static bool isPressable(const vg::Node* button) { return button && button->getOpacity() == kFullOpacity; }
    // A buy button's look: full opacity and white, or disabled and grey.
    static void showBuyable(vg::Node* button, bool buyable);
    // The world point lies on the item's content rectangle, the item shows,
    // is on stage, and no scroll view holding it cuts that point away.
    static bool touches(const vg::Node* item, vg::Vec2 world);

private:
    struct Press {
        int tag = kNone;
        // The buy button showing its pressed picture.
        vg::RefPtr<vg::Node> shown;
    };
    void restorePictures();
    void forget();

    std::vector<Kind> kinds_;
    std::vector<std::vector<vg::RefPtr<vg::Node>>> lists_;
    std::vector<Press> presses_;
    // What an unknown kind lists.
    std::vector<vg::RefPtr<vg::Node>> noItems_;
    vg::Vec2 pressPoint_;
};
