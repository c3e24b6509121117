/*
 * Copies the model's values into plain fields and counts the calls that would only show something.
 * The full refresh reads the zones and runs the left panel's refresh for the damage, gold and
 * critical values. Gold coming in goes to the model first and the copies are read again
 * afterwards, so they hold the new balance. Without an engine the copies keep their last values.
 */
#include "tools/SimScene.h"

#include "model/Engine.h"
#include "model/base/SpecialCalc.h"

void SimScene::UpdateGameInfosFromEngineData() {
    if (!engine) return;
    vg::Array* zones = engine->getZoneList();
    unlockedZoneCount = zones ? static_cast<int>(zones->count()) : 0;
    currentZone = engine->getCurrentLevel();
    zoneMonsterCount = engine->getMonsterCount(currentZone);
    UpdateLeftPanel(false);
    highestZone = engine->getHistoryHighestZone();
}

void SimScene::UpdateLeftPanel(bool) {
    if (!engine) return;
    clickDamage = engine->getCurrentDamage();
    currentGold = engine->getCurrentGold();
    currentDps = engine->getCurrentDPS();
    critDamage = engine->getCriticalDamage();
    critChance = engine->getCriticalChance();
}

void SimScene::ShowAlertMessage(const std::string& text) {
    ++alertCount;
    lastAlert = text;
}

void SimScene::playHeroMultipeLevelEffect(const std::string&, int) { ++milestoneEffects; }

void SimScene::ShowDropRelicItem(bool show, bool) {
    if (show) ++relicDropsShown;
}

void SimScene::ResetComboClick() {
    comboCount = 0;
    comboBonusRate = 0.0;
}

void SimScene::GetOfflineGold(clickerNum gold, int secondsAway) {
    // Zero or negative gold leaves everything untouched, the recorded seconds included.
    if (SpecialCalc::compareTwoNum(gold, 0.0) <= 0) return;
    offlineGold = SpecialCalc::addTwoNum(offlineGold, gold);
    // The gold adds up over several returns, while the seconds are those of the latest one.
    offlineSeconds = secondsAway;
    if (!engine) return;
    engine->comeBackAddGold(gold);
    engine->changeHeroState();
    UpdateGameInfosFromEngineData();
}

void SimScene::UpdateTotalGold(clickerNum delta) {
    tradedGold = SpecialCalc::addTwoNum(tradedGold, delta);
    if (!engine) return;
    engine->setChangeCurrentGold(delta);
    UpdateLeftPanel(false);
}

void SimScene::DownloadedAllServerInfos(int state) {
    if (state != 0) ++downloadFailures;
}
