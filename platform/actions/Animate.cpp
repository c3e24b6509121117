/*
 * Maps the fraction of the whole run, loops included, to a frame index and sets the sprite's frame
 * when that index changes. The frame to restore is taken at the start and put back in stop(), so
 * it returns both at the natural end and when the action is cut short.
 */
#include "platform/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Sprite.h"

namespace vg {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return autoreleased(new Animate(animation));
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops()))),
      animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index is -1, so the first update always sets a frame.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = RefPtr<SpriteFrame>(sprite && animation_->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr);
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    // Must come before the base stop(), which clears the target.
    if (sprite && original_) sprite->setSpriteFrame(original_.get());
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const int count = static_cast<int>(frames.size());
    const unsigned loops = std::max(1u, animation_->getLoops());
    int index;
    // The end is set apart because the modulo would wrap it round to the first frame.
    if (t >= 1) {
        index = count - 1;
    } else {
        // With 4 frames, 2 loops and t 0.6 the position is 4.8, so index 4 % 4 = 0, the first
        // frame of the second loop. The tolerance keeps a position just short of a whole number
        // from showing the previous frame.
        const double position = static_cast<double>(std::max(0.0f, t)) * count * loops;
        index = static_cast<int>(std::floor(position + kTolerance)) % count;
    }
    if (index == shown_) return;
    shown_ = index;
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].get());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) frames.push_back(it->get());
    Animation* backwards = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    backwards->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(backwards);
}

}  // namespace vg
