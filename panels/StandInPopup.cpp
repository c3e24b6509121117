/*
 * Builds a plain popup with a centred title and, if addAction is called after open, one more
 * button. A press of that button goes through onButton to runAction, which runs the stored action
 * and then closes the popup; closing in turn reports to the callback given at opening.
 */
#include "panels/StandInPopup.h"

#include "battle/GameStyle.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

StandInPopup* StandInPopup::open(GamePlay* scene, Variant variant, const std::string& background,
                                 const std::string& title, std::function<void()> closed) {
    vg::RefPtr<StandInPopup> popup = vg::RefPtr<StandInPopup>::adopt(new StandInPopup());
    popup->title_ = title;
    // Stored before the frame opens, so the callback is in place from the first moment the popup
    // can close.
    popup->closed_ = std::move(closed);
    popup->openFrame(scene, variant, background);
    const vg::Size size = popup->getBackgroundSize();
    vg::Label* shown = gamestyle::boxedLabel(title, 30, vg::Size(0.9f * size.width, 0.8f * size.height),
                                               vg::Color4B(61, 26, 0, 255));
    shown->setPosition(0.5f * size.width, 0.5f * size.height);
    popup->getBackground()->addChild(shown);
    popup->addCloseButton();
    return popup.get();
}

namespace {
constexpr int kActionTag = 1;
}

void StandInPopup::addAction(const std::string& caption, std::function<void()> action) {
    action_ = std::move(action);
    vg::MenuItem* button =
        addButton("store_button_container.png", "store_button_click_container.png", kActionTag, vg::Vec2(0.5f, 0.2f));
    vg::Label* shown = gamestyle::label(caption, 24, vg::Color4B(255, 255, 255, 255));
    shown->setPosition(0.5f * button->getContentSize().width, 0.5f * button->getContentSize().height);
    button->addChild(shown);
}

void StandInPopup::onButton(int tag) {
    if (tag == kActionTag) runAction();
}

void StandInPopup::runAction() {
    // A closed popup or one without an action ignores the call, so the action does not run again
    // after the close below.
    if (!isOpen() || !action_) return;
    // The copy keeps the function and what it captured alive while it runs, even if the action
    // replaces action_ or closes the popup.
    const std::function<void()> action = action_;
    action();
    close();
}

void StandInPopup::onClose() {
    if (closed_) closed_();
}
