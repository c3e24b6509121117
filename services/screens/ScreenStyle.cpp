/*
 * Supplies the measurements, texts, labels, sprites and click sound that screens are built from.
 * The functions keep no state of their own and read the engine's shared objects when called, so
 * results follow the current view, language, loaded sheets and options. The nodes they make have
 * no parent yet; the caller places them and adds them to its scene.
 */
#include "services/screens/ScreenStyle.h"

#include "model/base/CurrentLanguage.h"
#include "platform/scene/Director.h"
#include "platform/system/UserDefault.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "services/screens/SoundEffects.h"

namespace screenstyle {

vg::Size visibleSize() { return vg::Director::getInstance().getVisibleSize(); }

vg::Vec2 visibleOrigin() { return vg::Director::getInstance().getVisibleOrigin(); }

vg::Vec2 visibleCentre() {
    const vg::Size size = visibleSize();
    const vg::Vec2 origin = visibleOrigin();
    // The origin is added because the visible area need not start at 0, 0: origin (0, 20) with
    // size 960 x 600 gives (480, 320).
    return vg::Vec2(origin.x + size.width / 2, origin.y + size.height / 2);
}

std::string text(const std::string& key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

vg::Label* label(const std::string& text, float size, const vg::Color4B& color) {
    vg::Label* made = vg::Label::createWithTTF(text, kFont, size);
    made->setTextColor(color);
    return made;
}

vg::Label* boxedLabel(const std::string& text, float size, const vg::Size& box, const vg::Color4B& color,
                      bool leftAligned) {
    vg::Label* made = vg::Label::createWithTTF(text, kFont, size, box,
                                               leftAligned ? vg::TextHAlign::Left : vg::TextHAlign::Center,
                                               vg::TextVAlign::Center);
    made->setTextColor(color);
    return made;
}

vg::Sprite* sprite(const std::string& name) {
    // Sheets have to be loaded before this call, or a name that lives in one is looked for as a
    // picture file.
    if (vg::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) return vg::Sprite::createWithSpriteFrameName(name);
    return vg::Sprite::create(name);
}

void swallowTouches(vg::Node* node) {
    auto* listener = vg::TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and only a claimed touch is swallowed; false would let it
    // through to the nodes below.
    listener->onTouchBegan = [](vg::Touch*, vg::Event*) { return true; };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

vg::ColorLayer* dimmer() {
    vg::ColorLayer* layer = vg::ColorLayer::create(vg::Color4B(0, 0, 0, 170));
    layer->setPosition(0, 0);
    return layer;
}

void playClick() {
    if (vg::UserDefault::getInstance().getBoolForKey("IsSoundOff")) return;
    SoundEffects::getInstance()->PlaySoundEffect(GameSoundEffects::buttonClick, false);
}

}  // namespace screenstyle
