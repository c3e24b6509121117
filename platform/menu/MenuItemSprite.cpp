/*
 * Keeps up to three pictures as children and shows at most one of them. Setters that change a
 * picture node or the enabled or pressed state end in updateShown, which picks the visible picture
 * from the current flags. The normal picture also sets the content size, and with it the hit area.
 */
#include "platform/menu/MenuItemSprite.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Sprite.h"

namespace vg {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = autoreleased(new MenuItemSprite());
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

void MenuItemSprite::replace(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again returns early, so it is not removed with clean-up and added
    // back.
    if (slot == RefPtr<Node>(image)) return;
    if (slot) removeChild(slot.get(), true);
    slot = RefPtr<Node>(image);
    if (image) {
        image->setAnchorPoint(Vec2());
        image->setPosition(Vec2());
        addChild(image, kPictureZOrder);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(normal_, image);
    // Removing the normal picture keeps the last content size, so the item stays hittable.
    if (normal_) setContentSize(normal_->getContentSize());
    updateShown();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replace(selectedImage_, image);
    updateShown();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replace(disabled_, image);
    updateShown();
}

void MenuItemSprite::setNormalSpriteFrame(SpriteFrame* frame) {
    // An existing sprite is changed in place and keeps its visibility. Otherwise a new sprite
    // fills the slot, and a null frame does nothing.
    if (auto* sprite = dynamic_cast<Sprite*>(normal_.get())) {
        sprite->setSpriteFrame(frame);
        // Frames can differ in size, so the hit area follows the new one.
        setContentSize(sprite->getContentSize());
    } else if (frame) {
        setNormalImage(Sprite::createWithSpriteFrame(frame));
    }
}

void MenuItemSprite::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (auto* sprite = dynamic_cast<Sprite*>(selectedImage_.get())) {
        sprite->setSpriteFrame(frame);
    } else if (frame) {
        setSelectedImage(Sprite::createWithSpriteFrame(frame));
    }
}

void MenuItemSprite::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (auto* sprite = dynamic_cast<Sprite*>(disabled_.get())) {
        sprite->setSpriteFrame(frame);
    } else if (frame) {
        setDisabledImage(Sprite::createWithSpriteFrame(frame));
    }
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base flag must change first, because updateShown reads it.
    MenuItem::setEnabled(enabled);
    updateShown();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemSprite::updateShown() {
    Node* shown = normal_.get();
    // Disabled takes priority over pressed: a pressed item that becomes disabled shows its
    // disabled picture, or the normal one if there is none. With no normal picture and no match,
    // everything is hidden.
    if (!isEnabled() && disabled_) shown = disabled_.get();
    else if (isEnabled() && isSelected() && selectedImage_) shown = selectedImage_.get();
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

std::string MenuItemSprite::getDumpFrame() const {
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        // Reports the picture on show, so the dump follows the button's state.
        if (image && image->isVisible()) return image->getDumpFrame();
    }
    return {};
}

}  // namespace vg
