/*
 * Turns picture names into nodes and passes them to the inherited image setters, which own the
 * nodes and choose the one to show. Both the factories and the name setters go through imageFor,
 * so a name resolves the same way at creation and later.
 */
#include "platform/menu/MenuItemImage.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"

namespace vg {

Node* MenuItemImage::imageFor(const std::string& name) {
    if (name.empty()) return nullptr;
    // A loaded frame wins over a picture file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(name);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = autoreleased(new MenuItemImage());
    item->setCallback(std::move(callback));
    item->setNormalImage(imageFor(normal));
    item->setSelectedImage(imageFor(selected));
    item->setDisabledImage(imageFor(disabled));
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    // The empty name becomes a null picture, so the normal one is shown while disabled.
    return create(normal, selected, "", std::move(callback));
}

// An empty name removes the current picture.
void MenuItemImage::setNormalImageName(const std::string& name) { setNormalImage(imageFor(name)); }
void MenuItemImage::setSelectedImageName(const std::string& name) { setSelectedImage(imageFor(name)); }
void MenuItemImage::setDisabledImageName(const std::string& name) { setDisabledImage(imageFor(name)); }

}  // namespace vg
