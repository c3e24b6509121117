/*
 * Builds a busy screen on another layer: a dimmer that swallows touches, with an endlessly turning
 * spinner in its centre. The object itself stays off the scene and keeps a counted reference to
 * the dimmer, so removal can find it again.
 */
#include "panels/kit/ProgressLayer.h"

#include <cstdio>

#include "platform/actions/Animate.h"
#include "platform/actions/RepeatForever.h"
#include "platform/frames/AnimationCache.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "battle/GameStyle.h"

ProgressLayer* ProgressLayer::create() { return vg::autoreleased(new ProgressLayer()); }

bool ProgressLayer::initWithSuperScene(vg::Node* parent, int kind) {
    if (!parent) return false;
    parentLayer_ = parent;
    kind_ = kind;
    visibleSize_ = gamestyle::visibleSize();

    dimmer_ = gamestyle::dimmer();
    vg::Sprite* spinner = gamestyle::sprite("loading_bar1.png");
    spinner->setPosition(gamestyle::visibleCentre());
    dimmer_->addChild(spinner);

    vg::AnimationCache& cache = vg::AnimationCache::getInstance();
    vg::Animation* animation = cache.getAnimation("loading_bar");
    // The animation is built once and then shared through the cache under its name. Twelve frames
    // at 0.1 s make a turn of 1.2 s; a frame the cache lacks is skipped, which shortens the turn.
    if (!animation) {
        animation = vg::Animation::create();
        for (int i = 1; i <= 12; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "loading_bar%d.png", i);
            if (vg::SpriteFrame* frame = vg::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
                animation->addSpriteFrame(frame);
            }
        }
        animation->setDelayPerUnit(0.1f);
        // One pass is enough here, since RepeatForever restarts it.
        animation->setLoops(1);
        cache.addAnimation(animation, "loading_bar");
    }
    spinner->runAction(vg::RepeatForever::create(vg::Animate::create(animation)));

    parent->addChild(dimmer_.get(), kDimmerZOrder);
    gamestyle::swallowTouches(dimmer_.get());
    return true;
}

void ProgressLayer::removeProgressBar() {
    // A second call finds no parent and does nothing.
    if (dimmer_ && dimmer_->getParent()) dimmer_->removeFromParentAndCleanup(true);
    parentLayer_ = nullptr;
}
