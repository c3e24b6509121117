/*
 * Shows the tutorial spotlight over the scene. initWithSuperScene opens a clear frame, draws its
 * own shade with a hole at the target, and places the hand, whose hint is chosen by the tutorial
 * step and shifted by keepOnScreen. From then on inHole decides about a touch: inside, the guide
 * closes and then runs the request's callback; elsewhere nothing happens. target_ keeps the target
 * alive for that test, and hole_ keeps its box from the opening in case it leaves the scene.
 */
#include "panels/GuideLayer.h"

#include <string>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/actions/Animate.h"
#include "platform/actions/RepeatForever.h"
#include "platform/frames/AnimationCache.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Animation.h"
#include "platform/scene/ClippingNode.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {
const vg::Color4B kOrange(255, 127, 0, 255);
const vg::Color4B kBlack(0, 0, 0, 255);
constexpr int kFrames = 16;

// "Guide_1.png" to "Guide_16.png", 0.05 s each, built once into the cache
// (missing frames left out); null when none is there.
vg::Animation* handAnimation() {
    vg::AnimationCache& cache = vg::AnimationCache::getInstance();
    if (vg::Animation* cached = cache.getAnimation("GuideAction")) return cached;
    vg::Animation* made = vg::Animation::create();
    for (int i = 1; i <= kFrames; ++i) made->addSpriteFrameWithName("Guide_" + std::to_string(i) + ".png");
    made->setDelayPerUnit(0.05f);
    // An empty animation is not cached, so the next guide looks for the frames again.
    if (made->getFrames().empty()) return nullptr;
    cache.addAnimation(made, "GuideAction");
    return made;
}
}  // namespace

vg::RefPtr<GuideLayer> GuideLayer::create() { return vg::RefPtr<GuideLayer>::adopt(new GuideLayer()); }

GuideLayer* GuideLayer::open(GamePlay* scene, PopupRequest request) {
    vg::RefPtr<GuideLayer> guide = create();
    guide->initWithSuperScene(scene, std::move(request));
    return guide.get();
}

// The larger bound is tested first, since 250000 passes both. Below 100000 only the exact steps 2,
// 3 and 4 have a hint of their own; 5 or 99999 gets the default one.
const char* GuideLayer::captionKey(int step) {
    if (step >= 200000) return "GuideLayer_cpp_5";
    if (step >= 100000) return "GuideLayer_cpp_4";
    switch (step) {
    case 2: return "GuideLayer_cpp_1";
    case 3: return "GuideLayer_cpp_2";
    case 4: return "GuideLayer_cpp_3";
    default: return "GuideLayer_cpp_7";
    }
}

bool GuideLayer::initWithSuperScene(GamePlay* scene, PopupRequest request) {
    request_ = std::move(request);
    target_ = request_.target;
    // The hook goes to the frame. A moved-from std::function has no specified content, so the
    // member is then emptied by hand.
    whenClosed(std::move(request_.closed));
    request_.closed = nullptr;
    Style style;
    style.variant = Variant::RemovedByDestruction;
    style.kind = PopupKind::Guide;
    style.background.clear();
    style.closeButton = false;
    // Only the transparent frame: the hole's dimmer is the guide's own.
    style.hold = Hold::Nothing;
    openFrame(scene, style);
    getDimmer()->setOpacity(0);

    // The screen darkened but for the target's picture, where the target is.
    vg::Node* target = target_.get();
    auto* item = dynamic_cast<vg::MenuItemSprite*>(target);
    auto* picture = item ? dynamic_cast<vg::Sprite*>(item->getNormalImage()) : dynamic_cast<vg::Sprite*>(target);
    vg::ColorLayer* shade = gamestyle::dimmer();
    if (target && target->getParent()) hole_ = target->getWorldBoundingBox();
    if (picture && picture->getSpriteFrame() && target->getParent()) {
        vg::Sprite* stencil = vg::Sprite::createWithSpriteFrame(picture->getSpriteFrame());
        stencil->setPosition(vg::Vec2(hole_.getMidX(), hole_.getMidY()));
        const float width = stencil->getContentSize().width;
        // The width sets the scale for both directions: a picture 80 wide in a box 120 wide is
        // drawn at 1.5. The inverted clip then draws the shade everywhere but there.
        stencil->setScale(width > 0 ? hole_.size.width / width : scene->uiScale);
        vg::ClippingNode* clip = vg::ClippingNode::create(stencil);
        clip->setInverted(true);
        clip->setAlphaThreshold(0);
        clip->addChild(shade);
        getDimmer()->addChild(clip, 0, "hole");
    } else {
        getDimmer()->addChild(shade, 0, "hole");
    }

    const vg::Vec2 point = request_.point;
    vg::Sprite* hand = vg::Sprite::create();
    hand->setScale(scene->uiScale);
    hand->setAnchorPoint(vg::Vec2(0, 0));
    hand->setPosition(point);
    if (request_.barrageMode) {
        hand->setRotation(180);
        hand->setPosition(point.x + 80, point.y - 20);
    } else {
        const char* key = captionKey(scene->engine->getCurrenStep());
        caption_ = gamestyle::label(gamestyle::text(key), 30, kOrange);
        caption_->enableOutline(kBlack, 2);
        caption_->setAnchorPoint(vg::Vec2(0, 0));
        // Compared as std::string, because == on two const char pointers would compare addresses.
        caption_->setPosition(std::string(key) == "GuideLayer_cpp_4" ? vg::Vec2(80, 100) : vg::Vec2(70, 135));
        hand->addChild(caption_);
    }
    getDimmer()->addChild(hand, 1, "hand");
    hand_ = hand;
    // Only now is the hand in the tree and hand_ set; keepOnScreen needs both to work out world
    // coordinates.
    keepOnScreen();
    if (vg::Animation* frames = handAnimation()) hand->runAction(vg::RepeatForever::create(vg::Animate::create(frames)));
    return true;
}

void GuideLayer::keepOnScreen() {
    // A hint beside a button at the screen's edge moves in until it shows whole.
    if (!caption_) return;
    const vg::Rect box = caption_->getBoundingBox();
    const vg::Vec2 low = hand_->convertToWorldSpace(vg::Vec2(box.getMinX(), box.getMinY()));
    const vg::Vec2 high = hand_->convertToWorldSpace(vg::Vec2(box.getMaxX(), box.getMaxY()));
    const float scale = hand_->getScale() > 0 ? hand_->getScale() : 1.0f;
    // The left and bottom edges are tested last and win. On a screen 640 wide, a hint from 500 to
    // 700 gets dx = -60; one from 20 to 700 would then start at -40, so dx becomes -20 and it
    // starts at 0. The caption's position is in the hand's space, so the shift is divided by the
    // scale: -60 at scale 2 is -30.
    float dx = 0, dy = 0;
    if (high.x > visibleSize_.width) dx = visibleSize_.width - high.x;
    if (high.y > visibleSize_.height) dy = visibleSize_.height - high.y;
    if (low.x + dx < 0) dx = -low.x;
    if (low.y + dy < 0) dy = -low.y;
    caption_->setPosition(caption_->getPositionX() + dx / scale, caption_->getPositionY() + dy / scale);
}

// New values replace the touched callback, but the target and its hole stay those of the opening.
bool GuideLayer::takeValues(const PopupRequest& values) {
    // The closing hook stays the one it was opened with.
    request_ = values;
    request_.closed = nullptr;
    return true;
}

bool GuideLayer::inHole(vg::Vec2 point) const {
    vg::Node* spot = target_.get();
    if (!spot) return false;
    // A target rebuilt away (a list reloaded under the guide) is tested where
    // its hole shows, so the player is never left with no way through.
    if (!spot->isRunning() || !spot->getParent()) return hole_.size.width > 0 && hole_.containsPoint(point);
    // A live target is tested by its present box, so the touch area follows it if it moves.
    return spot->getBoundingBox().containsPoint(spot->getParent()->convertToNodeSpace(point));
}

void GuideLayer::touchBegan(vg::Vec2 point) {
    if (!inHole(point)) return;
    // Closing lets go of the guide: what runs after is copied first.
    const std::function<void()> touched = request_.touched;
    close();
    if (touched) touched();
}

void GuideLayer::onClose() { hand_ = nullptr; }
