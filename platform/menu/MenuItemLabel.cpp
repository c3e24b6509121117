/*
 * Wraps a node as a button face and shows state by changing the item itself: its colour when
 * disabled, its scale when pressed. Each change saves the old value first and restores it later,
 * so the state checks must run before the base class updates the flags.
 */
#include "platform/menu/MenuItemLabel.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"

namespace vg {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = autoreleased(new MenuItemLabel());
    item->setCallback(std::move(callback));
    item->setLabel(label);
    return item;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_) removeChild(label_.get(), true);
    label_ = RefPtr<Node>(label);
    if (!label) return;
    // Anchored at the origin, the label exactly fills the item's hit rectangle.
    label->setAnchorPoint(Vec2());
    label->setPosition(Vec2());
    addChild(label);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(label_.get())) {
        label->setString(text);
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Without this check, disabling twice would save the disabled colour as the one to restore.
    if (isEnabled() != enabled) {
        if (!enabled) {
            colorBackup_ = getColor();
            setColor(disabledColor_);
        } else {
            setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::selected() {
    // Saved on the first press only; a repeated call would otherwise grow the item from 1.2 to
    // 1.44.
    if (!isSelected()) originalScale_ = getScale();
    MenuItem::selected();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    if (isSelected()) setScale(originalScale_);
    MenuItem::unselected();
}

std::string MenuItemLabel::getDumpText() const { return label_ ? label_->getDumpText() : std::string(); }

}  // namespace vg
