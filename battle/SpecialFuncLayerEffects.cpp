// SpecialFuncLayer: the cast visuals, the rings on the buttons and the skill music.
#include <algorithm>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/SpecialFuncLayer.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/Animate.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/EaseBackInOut.h"
#include "platform/actions/EaseIn.h"
#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/FadeTo.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/Repeat.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/media/AudioEngine.h"
#include "platform/scene/Animation.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"

namespace {

// playReloadEffect gives this name to each ring it hangs on a button, and removeSpriteChild finds
// the rings by it, so the two must keep using the same constant.
constexpr const char* kRingName = "btnChild";

// Frames "<name>_1.png" .. "<name>_<count>.png" from single files, 0.1 s each.
vg::Animation* frames(const char* format, int from, int to, float delay = 0.1f, unsigned loops = 1) {
    vg::Animation* animation = vg::Animation::create();
    const int step = from <= to ? 1 : -1;
    for (int i = from;; i += step) {
        animation->addSpriteFrameWithFile(vg::formatText(format, i));
        if (i == to) break;
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(std::max(loops, 1u));
    return animation;
}

// How many whole passes of count frames fit into seconds, rounded down: 30 s of 11 frames at 0.1 s
// is 27.27, so 27. Count and perFrame must not be zero. A time shorter than one pass gives 0,
// which callers raise to 1 where they need at least one pass.
unsigned repeats(float seconds, int count, float perFrame) {
    const int r = static_cast<int>(seconds / (static_cast<float>(count) * perFrame));
    return static_cast<unsigned>(std::max(r, 0));
}

}  // namespace

// The list holds a reference to each node beside the one its parent holds. It is what
// clearSkillEffect walks to take running visuals down early, so a new kind of effect node has to
// be registered here too.
void SpecialFuncLayer::trackEffect(vg::Node* node) { effectNodes.emplace_back(node); }

void SpecialFuncLayer::removeEffectNode(vg::Node* node, bool stopMusic) {
    if (stopMusic) stopSkillMusic();
    // Erasing the list entry and leaving the parent can drop the last references, and the caller
    // is often an action running on this very node. The local reference keeps it alive until the
    // function returns.
    vg::RefPtr<vg::Node> keep(node);
    effectNodes.erase(std::remove_if(effectNodes.begin(), effectNodes.end(),
                                     [node](const vg::RefPtr<vg::Node>& held) { return held.get() == node; }),
                      effectNodes.end());
    node->removeFromParent();
}

// The button's tag is the skill index and doubles as the effect kind passed on. Skills 1 and 6 get
// the laser with a progress bar, 7 a ring on its own button, and the other handled ones go through
// skillAnimationPlay. An index without a case shows nothing.
void SpecialFuncLayer::playSkillEffect(vg::Node* button) {
    if (!button || !scene_) return;
    const int skill = button->getTag();
    if (skill < 0 || skill >= SkillTimer::kSkillCount) return;
    const float d = static_cast<float>(skillTimers[static_cast<std::size_t>(skill)].effectDuration);
    const float w = visible_.width;
    const float h = visible_.height;
    const vg::Vec2 monster = scene_->monsterPoint;
    switch (skill) {
        case 0:
            playSkillMusic();
            skillAnimationPlay(button, 0, 0, monster, d);
            break;
        case 1:
            playSkillMusic();
            playLaserEffect(vg::Vec2(0.45f * w, 0.77f * h), 1, d);
            break;
        case 2:
            playSkillMusic();
            // Skill 2 runs for a fixed 30 seconds here, not for the timer's effectDuration that
            // its neighbours pass.
            skillAnimationPlay(button, 0, 2, monster, 30);
            break;
        case 3:
            playSkillMusic();
            skillAnimationPlay(button, 0, 3, monster, d);
            break;
        case 4:
            playSkillMusic();
            skillAnimationPlay(button, 11, 4, monster, d);
            break;
        case 5: skillAnimationPlay(button, 11, 5, scene_->leftPanelPoint + vg::Vec2(11, 0), 2.2f); break;
        case 6:
            playSkillMusic();
            playLaserEffect(vg::Vec2(0.45f * w, 0.71f * h), 6, d);
            break;
        // The ring lasts an hour: 3600 s over 8 frames of 0.1 s is 4500 loops. removeSpriteChild
        // can take a ring off the boost button before its loops run out.
        case 7: playReloadEffect(button, 8, 3600); break;
        default: break;
    }
}

// Kinds 0 and 3 return early, and kinds 2, 4 and 5 start from one common sprite below. Count is
// the number of animation frames and matters only to kinds 4 and 5; the button is used only by
// kind 0.
void SpecialFuncLayer::skillAnimationPlay(vg::Node* button, int count, int kind, vg::Vec2 point, float seconds) {
    const float uiScale = scene_->uiScale;
    if (kind == 0) {
        // Kind 0 has no node of its own, so the button carries the delay that ends its hold on the
        // music.
        button->runAction(
            vg::Sequence::create({vg::DelayTime::create(seconds), vg::CallFunc::create([this] { stopSkillMusic(); })}));
        return;
    }
    if (kind == 3) {
        const float w = visible_.width;
        const float h = visible_.height;
        struct Swing {
            vg::Vec2 from, to;
            float wait, period;
        };
        // Each piece swoops from an upper corner, right then left, towards the point. The period
        // is the length of one swing without its closing 0.01 s rescale: wait 0.1, move 0.5, hold
        // 0.7 and fade 0.01 make 1.31. Changing a step below means changing the period too.
        const Swing swings[] = {
            {point + vg::Vec2(0.25f * w, 0.25f * h), point + vg::Vec2(0.05f * w, 0), 0, 1.21f},
            {point + vg::Vec2(-0.25f * w, 0.25f * h), point + vg::Vec2(-0.05f * w, -0.1f * h), 0.1f, 1.31f}};
        for (const Swing& swing : swings) {
            vg::Sprite* piece = gamestyle::sprite("metal_11.png");
            piece->setName("metal");
            piece->setScale(uiScale * 0.35f);
            piece->setOpacity(0);
            piece->setPosition(swing.from);
            scene_->addChild(piece, 10);
            trackEffect(piece);
            auto* move =
                vg::EaseIn::create(vg::Spawn::create({vg::FadeIn::create(0.5f), vg::ScaleTo::create(0.5f, uiScale),
                                                      vg::EaseBackInOut::create(vg::MoveTo::create(0.5f, swing.to))}),
                                   5);
            // The fade leaves the piece invisible, so the jump back to its start and the shrink
            // are not seen. They also put it where the next repeat expects it, with opacity 0 for
            // the fade-in.
            auto* once = vg::Sequence::create({vg::DelayTime::create(swing.wait), move, vg::DelayTime::create(0.7f),
                                               vg::FadeOut::create(0.01f), vg::MoveTo::create(0, swing.from),
                                               vg::ScaleTo::create(0.01f, uiScale * 0.2f)});
            // At 30 s the first piece swings 24 times (30 / 1.21 = 24.8) and the second 22 times
            // (30 / 1.31 = 22.9). Even a very short effect swings once.
            const unsigned times = std::max(repeats(seconds, 1, swing.period), 1u);
            piece->runAction(vg::Sequence::create({vg::Repeat::create(once, times), vg::CallFunc::create([this, piece] {
                                                       removeEffectNode(piece, true);
                                                   })}));
        }
        return;
    }
    vg::Sprite* node = vg::Sprite::create();
    node->setScale(uiScale);
    node->setPosition(point);
    scene_->addChild(node, 10, kind);
    // Kind 4 only borrows this sprite and drops it again below, so tracking it would leave a
    // detached node in effectNodes.
    if (kind != 4) trackEffect(node);
    if (kind == 2) {
        // Kind 2 gives the sprite no picture here. It stands at the point under tag 2 for the
        // given time and then removes itself.
        node->runAction(vg::Sequence::create(
            {vg::DelayTime::create(seconds), vg::CallFunc::create([this, node] { removeEffectNode(node, true); })}));
        return;
    }
    if (kind == 5) {
        const unsigned r = std::max(repeats(seconds, count, 0.2f), 1u);
        node->runAction(vg::Sequence::create({vg::Animate::create(frames("light_%d.png", 1, count, 0.1f, r)),
                                              vg::CallFunc::create([this, node] { removeEffectNode(node, true); })}));
        return;
    }
    // Kind 4: ten bursts around the point, one after another.
    node->removeFromParent();
    const unsigned r = std::max(repeats(seconds, count, 0.1f), 1u);
    for (int i = 0; i < 10; ++i) {
        vg::Sprite* burst = vg::Sprite::create();
        burst->setName("super");
        burst->setScale(uiScale);
        if (vg::Random::next32() % 2 == 0) burst->setFlippedX(true);
        // The spans are at least 1 so that the draw has a non-empty range. For a point at (400,
        // 600) the bursts land at x from 280 to just under 480 and y from 600 to just under 900.
        const auto spanX = static_cast<std::uint32_t>(std::max(static_cast<int>(point.x), 1));
        const auto spanY = static_cast<std::uint32_t>(std::max(static_cast<int>(point.y), 1));
        burst->setPosition(static_cast<float>(vg::Random::below(spanX)) * 0.5f + point.x * 0.7f,
                           static_cast<float>(vg::Random::below(spanY)) * 0.5f + point.y);
        scene_->addChild(burst, 10);
        trackEffect(burst);
        // Starts are 0.1 s apart, so the tenth burst begins, and ends, 0.9 s after the first. Each
        // burst removes itself.
        burst->runAction(
            vg::Sequence::create({vg::DelayTime::create(static_cast<float>(i) * 0.1f),
                                  vg::Animate::create(frames("super_%d.png", 1, count, 0.1f, r)),
                                  vg::CallFunc::create([this, burst] { removeEffectNode(burst, true); })}));
    }
}

void SpecialFuncLayer::playLaserEffect(vg::Vec2 point, int kind, float seconds) {
    // The number of middle loops: 0.8 s goes to opening and closing (4 frames each at 0.1 s) and
    // one middle pass of 6 frames takes 0.6 s. For 30 s, 29.2 / 0.6 = 48.7 gives 48. Changing a
    // frame count or the frame delay breaks this sum.
    const int e = std::max(static_cast<int>((seconds - 0.8f) / 0.6f), 0);
    vg::ColorLayer* dim = vg::ColorLayer::create(vg::Color4B(0, 0, 0, 150));
    dim->setName("laser");
    scene_->addChild(dim, 0);
    trackEffect(dim);
    dim->setOpacity(0);
    dim->runAction(
        vg::Sequence::create({vg::FadeTo::create(0.8f, 150), vg::DelayTime::create(static_cast<float>(e) * 0.6f),
                              vg::FadeOut::create(0.8f)}));
    vg::Sprite* beam = vg::Sprite::create();
    beam->setScale(scene_->scaleX, scene_->scaleY);
    beam->setPosition(0.5f * visible_.width, 0.5f * visible_.height);
    dim->addChild(beam);
    vg::Animation* middle = frames("mid_%d.png", 1, 6, 0.1f, static_cast<unsigned>(std::max(e, 1)));
    std::vector<vg::FiniteTimeAction*> steps{vg::Animate::create(frames("LaserOut_%d.png", 1, 4))};
    // An effect too short for a middle pass opens and closes at once; the floor of 1 above only
    // keeps the loop count valid.
    if (e > 0) steps.push_back(vg::Animate::create(middle));
    steps.push_back(vg::Animate::create(frames("LaserOut_%d.png", 4, 1)));
    // The beam is a child of the dim layer and goes with it. The music is left alone here, because
    // the progress bar started below ends it.
    steps.push_back(vg::CallFunc::create([this, dim] { removeEffectNode(dim, false); }));
    beam->runAction(vg::Sequence::createWithVector(steps));
    playProgressEffect(seconds, point, kind);
}

void SpecialFuncLayer::playProgressEffect(float seconds, vg::Vec2 point, int kind) {
    const float uiScale = scene_->uiScale;
    // The picture numbers are one above the skill index: kind 1 shows skill_2 and any other kind,
    // here 6, shows skill_7.
    const bool first = kind == 1;
    vg::Sprite* background = gamestyle::sprite("ProgressBg.png");
    background->setName(first ? "ProgressBg" : "ProgressBg2");
    background->setAnchorPoint(vg::Vec2(0, 0.5f));
    background->setPosition(point);
    background->setScale(uiScale);
    scene_->addChild(background, 6);
    trackEffect(background);
    vg::Sprite* bar = gamestyle::sprite("Progress.png");
    bar->setAnchorPoint(vg::Vec2(0, 0.5f));
    bar->setPosition(point);
    bar->setScale(uiScale);
    scene_->addChild(bar, 6);
    trackEffect(bar);
    vg::Sprite* frame = gamestyle::sprite("SkillFrame.png");
    frame->setName(first ? "skill_2" : "skill_7");
    frame->setPosition(point - vg::Vec2(0.25f * bar->getContentSize().width, 0));
    frame->setScale(uiScale);
    scene_->addChild(frame, 6);
    trackEffect(frame);
    vg::Sprite* icon = gamestyle::sprite(first ? "skill_2.png" : "skill_7.png");
    icon->setPosition(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.5f);
    // The extra 10 leaves a margin: an icon 110 wide in a frame 60 wide is scaled by 60 / 120 =
    // 0.5 and covers 55. As a child of the frame it needs no tracking of its own.
    icon->setScale(frame->getContentSize().width / (icon->getContentSize().width + 10));
    frame->addChild(icon, 100);
    // With the anchor on its left edge the bar shrinks leftwards as the time runs out. The bar's
    // own action runs the closing callback, so the bar is removed last, after the other captured
    // pointers have been used.
    bar->runAction(vg::Sequence::create(
        {vg::ScaleTo::create(seconds, 0, uiScale), vg::ScaleTo::create(0.01f, uiScale), vg::CallFunc::create([=] {
             stopSkillMusic();
             removeEffectNode(background, false);
             removeEffectNode(frame, false);
             removeEffectNode(bar, false);
         })}));
}

void SpecialFuncLayer::playReloadEffect(vg::Node* button, int count, float seconds) {
    if (!button) return;
    vg::Sprite* ring = vg::Sprite::create();
    ring->setName(kRingName);
    ring->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f);
    button->addChild(ring, 3);
    trackEffect(ring);
    const unsigned r = std::max(repeats(seconds, count, 0.1f), 1u);
    ring->runAction(vg::Sequence::create({vg::Animate::create(frames("reload_%d.png", 1, count, 0.1f, r)),
                                          vg::CallFunc::create([this, ring] { removeEffectNode(ring, false); })}));
}

// One pass of the ring, 8 frames in 0.8 s, on the button whose tag is the skill. No match means no
// ring.
void SpecialFuncLayer::playLastEffect(int skill) {
    for (const auto& button : skillButtons) {
        if (button->getTag() == skill) playReloadEffect(button.get(), 8, 0.8f);
    }
}

void SpecialFuncLayer::removeSpriteChild() {
    // The boost button can carry several rings under one name, so the loop looks again after each
    // removal; removeEffectNode detaches the ring, which is what lets the loop end.
    vg::Node* boost = skillButton(SkillTimer::kBoostSkill);
    if (!boost) return;
    while (vg::Node* ring = boost->getChildByName(kRingName)) removeEffectNode(ring, false);
}

void SpecialFuncLayer::playSkillMusic() {
    if (!scene_) return;
    // Only the step from zero starts the track, so overlapping casts do not restart it. The count
    // rises even with the sound off, so stopSkillMusic has something to take down.
    if (skillMusicCount == 0 && !scene_->soundOff) {
        vg::AudioEngine::getInstance().playBackgroundMusic("SklillEffect.mp3", true);
    }
    ++skillMusicCount;
}

void SpecialFuncLayer::stopSkillMusic() {
    if (!scene_) return;
    // A count of 2 drops to 1 and the track plays on; from 1 the zone's music comes back. A stop
    // at 0 takes the same branch and is reset to 0, so the count never stays negative.
    const int before = skillMusicCount--;
    if (before <= 1) {
        if (!scene_->soundOff) scene_->judgeMusicType(true);
        skillMusicCount = 0;
    }
}

void SpecialFuncLayer::clearSkillEffect() {
    std::vector<vg::RefPtr<vg::Node>> nodes;
    // The member list is emptied before any node is touched, and the local one keeps the nodes
    // alive until the end.
    nodes.swap(effectNodes);
    for (const auto& node : nodes) node->removeFromParent();
    // Forced while the skill music holds: the zone's own id has not changed.
    if (scene_ && !scene_->soundOff) scene_->judgeMusicType(skillMusicCount > 0);
    // Reset only after the line above has read it to decide whether the music change must be
    // forced.
    skillMusicCount = 0;
}
