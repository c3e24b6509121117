// The new player's intro and the tutorial hints on the battle scene.
#include <string>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"
#include "battle/ILeftPanel.h"
#include "battle/IntroScript.h"
#include "platform/actions/Animate.h"
#include "platform/actions/EaseIn.h"
#include "platform/actions/FadeTo.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/RotateTo.h"
#include "platform/actions/Sequence.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

// The hand's frames "<prefix>1.png" to "<prefix>16.png", 0.05 s each; those
// missing from the frame cache are left out.
vg::Animation* handFrames(const std::string& prefix) {
    vg::Animation* frames = vg::Animation::create();
    for (int i = 1; i <= 16; ++i) frames->addSpriteFrameWithName(prefix + std::to_string(i) + ".png");
    frames->setDelayPerUnit(0.05f);
    return frames;
}

}  // namespace

// The script sits in a member, so it outlives this call and goes on playing after start() returns.
// The lambda looks texts up by key at the moment the script asks for them.
void GamePlay::GameStartAction() {
    IntroScript::Wiring wiring;
    wiring.scene = this;
    wiring.visible = visibleSize;
    wiring.uiScale = uiScale;
    wiring.text = [](const std::string& key) { return gamestyle::text(key); };
    intro = std::make_shared<IntroScript>(wiring);
    intro->start();
}

// Shows the swipe hand once its step is due and moves the step to 1 before building it. The hand
// is a child named "Guide", the name by which removeGuidePlay finds it; furnitureSecond takes it
// away once the gold reaches 5.
void GamePlay::GuideActionPlay(vg::Vec2 point) {
    if (!GuideSteps::swipeHandDue(engine->getCurrenStep())) return;
    engine->setCurrenStep(1);
    vg::Sprite* hand = vg::Sprite::create();
    hand->setScale(uiScale);
    hand->setAnchorPoint(vg::Vec2(0.5f, 0));
    hand->setPosition(point.x, point.y - 80);
    vg::Label* caption =
        gamestyle::label(gamestyle::text("GamePlayScene_cpp_10"), 30, vg::Color4B(255, 255, 255, 255));
    // It stands over the monster and the sky: an outline reads on both.
    caption->enableOutline(vg::Color4B(0, 0, 0, 255), 2);
    caption->setPosition(160, 30);
    hand->addChild(caption);
    addChild(hand, 10, "Guide");
    vg::Animation* frames = handFrames("hit_");
    // With no frame in the cache there is nothing to loop, so the hand stays a still node that
    // carries its caption.
    if (!frames->getFrames().empty()) hand->runAction(vg::RepeatForever::create(vg::Animate::create(frames)));
}

// Kind 0 swings the left hint and kind 1 the right one. Another kind, or a hint that is not there,
// does nothing.
void GamePlay::doHitMeAction(int kind) {
    vg::Sprite* arrow = kind == 0 ? hitHintLeft : kind == 1 ? hitHintRight : nullptr;
    if (!arrow) return;
    // A hint still in its last swing is cut off and made opaque again, so a new call starts from a
    // visible arrow.
    arrow->stopAllActions();
    arrow->setOpacity(255);
    // The arrow swings to -5 degrees, vanishes, then turns back unseen to its rest angle (10 left,
    // -20 right), ready for the next swing.
    arrow->runAction(vg::Sequence::create({
        vg::EaseIn::create(vg::RotateTo::create(0.1f, -5.0f), 30.0f),
        vg::FadeTo::create(0.01f, 0),
        vg::RotateTo::create(0.01f, kind == 0 ? 10.0f : -20.0f),
    }));
}

void GamePlay::removeGuidePlay() {
    if (vg::Node* hand = getChildByName("Guide")) hand->removeFromParent();
}

void GamePlay::openGuide(vg::Node* target, vg::Vec2 point, bool barrageMode) {
    if (barrageMode) {
        vg::Label* caption =
            gamestyle::label(gamestyle::text("GuideLayer_cpp_8"), 30, vg::Color4B(255, 127, 0, 255));
        caption->enableOutline(vg::Color4B(0, 0, 0, 255), 2);
        caption->setAnchorPoint(vg::Vec2(0, 0));
        caption->setPosition(0.75f * visibleSize.width, 0.35f * visibleSize.height);
        // The old caption goes first, so repeated guides do not pile captions on one spot.
        removeChildByName("Barrage");
        addChild(caption, 10, "Barrage");
    }
    // The callback holds its own reference: the target stays alive until the guide closes, even if
    // its panel drops it meanwhile.
    vg::RefPtr<vg::Node> spot(target);
    // The guide has closed when this runs: the touch goes on to its target.
    popups().open(PopupRequest::guide(target, point, barrageMode, [this, spot] {
        // A null target or a node that is no menu item fails the cast, and the touch then
        // activates nothing.
        if (auto* item = dynamic_cast<vg::MenuItem*>(spot.get())) item->activate();
        if (GuideSteps::opensAncients(engine->getCurrenStep())) forceOpenAncinetLayer();
    }));
}

vg::Node* GamePlay::guideTarget() const {
    const PopupRequest* guide = popups().request(PopupKind::Guide);
    return guide ? guide->target : nullptr;
}

void GamePlay::ResetGameGuide1() {
    if (!GuideSteps::ancientsTabGuideDue(engine->getCurrenStep())) return;
    vg::MenuItemImage* tab = leftPanel ? leftPanel->tabButton(3) : nullptr;
    // No tab to point at yet: the step waits for one.
    if (!tab) return;
    // The step moves on after the tab is found; set earlier, a missing panel would use the step up
    // without a guide.
    engine->setCurrenStep(GuideSteps::kAncientsStep);
    openGuide(tab, tab->convertToWorldSpace(vg::Vec2(0, 0)), false);
}

void GamePlay::ResetGameGuide2() {
    if (!GuideSteps::summonGuideDue(engine->getCurrenStep(), heroSouls)) return;
    vg::MenuItemImage* summon = leftPanel ? leftPanel->summonButton() : nullptr;
    if (!summon) return;
    engine->setCurrenStep(GuideSteps::kAncientsStep);
    openGuide(summon, summon->convertToWorldSpace(vg::Vec2(0, 0)), false);
    // The button gets its plain picture and a centred caption. The old label is removed by name
    // first, so a second pass does not write over it.
    summon->setNormalImageName("ancient_button_container.png");
    summon->removeChildByName("summonLabel");
    vg::Label* caption = gamestyle::label(gamestyle::text("PanelAncientLayer_cpp_1"), 24, gamestyle::bodyText());
    caption->setPosition(0.5f * summon->getContentSize().width, 0.5f * summon->getContentSize().height);
    summon->addChild(caption, 1, "summonLabel");
}

void GamePlay::forceOpenAncinetLayer() {
    if (leftPanel) {
        leftPanel->openAncientLAyer();
        return;
    }
    // The index is set before the panel is updated, and the guide comes last because
    // ResetGameGuide2 gives up without a left panel.
    openPanelIndex = 4;
    UpdateLeftPanel(false);
    ResetGameGuide2();
}
