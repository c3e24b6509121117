/*
 * Builds a placeholder popup on the shared frame. Both open() forms fill a Style, register the
 * closing hook, open the frame and then put two lines of text on it. Input arrives through the
 * PopupFrame overrides: a touch that began and ended here closes the popup, and the action button
 * goes through runAction(), which closes it too.
 */
#include "panels/kit/StandInPopup.h"

#include "battle/GameStyle.h"
#include "platform/menu/MenuItem.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {
constexpr int kCloseTag = 1000;
constexpr int kActionTag = 1;
}  // namespace

StandInPopup* StandInPopup::open(const PopupHost& host, PopupRequest request, Variant variant, int tag) {
    vg::RefPtr<StandInPopup> popup = vg::RefPtr<StandInPopup>::adopt(new StandInPopup());
    Style style;
    style.variant = variant;
    style.kind = request.kind;
    style.closeTag = kCloseTag;
    style.tag = tag;
    // Moved only after style.kind was read from it; from here on the request is read through the
    // popup.
    popup->request_ = std::move(request);
    popup->whenClosed(popup->request_.closed);
    popup->openFrame(host, style);
    popup->board(gamestyle::text(popupKindTitleKey(popup->request_.kind)));
    return popup.get();
}

StandInPopup* StandInPopup::open(GamePlay* scene, Variant variant, const std::string& background,
                                 const std::string& title, std::function<void()> closed) {
    vg::RefPtr<StandInPopup> popup = vg::RefPtr<StandInPopup>::adopt(new StandInPopup());
    Style style;
    style.variant = variant;
    style.kind = variant == Variant::SecondLevel ? PopupKind::Info : PopupKind::Alert;
    style.background = background;
    style.closeTag = kCloseTag;
    popup->whenClosed(std::move(closed));
    popup->openFrame(scene, style);
    popup->board(title);
    return popup.get();
}

void StandInPopup::board(const std::string& title) {
    title_ = title;
    addBoxedLabel(title, 30, vg::Size(0.9f, 0.5f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.6f));
    addBoxedLabel(gamestyle::text("StandInPopup_1"), 22, vg::Size(0.9f, 0.15f), gamestyle::red(), vg::Vec2(0.5f, 0.33f));
}

void StandInPopup::addAction(const std::string& caption, std::function<void()> action) {
    action_ = std::move(action);
    addCaptionButton(caption, kActionTag, vg::Vec2(0.5f, 0.15f), 24);
}

void StandInPopup::onButton(int tag) {
    if (tag == kActionTag) runAction();
}

void StandInPopup::runAction() {
    if (!isOpen() || !action_) return;
    // The call runs on a copy, so an action that sets a new one through addAction() does not
    // destroy the callable it is running in.
    const std::function<void()> action = action_;
    action();
    close();
}

// Swaps the stored request without redrawing: the title that board() drew stays, even when the new
// values carry another kind.
bool StandInPopup::takeValues(const PopupRequest& values) {
    // The closing hook stays the one it was opened with.
    std::function<void()> closed = std::move(request_.closed);
    request_ = values;
    request_.closed = std::move(closed);
    return true;
}

void StandInPopup::touchBegan(vg::Vec2) { touchBegun_ = true; }

void StandInPopup::touchEnded(vg::Vec2) {
    // Only a tap that began on it: the touch that opened it ends here too.
    if (touchBegun_) close();
}
