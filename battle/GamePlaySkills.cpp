// GamePlay: the skills bar, the one-key order and the treasures on the scene.
#include "battle/GamePlay.h"
#include "battle/SkillQuenceLayer.h"
#include "battle/SpecialFuncLayer.h"
#include "battle/TreasuresLayer.h"
#include "platform/system/UserDefault.h"

// The order is stored as text with commas between the numbers; nine zeros stand in when nothing
// has been saved.
void GamePlay::initSkillQuence() {
    skillSequence = SkillQuenceLayer::parseOrder(
        vg::UserDefault::getInstance().getStringForKey(SkillQuenceLayer::kStoreKey, "0,0,0,0,0,0,0,0,0"));
}

void GamePlay::createSkillItems() {
    // The saved order is read before the first build alone. A rebuild keeps the order in memory,
    // which may be newer than the stored one.
    if (!specialFuncLayer) initSkillQuence();
    if (specialFuncLayer) {
        // The old bar clears its elements before it leaves the scene, and the new one is created
        // after that.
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
    // The requests are put back before the layer joins the scene, so it starts with them in place.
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

// Without a bar or a timer the factor is 1, so the product in dropCoins is left unchanged.
double GamePlay::skillGoldFactor() const {
    const SkillTimer* timer = specialFuncLayer ? specialFuncLayer->GetSkillInfos(4) : nullptr;
    return timer ? static_cast<double>(timer->goldFactor) : 1.0;
}
