/*
 * Matches the item under the finger at touch begin with the one under it at touch end, separately
 * for each kind. The kind number indexes three parallel vectors: the kinds, their filed items and
 * their current presses. press() records a tag per kind, release() looks the items up again and
 * compares tags, and both it and cancel() put the pictures back before forgetting the presses.
 * Between touches the items may be refiled, since only tags are compared.
 */
#include "panels/kit/TapTracker.h"

#include <cmath>

#include "battle/GameStyle.h"
#include "platform/base/Log.h"
#include "platform/math/Rect.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

namespace {

const vg::Color3B kDisabledTint(166, 166, 166);
const vg::Color3B kWhite(255, 255, 255);

void showPicture(vg::Node* node, const std::string& picture) {
    auto* sprite = dynamic_cast<vg::Sprite*>(node);
    if (sprite && !picture.empty()) gamestyle::setPicture(sprite, picture);
}

}  // namespace

TapTracker::TapTracker(std::vector<Kind> kinds) {
    for (Kind& kind : kinds) addKind(std::move(kind));
}

// The three vectors grow together, so one index is valid in all of them; code that adds a kind
// elsewhere must keep them the same length.
std::size_t TapTracker::addKind(Kind kind) {
    kinds_.push_back(std::move(kind));
    lists_.emplace_back();
    presses_.emplace_back();
    return kinds_.size() - 1;
}

void TapTracker::keep(std::size_t kind, vg::Node* item) {
    if (!item) return;
    if (kind >= lists_.size()) {
        vg::Log::print("TapTracker: no item kind %zu", kind);
        return;
    }
    for (auto& kept : lists_[kind]) {
        if (kept->getTag() == item->getTag()) {
            // Replaced in place, so the item keeps its position in the list; where items overlap,
            // itemAt() returns the earliest one.
            kept = item;
            return;
        }
    }
    lists_[kind].emplace_back(item);
}

vg::Node* TapTracker::find(std::size_t kind, int tag) const {
    for (const auto& item : items(kind)) {
        if (item->getTag() == tag) return item.get();
    }
    return nullptr;
}

const std::vector<vg::RefPtr<vg::Node>>& TapTracker::items(std::size_t kind) const {
    return kind < lists_.size() ? lists_[kind] : noItems_;
}

void TapTracker::clearItems() {
    for (auto& list : lists_) list.clear();
}

vg::Node* TapTracker::itemAt(std::size_t kind, vg::Vec2 world) const {
    if (kind >= kinds_.size()) return nullptr;
    for (const auto& item : lists_[kind]) {
        // A button that cannot be pressed is skipped rather than ending the search, so a later
        // item under the same point can still be found.
        if (kinds_[kind].buyButton && !isPressable(item.get())) continue;
        if (touches(item.get(), world)) return item.get();
    }
    return nullptr;
}

void TapTracker::press(vg::Vec2 world) {
    // A press whose end never came (the page stopped listening) lets go first.
    restorePictures();
    pressPoint_ = world;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
        Press& press = presses_[kind];
        press = Press{};
        vg::Node* item = itemAt(kind, world);
        if (!item) continue;
        press.tag = item->getTag();
        if (kinds_[kind].buyButton && !kinds_[kind].pressedPicture.empty()) {
            press.shown = item;
            showPicture(item, kinds_[kind].pressedPicture);
        }
    }
}

int TapTracker::pressedTag(std::size_t kind) const { return kind < presses_.size() ? presses_[kind].tag : kNone; }

bool TapTracker::anyPressed() const {
    for (const Press& press : presses_) {
        if (press.tag != kNone) return true;
    }
    return false;
}

TapTracker::Taps TapTracker::release(vg::Vec2 world, bool distanceTest) {
    restorePictures();
    Taps taps;
    // With a slop of 10, a touch from (100, 100) to (110, 92) is a tap, while one ending at (111,
    // 100) is not, though it moved only sideways.
    taps.withinSlop_ = !distanceTest || isTap(pressPoint_, world);
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
        const int tag = presses_[kind].tag;
        taps.pressed_.push_back(tag);
        // The lookup is made afresh, so a row rebuilt during the touch still counts if its new
        // item carries the same tag, and a buy button disabled meanwhile does not.
        vg::Node* item = tag == kNone || !taps.withinSlop_ ? nullptr : itemAt(kind, world);
        taps.tapped_.push_back(item && item->getTag() == tag ? tag : kNone);
    }
    forget();
    return taps;
}

void TapTracker::cancel() {
    restorePictures();
    forget();
}

void TapTracker::restorePictures() {
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
        Press& press = presses_[kind];
        if (press.shown) showPicture(press.shown.get(), kinds_[kind].normalPicture);
        press.shown.reset();
    }
}

void TapTracker::forget() {
    for (Press& press : presses_) press = Press{};
}

bool TapTracker::isTap(vg::Vec2 begin, vg::Vec2 end) {
    return std::fabs(end.x - begin.x) <= kTapSlop && std::fabs(end.y - begin.y) <= kTapSlop;
}

void TapTracker::showBuyable(vg::Node* button, bool buyable) {
    if (!button) return;
    // The opacity is also the state: isPressable() tests for exactly 255, so the 250 set here is
    // what blocks the press, and any fade on the button blocks it as well.
    button->setOpacity(buyable ? kFullOpacity : kDisabledOpacity);
    button->setColor(buyable ? kWhite : kDisabledTint);
}

bool TapTracker::touches(const vg::Node* item, vg::Vec2 world) {
    if (!item || !item->isRunning() || !item->isVisibleInTree()) return false;
    const vg::Size& size = item->getContentSize();
    // The point is taken into the item's own space, so the test holds wherever its parents have
    // moved it.
    if (!vg::Rect(0, 0, size.width, size.height).containsPoint(item->convertToNodeSpace(world))) return false;
    // A row scrolled out of its view is still visible and running, so each clipping scroll view
    // above it must also contain the point.
    for (const vg::Node* up = item->getParent(); up; up = up->getParent()) {
        const auto* view = dynamic_cast<const vg::ScrollView*>(up);
        if (view && view->isClippingToBounds() && !view->getViewRectInWorld().containsPoint(world)) return false;
    }
    return true;
}
