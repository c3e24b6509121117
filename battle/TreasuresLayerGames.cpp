// TreasuresLayer: the three games of the caught chest and their prompt.
#include <algorithm>
#include <cmath>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/TreasuresLayer.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/Animate.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/Hide.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/Sequence.h"
#include "platform/frames/AnimationCache.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Label.h"
#include "platform/scene/MotionStreak.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"

using gamestyle::sprite;

namespace {

constexpr int kMoveHitSound = 12;
constexpr int kShakeSound = 11;
constexpr int kClickSound = 1;
constexpr int kNumberLabelTag = 10001;
const vg::Color4B kBrown(61, 26, 0, 255);

// The five places of the number pattern around a centre.
std::vector<vg::Vec2> numberPattern(vg::Vec2 c, vg::Size item, float gap) {
    // W, H and a are the item's width, its height and the gap. The order of the results matters,
    // because callers pair place k with button k. With c at (0, 0), a 100 by 80 item and a gap of
    // 10, the places are (0, 90), (-110, 0), (110, 0), (-55, -90) and (55, -90).
    const float W = item.width, H = item.height, a = gap;
    return {c + vg::Vec2(0, H + a), c + vg::Vec2(-W - a, 0), c + vg::Vec2(W + a, 0),
            c + vg::Vec2(-(W + a) / 2, -(H + a)), c + vg::Vec2((W + a) / 2, -(H + a))};
}

// A cached frame animation "<name>_1.png" .. "<name>_<count - 1>.png".
vg::Animation* playActionAnimation(const std::string& name, int count, float delay, int loops) {
    vg::AnimationCache& cache = vg::AnimationCache::getInstance();
    // A cache hit returns before count, delay and loops are read, so the first call for a name
    // fixes these settings for later calls with that name.
    if (vg::Animation* cached = cache.getAnimation(name)) return cached;
    vg::Animation* animation = vg::Animation::create();
    for (int i = 1; i < count; ++i) animation->addSpriteFrameWithFile(vg::formatText("%s_%d.png", name, i));
    animation->setDelayPerUnit(delay);
    // A negative loops value becomes a single pass. The slide and shake prompts pass -1 and get
    // their repetition from the RepeatForever around the animation.
    animation->setLoops(loops < 0 ? 1u : static_cast<unsigned>(loops));
    cache.addAnimation(animation, name);
    return animation;
}

}  // namespace

// Sets up the game that miniGame already names, so miniGame must be set first. Swipe and shake can
// score as soon as this returns, while the number game has to wait for the chest to fade.
void TreasuresLayer::startGame() {
    switch (miniGame) {
        case kSwipeGame:
            swipeActive = true;
            insideChest = false;
            swipeStreak = vg::MotionStreak::create(0.1f, 3, 20, vg::Color3B(255, 255, 0), "hitMoveEffect.png");
            swipeStreak->setPosition(0, 0);
            swipeStreak->setVisible(false);
            addChild(swipeStreak, 6);
            break;
        case kShakeGame:
            // A zero vector means "no sample yet" to onAcceleration, so it is stored before the
            // accelerometer is switched on. The first reading then becomes the reference and
            // cannot count as a shake.
            lastAcceleration = vg::Vec2(0, 0);
            setAccelerometer(true);
            break;
        case kNumberGame: {
            const vg::Vec2 centre(0.6f * visible_.width, 0.5f * visible_.height);
            if (gameBar) gameBar->setPosition(centre);
            if (gameBarFrame) gameBarFrame->setPosition(centre);
            vg::Sprite* chest = caughtChest;
            // StartHitNumber runs between the fade and the hide, so the buttons appear 0.3 seconds
            // after the game starts, when the chest can no longer be seen.
            chest->runAction(vg::Sequence::create(
                {vg::FadeOut::create(0.3f), vg::CallFunc::create([this] { StartHitNumber(); }), vg::Hide::create()}));
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Swipe
// ---------------------------------------------------------------------------

void TreasuresLayer::onTouchMoved(vg::Vec2 point) {
    // A hit is counted when the finger leaves the chest, not when it enters. Moves that go
    // outside, inside, inside, outside pay once, and crossing the chest again pays again.
    if (!touchGateOpen() || !swipeActive || !caughtChest) return;
    if (swipeStreak) swipeStreak->setPosition(point);
    if (caughtChest->getBoundingBox().containsPoint(point)) {
        insideChest = true;
    } else if (insideChest) {
        if (!scene_->soundOff) scene_->playEffect(kMoveHitSound);
        // The flag is cleared before the drop, so one crossing cannot pay twice, and nothing after
        // the drop relies on the game still running.
        insideChest = false;
        DropTreasuresGold(caughtChest, 35, scene_->engine->flyBoxGoldRate, true);
    }
}

void TreasuresLayer::onTouchEnded(vg::Vec2 /*point*/) {
    // Lifting the finger while it is on the chest completes the crossing. Without this, a swipe
    // that stops on the chest would not be paid when the touch ends.
    if (swipeActive && insideChest && caughtChest) {
        insideChest = false;
        DropTreasuresGold(caughtChest, 35, scene_->engine->flyBoxGoldRate, true);
    }
}

// Ends the swipe game. Clearing swipeActive makes both touch handlers ignore further input, and
// the streak pointer is set to null because onTouchMoved tests it before use.
void TreasuresLayer::HitMoveCallBack() {
    swipeActive = false;
    insideChest = false;
    miniGame = kNoGame;
    if (swipeStreak) swipeStreak->removeFromParent();
    swipeStreak = nullptr;
    guideButtons.clear();
    // Values still queued in pendingValues keep the total label up for another 0.7 seconds; with
    // an empty queue it is hidden at once.
    if (pendingValues.empty()) {
        HideTotalGoldsLabel();
    } else {
        runAction(vg::Sequence::create(
            {vg::DelayTime::create(0.7f), vg::CallFunc::create([this] { HideTotalGoldsLabel(); })}));
    }
}

// ---------------------------------------------------------------------------
// Shake
// ---------------------------------------------------------------------------

void TreasuresLayer::onAcceleration(double x, double y) {
    if (miniGame != kShakeGame || !miniGameRunning) return;
    const vg::Vec2 sample(static_cast<float>(x), static_cast<float>(y));
    const bool first = lastAcceleration.x == 0 && lastAcceleration.y == 0;
    // A shake is a jump of more than 1.0 on either axis between two consecutive samples. From
    // (0.2, 0.1) to (1.5, 0.1) the x change is 1.3 and pays; from (0.2, 0.1) to (1.1, 0.9) neither
    // axis passes 1.0, so nothing is paid.
    if (!first &&
        (std::fabs(lastAcceleration.x - sample.x) > 1.0f || std::fabs(lastAcceleration.y - sample.y) > 1.0f)) {
        if (!scene_->soundOff) scene_->playEffect(kShakeSound);
        DropTreasuresGold(caughtChest, 7, scene_->engine->flyBoxGoldRate, true);
    }
    // Every sample handled here becomes the new reference, whether it paid or not, so slow tilting
    // does not add up to a shake. A drop above may already have ended the game, which is harmless
    // because startGame zeroes the reference again.
    lastAcceleration = sample;
}

// Ends the shake game. The accelerometer is switched off first, and the label then follows the
// same rule as after a swipe: hidden at once, or 0.7 seconds later if values are pending.
void TreasuresLayer::AccelerateCallBack() {
    setAccelerometer(false);
    miniGame = kNoGame;
    lastAcceleration = vg::Vec2(0, 0);
    if (pendingValues.empty()) {
        HideTotalGoldsLabel();
    } else {
        runAction(vg::Sequence::create(
            {vg::DelayTime::create(0.7f), vg::CallFunc::create([this] { HideTotalGoldsLabel(); })}));
    }
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

std::vector<int> TreasuresLayer::drawPermutation() {
    std::vector<int> numbers;
    // Repeated numbers are skipped, so draws of 3, 3, 1, 5, 2, 4 give 3, 1, 5, 2, 4. The limit of
    // 101 draws keeps the loop finite whatever the random source returns.
    for (int draw = 0; draw < 101 && numbers.size() < 5; ++draw) {
        const int n = static_cast<int>(vg::Random::next32() % 5) + 1;
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    }
    // If the draws ran out early, the missing numbers are appended in ascending order, so the
    // result always holds each of 1 to 5 once.
    for (int n = 1; n <= 5 && numbers.size() < 5; ++n) {
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    }
    return numbers;
}

void TreasuresLayer::StartHitNumber() {
    // This runs from a callback 0.3 seconds after startGame, and the game may have ended by then.
    if (miniGame != kNumberGame || !miniGameRunning) return;
    numberButtons.clear();
    const float uiScale = scene_->uiScale;
    // The gap is cut to a whole number: a uiScale of 1.25 gives 12, not 12.5.
    const float gap = static_cast<float>(static_cast<int>(uiScale * 10));
    std::vector<vg::MenuItem*> items;
    for (int k = 0; k < 5; ++k) {
        auto* item = vg::MenuItemSprite::create(
            sprite("numberbg.png"), sprite("numberbg.png"),
            [this](vg::Ref* sender) { NumberBtnCallBack(dynamic_cast<vg::MenuItem*>(sender)); });
        item->getSelectedImage()->setScale(1.1f);
        item->setScale(uiScale);
        vg::Label* label = gamestyle::label(vg::formatText("%d", k + 1), 50, kBrown);
        label->setPosition(0.5f * item->getContentSize().width, 0.5f * item->getContentSize().height);
        item->addChild(label, 1, kNumberLabelTag);
        items.push_back(item);
        numberButtons.emplace_back(item);
    }
    // The bounding box is measured after setScale, so the spacing fits the buttons at their
    // displayed size.
    const vg::Size size = items.front()->getBoundingBox().size;
    const std::vector<vg::Vec2> places =
        numberPattern(vg::Vec2(0.6f * visible_.width, 0.5f * visible_.height), size, gap);
    for (int k = 0; k < 5; ++k) items[static_cast<std::size_t>(k)]->setPosition(places[static_cast<std::size_t>(k)]);
    numberPanel = vg::Menu::createWithArray(items);
    numberPanel->setPosition(0, 0);
    addChild(numberPanel, 6);
    UpdateHitNumner();
}

// Deals a new round onto the same five buttons. They keep their places while the numbers move, and
// those hidden by correct taps are shown again.
void TreasuresLayer::UpdateHitNumner() {
    if (!numberPanel) return;
    const std::vector<int> numbers = drawPermutation();
    for (std::size_t k = 0; k < numberButtons.size() && k < numbers.size(); ++k) {
        vg::MenuItem* item = numberButtons[k].get();
        item->setVisible(true);
        // The tag carries the number that NumberBtnCallBack checks, while the label merely
        // displays it, so both must come from the same numbers[k].
        item->setTag(numbers[k] + 100);
        item->setColor(vg::Color3B(255, 255, 255));
        if (auto* label = dynamic_cast<vg::Label*>(item->getChildByTag(kNumberLabelTag))) {
            label->setString(vg::formatText("%d", numbers[k]));
        }
    }
    numberPanel->setEnabled(true);
    nextNumber = 1;
}

// Handles one tap. A correct number hides its button and waits for the next; the fifth correct one
// or a wrong one pays and deals a new round. A null item means the cast in the button's callback
// failed.
void TreasuresLayer::NumberBtnCallBack(vg::MenuItem* item) {
    if (!item || !numberPanel || !numberPanel->isEnabled() || miniGame != kNumberGame) return;
    // Reaching the cap ends the game inside this tap, which removes the panel.
    vg::RefPtr<vg::Menu> keepPanel(numberPanel);
    // HitNumberCallBack clears numberButtons, which releases the layer's own reference to the
    // button while it is still in use as the drop's node.
    vg::RefPtr<vg::MenuItem> keepItem(item);
    if (!scene_->soundOff) scene_->playEffect(kClickSound);
    const float rate = scene_->engine->flyBoxGoldRate;
    if (item->getTag() == nextNumber + 100) {
        item->setVisible(false);
        // Correct taps 1 to 4 pay nothing yet. The fifth raises nextNumber to 6 and falls through
        // to the full payout of 500.
        if (++nextNumber <= 5) return;
        DropTreasuresGold(item, 500, rate, true);
    } else {
        // A wrong tap pays 80 for each number already found: with nextNumber at 4 that is 3 * 80 =
        // 240, and a wrong first tap passes 0.
        DropTreasuresGold(item, (nextNumber - 1) * 80, rate, true);
    }
    // The drop may have ended the game at the cap.
    if (!numberPanel) return;
    nextNumber = 1;
    numberPanel->setEnabled(false);
    vg::Menu* panel = numberPanel;
    panel->runAction(vg::Sequence::create({vg::FadeOut::create(0.1f), vg::FadeIn::create(0.1f)}));
    UpdateHitNumner();
}

// Ends the number game. Setting numberPanel to null is how NumberBtnCallBack learns, after its
// drop, that no new round should be dealt.
void TreasuresLayer::HitNumberCallBack() {
    miniGame = kNoGame;
    if (numberPanel) numberPanel->removeFromParent();
    numberPanel = nullptr;
    numberButtons.clear();
    FlyUpdateGolds();
}

// ---------------------------------------------------------------------------
// The prompt
// ---------------------------------------------------------------------------

void TreasuresLayer::PlayPromptAnimation() {
    const float w = visible_.width;
    const float h = visible_.height;
    promptNode = vg::Sprite::create();
    promptNode->setScale(scene_->uiScale);
    promptNode->setPosition(0.83f * w, 0.79f * h);
    addChild(promptNode, 7);
    vg::Label* tip = gamestyle::boxedLabel("", 20, vg::Size(0.5f * w, 22), vg::Color4B(255, 0, 0, 255));
    tip->setAnchorPoint(vg::Vec2(1, 0));
    promptNode->addChild(tip, 1);
    // The prompt is chosen by miniGame, so this must run after the game is picked. Swipe and shake
    // show a looping picture and return; anything else gets the number guide below.
    if (miniGame == kSwipeGame || miniGame == kShakeGame) {
        const bool swipe = miniGame == kSwipeGame;
        vg::Animation* animation =
            swipe ? playActionAnimation("slide", 12, 0.1f, -1) : playActionAnimation("shake", 3, 0.1f, -1);
        promptNode->runAction(vg::RepeatForever::create(vg::Animate::create(animation)));
        tip->setString(gamestyle::text(swipe ? "TreasuresLayer_cpp_1" : "TreasuresLayer_cpp_2"));
        tip->setPosition(swipe ? vg::Vec2(101, 75) : vg::Vec2(100, 85));
        return;
    }
    guideButtons.clear();
    for (int k = 0; k < 5; ++k) {
        vg::Sprite* copy = sprite("numberbg.png");
        copy->setScale(0.4f);
        vg::Label* label = gamestyle::label(vg::formatText("%d", k + 1), 50, kBrown);
        label->setPosition(0.5f * copy->getContentSize().width, 0.5f * copy->getContentSize().height);
        copy->addChild(label);
        promptNode->addChild(copy);
        guideButtons.emplace_back(copy);
    }
    // The copies are already scaled to 0.4, so their bounding boxes give the reduced spacing. The
    // centre is (0, 0) because they are children of promptNode.
    const std::vector<vg::Vec2> places = numberPattern(vg::Vec2(0, 0), guideButtons.front()->getBoundingBox().size, 3);
    for (int k = 0; k < 5; ++k)
        guideButtons[static_cast<std::size_t>(k)]->setPosition(places[static_cast<std::size_t>(k)]);
    guideIndex = 0;
    guidePointer = vg::Sprite::create();
    guidePointer->setScale(0.5f);
    guidePointer->setPosition(0, 0);
    promptNode->addChild(guidePointer, 2);
    tip->setString(gamestyle::text("TreasuresLayer_cpp_3"));
    tip->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
    tip->setPosition(-0.27f * w, 0.05f * h);
    GuideClickNumber();
}

// Moves the pointer to one number, plays the tap animation once and then calls itself through the
// sequence, so the guide cycles through 1 to 5. An empty guideButtons, as HitMoveCallBack leaves
// it, stops the cycle.
void TreasuresLayer::GuideClickNumber() {
    if (!guidePointer || guideButtons.empty()) return;
    if (guideIndex > 4) guideIndex = 0;
    const vg::Sprite* target = guideButtons[static_cast<std::size_t>(guideIndex)].get();
    const vg::Size box = target->getBoundingBox().size;
    // The pointer stops off the button's own position by 0.4 of its scaled size: for a 40 by 40
    // box that is 16 in both directions.
    const vg::Vec2 to = target->getPosition() + vg::Vec2(0.4f * box.width, 0.4f * box.height);
    guidePointer->runAction(vg::Sequence::create({vg::MoveTo::create(0.15f, to),
                                                  vg::Animate::create(playActionAnimation("Guide", 17, 0.01f, 1)),
                                                  vg::CallFunc::create([this] { GuideClickNumber(); })}));
    // The index advances before the sequence calls back, so the next call targets the following
    // button; after index 4 it reaches 5 and wraps to 0.
    ++guideIndex;
}
