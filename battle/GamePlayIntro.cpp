// The new player's intro and the tutorial hints on the battle scene.
#include "battle/BattleStyle.h"
#include "battle/GamePlay.h"
#include "battle/GuideSteps.h"
#include "battle/ILeftPanel.h"
#include "battle/IntroScript.h"
#include "battle/PopupStandIn.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/Animate.h"
#include "platform/actions/RepeatForever.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"

void GamePlay::GameStartAction() {
    IntroScript::Wiring wiring;
    wiring.scene = this;
    wiring.visible = visibleSize;
    wiring.uiScale = uiScale;
    wiring.text = [](const std::string& key) { return battlestyle::text(key); };
    intro = std::make_shared<IntroScript>(wiring);
    intro->start();
}

void GamePlay::GuideActionPlay(vg::Vec2 point) {
    if (!GuideSteps::swipeHandDue(engine->getCurrenStep())) return;
    engine->setCurrenStep(1);
    vg::Sprite* hand = vg::Sprite::create();
    hand->setScale(uiScale);
    hand->setAnchorPoint(vg::Vec2(0.5f, 0));
    hand->setPosition(point.x, point.y - 80);
    vg::Label* caption =
        battlestyle::label(battlestyle::text("GamePlayScene_cpp_10"), 30, vg::Color4B(255, 255, 255, 255));
    caption->setPosition(160, 30);
    hand->addChild(caption);
    addChild(hand, 10, "Guide");
    vg::Animation* frames = vg::Animation::create();
    vg::SpriteFrameCache& cache = vg::SpriteFrameCache::getInstance();
    for (int i = 1; i <= 16; ++i)
        if (vg::SpriteFrame* frame = cache.getSpriteFrameByName(vg::formatText("hit_%d.png", i)))
            frames->addSpriteFrame(frame);
    frames->setDelayPerUnit(0.05f);
    if (!frames->getFrames().empty()) hand->runAction(vg::RepeatForever::create(vg::Animate::create(frames)));
}

void GamePlay::removeGuidePlay() {
    if (vg::Node* hand = getChildByName("Guide")) hand->removeFromParent();
}

void GamePlay::ResetGameGuide1() {
    if (!GuideSteps::ancientsTabGuideDue(engine->getCurrenStep())) return;
    engine->setCurrenStep(GuideSteps::kAncientsStep);
    // The spotlight over the ancients tab; a touch on it opens the page.
    PopupStandIn* guide = PopupStandIn::open(this, "GuideLayer");
    const vg::Vec2 tab = leftPanel ? leftPanel->getPanelBtnPos(3) : vg::Vec2();
    guide->note(vg::formatText("%d,%d", static_cast<int>(tab.x), static_cast<int>(tab.y)));
    guideLayer = guide;
}

void GamePlay::ResetGameGuide2() {
    if (!GuideSteps::summonGuideDue(engine->getCurrenStep(), heroSouls)) return;
    engine->setCurrenStep(GuideSteps::kAncientsStep);
    PopupStandIn* guide = PopupStandIn::open(this, "GuideLayer");
    guide->note("summon");
    guideLayer = guide;
}

void GamePlay::forceOpenAncinetLayer() {
    if (auto* guide = dynamic_cast<PopupStandIn*>(guideLayer.get())) guide->close();
    guideLayer.reset();
    openPanelIndex = 4;
    UpdateLeftPanel(false);
    ResetGameGuide2();
}
