/*
 * Builds the sprites, labels, dimmers and touch blockers that the game's screens share, and works
 * out their scale and placement from the director's visible area. The functions keep no state of
 * their own: pictures come from the sprite frame cache or a file, and wording from the current
 * language. Labels are made first and fitted afterwards, since fitting measures the finished text.
 */
#include "battle/GameStyle.h"

#include "model/base/CurrentLanguage.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/text/Utf8.h"

namespace gamestyle {

vg::Size visibleSize() { return vg::Director::getInstance().getVisibleSize(); }

vg::Vec2 visibleOrigin() { return vg::Director::getInstance().getVisibleOrigin(); }

vg::Vec2 visibleCentre() {
    const vg::Size size = visibleSize();
    const vg::Vec2 origin = visibleOrigin();
    return vg::Vec2(origin.x + size.width / 2, origin.y + size.height / 2);
}

vg::Sprite* sprite(const std::string& name) {
    if (vg::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) return vg::Sprite::createWithSpriteFrameName(name);
    return vg::Sprite::create(name);
}

void setPicture(vg::Sprite* target, const std::string& name) {
    if (vg::SpriteFrame* frame = vg::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
        target->setSpriteFrame(frame);
    } else {
        target->setTexture(name);
    }
}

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

// Room 400 and width 500: 500 * 0.7 = 350 fits, so the scale is multiplied by 0.8. Width 600 would
// still be 420 at the smallest fit, so the text is also cut. A null label or non-positive room
// changes nothing.
void fitLabel(vg::Label* target, float room) {
    if (!target || room <= 0) return;
    const float scale = target->getScale();
    const float width = target->getContentSize().width * scale;
    if (width <= room) return;
    if (width * kSmallestFit <= room) {
        target->setScale(scale * room / width);
        return;
    }
    target->setScale(scale * kSmallestFit);
    // Content width is unscaled, so the room is converted to match: 400 at scale 0.7 allows about
    // 571.
    const float allowed = room / (scale * kSmallestFit);
    std::string text = target->getString();
    while (!text.empty()) {
        // Removes a whole UTF-8 character, never part of one. The dots are added to the label
        // only, so they do not pile up in text.
        text.erase(vg::Utf8::lastCharStart(text));
        target->setString(text + "...");
        if (target->getContentSize().width <= allowed) return;
    }
}

std::string text(const std::string& key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

float uiScaleFor(const vg::Size& visible) {
    if (visible.height <= 0) return 1.0f;
    // Picks the smaller of the two ratios, 1.5 being 960 / 640: 1280 x 720 gives 720 / 640 =
    // 1.125, and 1024 x 768 gives 1024 / 960, about 1.07.
    return visible.width / visible.height > 1.5f ? visible.height / kDesignHeight : visible.width / kDesignWidth;
}

vg::ColorLayer* dimmer(int alpha) {
    // Alpha must stay within 0 to 255; the cast keeps only the low eight bits.
    vg::ColorLayer* layer = vg::ColorLayer::create(vg::Color4B(0, 0, 0, static_cast<std::uint8_t>(alpha)));
    layer->setPosition(0, 0);
    return layer;
}

void swallowTouches(vg::Node* node) {
    auto* listener = vg::TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](vg::Touch*, vg::Event*) { return true; };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

}  // namespace gamestyle
