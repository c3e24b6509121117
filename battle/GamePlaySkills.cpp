// GamePlay: the skills bar, the one-key order and the treasures on the scene.
#include "battle/BattleStyle.h"
#include "battle/GamePlay.h"
#include "battle/SkillQuenceLayer.h"
#include "battle/SpecialFuncLayer.h"
#include "battle/TreasuresLayer.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/JumpTo.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/Sequence.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

void GamePlay::initSkillQuence() {
    skillSequence = SkillQuenceLayer::parseOrder(
        vg::UserDefault::getInstance().getStringForKey(SkillQuenceLayer::kStoreKey, "0,0,0,0,0,0,0,0,0"));
}

void GamePlay::createSkillItems() {
    if (!specialFuncLayer) initSkillQuence();
    if (specialFuncLayer) {
        specialFuncLayer->ClearElement(true);
        specialFuncLayer->removeFromParent();
    }
    specialFuncLayer = vg::RefPtr<SpecialFuncLayer>(SpecialFuncLayer::create());
    specialFuncLayer->initWithSuperScene(this);

    bool forceBox = false, forceChest = false;
    if (treasuresLayer) {
        // A purchase's request survives the rebuild; what was on screen does not.
        forceBox = treasuresLayer->forceRandomBox;
        forceChest = treasuresLayer->forceFlyChest;
        treasuresLayer->removeFromParent();
    }
    treasuresLayer = vg::RefPtr<TreasuresLayer>(TreasuresLayer::create(this));
    treasuresLayer->forceRandomBox = forceBox;
    treasuresLayer->forceFlyChest = forceChest;
    addChild(treasuresLayer.get(), 10);
}

void GamePlay::tickSkillItems(float dt) {
    if (specialFuncLayer) specialFuncLayer->UpdateSkillsStatus();
    if (treasuresLayer) treasuresLayer->UpdateStatus(dt);
}

void GamePlay::ResetCoolDownTimes() {
    if (specialFuncLayer) specialFuncLayer->ResetCoolDownTimes();
}

void GamePlay::UpdateSkillButtons() {
    if (specialFuncLayer) specialFuncLayer->UpdateSkillButtons();
}

double GamePlay::skillGoldFactor() const {
    const SkillTimer* timer = specialFuncLayer ? specialFuncLayer->GetSkillInfos(4) : nullptr;
    return timer ? static_cast<double>(timer->goldFactor) : 1.0;
}

void GamePlay::playTreasureSoulDrop(vg::Vec2 from, int souls) {
    vg::Label* text = battlestyle::label(vg::formatText("+%d", souls), 40, vg::Color4B(0, 251, 100, 255));
    text->setName("treasureSouls");
    text->setPosition(from);
    addChild(text, 11);
    text->runAction(
        vg::Sequence::create({vg::MoveBy::create(1.0f, vg::Vec2(0, 0.1f * visibleSize.height)),
                              vg::FadeOut::create(0.3f), vg::CallFunc::create([text] { text->removeFromParent(); })}));
}

void GamePlay::playTreasureCardDrop(vg::Vec2 from, vg::Vec2 to) {
    vg::Sprite* card = battlestyle::sprite("rotationCard.png");
    card->setName("treasureCard");
    card->setPosition(from);
    card->setScale(uiScale);
    addChild(card, 10);
    card->runAction(vg::Sequence::create({vg::JumpTo::create(0.5f, to, 100, 1), vg::DelayTime::create(0.2f),
                                          vg::CallFunc::create([card] { card->removeFromParent(); })}));
}
