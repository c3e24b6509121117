// GamePlay: the two ticks, the refreshes they and the panels call, alerts.
#include <algorithm>
#include <cmath>

#include "battle/GameStyle.h"
#include "battle/GamePlay.h"
#include "battle/ILeftPanel.h"
#include "battle/LevelLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/Sequence.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureDataManager.h"

using namespace recordAccess;
using namespace bigNumbers;
using gamestyle::text;

namespace {
// One key for both unscheduling and scheduling, so a new request replaces the pending one.
const char* const kAncientKey = "GamePlay.ancientLevelUp";
// Applied after an alert leaves the queue for the screen: with 13 queued, one is shown, 12 remain
// and the three oldest are dropped.
constexpr int kAlertsWaiting = 9;
}  // namespace

// Works in tenths of a second: each call takes 0.1 off the boss time and deals a tenth of the
// damage per second. Skill clicks come first, then passive damage, then the boss clock, so the
// clock judges the life left after both.
void GamePlay::UpdateStatusTimer(float /*dt*/) {
    if (leftPanel) leftPanel->checkGuide();

    if (skillStates[0] > 0) {
        const vg::Vec2 point(0.7f * visibleSize.width, 0.58f * visibleSize.height);
        DoOneClickMonster(point, true, 2);
        // State 2 of this skill lands two clicks per tick, other positive states one.
        if (skillStates[0] == 2) DoOneClickMonster(point, true, 2);
    }

    // Read after the skill clicks, so passive damage starts from whatever life they left.
    const float p = lifeBar->getPercentage();
    if (positive(currentDps) && p > 0) {
        // Skill off gives 1, state 2 gives 4, any other positive state gives 2. The value is kept
        // so that the panel's label is redrawn only when it changes.
        const float m = skillStates[1] <= 0 ? 1.0f : skillStates[1] == 2 ? 4.0f : 2.0f;
        const clickerNum boosted = mul(currentDps, static_cast<double>(m));
        if (dpsSkillMultiplier != m) {
            dpsSkillMultiplier = m;
            if (leftPanel) leftPanel->updateDpsLabel();
        }
        clickerNum d = div(boosted, big(10));
        if (comboBonusRate > 0) d = mul(d, comboBonusRate + 1);
        // The bar works in percent: 10 damage against a maximum of 200 takes 5 points. A hit
        // larger than the maximum goes straight to 0.
        const float t = less(monsterMaxLife, d) ? 0.0f : static_cast<float>(p - ratio(d, monsterMaxLife) * 100.0);
        UpdateMonsterLifeTimer(t, d, true, false);
    }

    // The clock runs only in zones with a single monster. Running out and the consequence fall on
    // separate ticks: one tick sets the time to 0, and the next, finding life left, takes the
    // branch below.
    if (zoneMonsterCount == 1) {
        const float life = lifeBar->getPercentage();
        if (bossTimeLeft > 0) {
            bossTimeLeft = static_cast<float>(static_cast<double>(bossTimeLeft) - 0.1);
            if (bossTimeLeft <= 0) {
                bossTimeLeft = 0;
                // The step modulo 10000 must be under 1000: 100004 leaves 4 and passes, 101004
                // leaves 1004 and does not.
                if (currentZone > 129 && life > 0 && engine->getCurrenStep() % 10000 < 1000) {
                    // The step first, so the tip shows once.
                    engine->setCurrenStep(1000);
                    popups().open(PopupRequest::of(PopupKind::DreamSkillTip));
                }
            }
        } else if (life > 0) {
            if (useAutoNext) {
                // Failing the boss switches automatic advance off and stores that at once, then
                // sends the player back a level with an alert.
                useAutoNext = false;
                vg::UserDefault::getInstance().setBoolForKey("UseAutoNext", false);
                vg::UserDefault::getInstance().flush();
                bossFailText = vg::makeRef<vg::String>(text("GamePlayScene_cpp_4"));
                if (levelLayer) levelLayer->GoToPrevLevel();
                ShowAlertMessage(bossFailText->getCString());
            } else {
                // Without automatic advance the fight restarts in place, with a full clock and a
                // full life bar.
                bossTimeLeft = static_cast<float>(engine->getBossKillTime(currentZone));
                lifeBar->setPercentage(100);
                hpLabel->setString(vg::formatText("%s HP", bigText(monsterMaxLife, true)));
            }
        }
        bossTimeLabel->setString(vg::formatText("%0.1fsec", bossTimeLeft));
    }

    // One alert is on screen at a time; the next waits until removeAlertMessage clears alertLabel.
    if (!alertQueue.empty() && !alertLabel) PopUpAlertMessage();
}

// Counters gathered since the last call (hits, criticals, gold) are handed to the engine and then
// zeroed, so each call reports one interval. Damage per second is read back after the gold is
// booked, because that may refresh the heroes.
void GamePlay::UpdateOneSecondStatusTimer(float dt) {
    tickSkillItems(dt);
    // Counting pauses while a bag is due. The next wait is drawn afresh, with 7200 calls added to
    // the random part.
    if (redBagEnabled && !redBagDue && redBagReady) {
        if (++redBagElapsed >= redBagCountdown) {
            redBagDue = true;
            redBagElapsed = 0;
            redBagCountdown = static_cast<int>(vg::Random::below(7200)) + 7200;
        }
    }

    isPlayBloodAction();

    // Visible only while the player stands in zone 50, 100 or 150 with the zone just before it as
    // the highest so far.
    bossDiamondIcon->setVisible((highestZone == 49 && currentZone == 50) || (highestZone == 99 && currentZone == 100) ||
                                (highestZone == 149 && currentZone == 150));
    if (leftPanel) leftPanel->updateRecordPanel();
    // The statistics popup, when open, takes the same refresh.
    popups().update(PopupRequest::of(PopupKind::Records));
    // The open store counts its sale down and shows whether a reset may be bought.
    if (storeOpen) popups().update(PopupRequest::storeRefresh(PopupRequest::kStoreSecond));
    furnitureSecond();

    // The counts must reach the engine before the achievement check and before they are cleared
    // below.
    engine->setClickCount(hitsThisSecond, critsThisSecond);
    if (engine->getRichedAchievementArray()) checkAchievAlerts();
    hitsThisSecond = 0;
    critsThisSecond = 0;

    engine->setGoldGaindPerSec(pendingGold);
    // Copied and cleared before booking, so gold added to pendingGold during UpdateGolds would
    // count for the next second instead of being wiped.
    const clickerNum gold = pendingGold;
    pendingGold = clickerNum();
    UpdateGolds(gold);

    idle = engine->getIdleState() != 0;
    currentDps = engine->getCurrentDPS();
    if (leftPanel) leftPanel->updateDpsLabel();

    // A combo first holds for comboHoldSeconds, then fades in 20 steps of a twentieth each. From
    // 100 the step is 5, so the following calls give 95, 90 and so on down to 0. The count is
    // computed from the steps left, not subtracted, so rounding does not accumulate.
    if (comboRate > 0 && comboCount > 0) {
        if (comboHoldSeconds > 0) {
            if (--comboHoldSeconds == 0) {
                comboDecaySteps = 20;
                comboDecayStep = comboCount * 0.05;
            }
        } else if (comboDecaySteps > 0) {
            --comboDecaySteps;
            comboCount = static_cast<int>(comboDecaySteps * comboDecayStep);
            // The bonus follows the shrinking count and is capped at 10000, which the label shows
            // as a percentage after multiplying by 100.
            comboBonusRate = std::min(engine->getBonusRateDpsAndDamage() * comboCount, 10000.0);
            comboActive = comboBonusRate > 0;
            comboCountLabel->setString(vg::formatText("%dx", comboCount));
            comboBonusLabel->setString(vg::formatText(text("GamePlayScene_cpp_5"), comboBonusRate * 100));
            if (leftPanel) {
                leftPanel->updateDpsLabel();
                leftPanel->updateDamageLabel();
            }
            if (comboCount == 0 && comboBoard->isVisible()) comboBoard->setVisible(false);
        }
    }
}

// Prepares the idle hint hidden and stopped; isPlayBloodAction decides when it appears. An earlier
// hint is removed first, so repeated calls do not stack them.
void GamePlay::playBloodAction() {
    vg::ArmatureDataManager& armatures = vg::ArmatureDataManager::getInstance();
    if (!armatures.getArmatureData("NEEDLE")) armatures.addArmatureFileInfo("NEEDLE0.png", "NEEDLE0.plist", "NEEDLE.ExportJson");
    if (idleHint) idleHint->removeFromParent();
    idleHint = vg::Armature::create("NEEDLE");
    idleHint->setAnchorPoint(vg::Vec2(0.5f, 0));
    idleHint->setPosition(0.79f * visibleSize.width, 0.195f * visibleSize.height);
    idleHint->setScale(0.3f * uiScale);
    addChild(idleHint, 9);
    idleHint->getAnimation()->playWithIndex(0, 1);
    idleHint->getAnimation()->stop();
    idleHint->setVisible(false);
}

// Runs once per second and counts calls without a hit. The fifth quiet call shows the hint if at
// least one hero is unlocked; otherwise counting starts over. A hit hides the hint and resets the
// count.
void GamePlay::isPlayBloodAction() {
    if (!idleHint) return;
    if (hitSinceTick) {
        hitSinceTick = false;
        idleHintSeconds = 0;
        if (idleHint->isVisible()) {
            idleHint->getAnimation()->stop();
            idleHint->setVisible(false);
        }
        return;
    }
    // Already showing: leave the animation running instead of restarting it.
    if (idleHint->isVisible()) return;
    if (++idleHintSeconds <= 4) return;
    if (unLockHeroNum() >= 1) {
        idleHint->getAnimation()->playWithIndex(0, 1);
        idleHint->setVisible(true);
    } else {
        idleHintSeconds = 0;
    }
}

// Books earned gold in the engine and reads the balance back, so the label shows the engine's
// figure. The costlier hero and panel refresh runs only when the engine flags a change, and the
// flag is cleared once that is done.
void GamePlay::UpdateGolds(clickerNum gold) {
    if (isZero(gold)) return;
    engine->setChangeCurrentGold(gold);
    currentGold = engine->getCurrentGold();
    goldLabel->setString(bigText(currentGold));
    if (engine->getHeroInfoUpdateState()) {
        heroInfos = engine->getHeroInfos();
        UpdateLeftPanel(true);
        engine->heroInfoUpdateState = false;
    }
}

// Unlike UpdateGolds, this adds the change to the local balance itself, accepts zero, and
// refreshes the heroes and the panel on every call.
void GamePlay::UpdateTotalGold(clickerNum delta) {
    currentGold = add(currentGold, delta);
    if (goldLabel) goldLabel->setString(bigText(currentGold));
    engine->setChangeCurrentGold(delta);
    heroInfos = engine->getHeroInfos();
    UpdateLeftPanel(false);
}

// The souls go in before the recalculation, and the panel is refreshed last so that it follows
// both.
void GamePlay::UpdateHeroSouls(int souls) {
    engine->ascendToHeroSoul(souls);
    engine->recalculate();
    UpdateLeftPanel(false);
    if (leftPanel) leftPanel->checkIsOpenAncient();
}

// The shared refresh after a model change: cached fight values and diamonds first, then the views
// that show them.
void GamePlay::UpdateLeftPanel(bool achievements) {
    readFightValues();
    totalDiamonds = engine->getTotalDiamond();
    if (goldLabel) goldLabel->setString(bigText(currentGold));
    // The open store shows the balance and what may be bought now.
    if (storeOpen) popups().update(PopupRequest::storeRefresh(PopupRequest::kStoreButtons));
    if (leftPanel) {
        // Only the open page is rebuilt; the indexes not listed need nothing here.
        switch (openPanelIndex) {
        case 0: leftPanel->updateAllData(); break;
        case 3: leftPanel->updateRelicItemLayer(); break;
        case 4: leftPanel->updateAncientData(); break;
        case 5: leftPanel->updateTaskLayer(); break;
        default: break;
        }
    }
    // The panel handles achievements when asked to and present; otherwise newly reached ones are
    // just queued as alerts.
    if (achievements && leftPanel) {
        leftPanel->updateAchievements();
    } else {
        checkAchievAlerts();
    }
}

void GamePlay::taskServerDealCallBack() {
    if (leftPanel) leftPanel->taskServerDealCallBack();
}

void GamePlay::updateAncientEffect() {
    engine->setAncientLevelUp(-1, 1);
    RefreshAfterModelChange();
    if (specialFuncLayer) specialFuncLayer->UpdateSkillButtons();
}

void GamePlay::UpdateAncientLevelUp() {
    engine->updateAncientLevelUp();
    RefreshAfterModelChange();
}

// Each call restarts the one-second wait, so a burst of upgrades causes one update: calls at 0,
// 0.4 and 0.8 seconds run it once, at 1.8. The result is true in every case.
bool GamePlay::StartUpdateAncientLevelUp() {
    unschedule(kAncientKey);
    scheduleOnce([this](float) { UpdateAncientLevelUp(); }, 1.0f, kAncientKey);
    return true;
}

// ---------------------------------------------------------------------------
// Alerts
// ---------------------------------------------------------------------------

void GamePlay::ShowAlertMessage(const std::string& message) { alertQueue.push_back(message); }

// Moves the oldest waiting alert onto the screen. It does not check for a label already showing;
// UpdateStatusTimer does that before calling.
void GamePlay::PopUpAlertMessage() {
    if (alertQueue.empty()) return;
    std::string message = alertQueue.front();
    const std::vector<std::string> pieces = CurrentLanguage::SplitString(message, ":");
    const std::string prefix = pieces.empty() ? std::string() : pieces.front();
    // If both localised prefixes were the same text, the message would count as the other kind and
    // get sound 3.
    const bool skill = prefix == text("GamePlayScene_cpp_9") && prefix != text("GamePlayScene_cpp_8");
    if (!soundOff) services().playEffect(skill ? 4 : 3);
    // The kind before the first ":" picks the sound; the player reads what follows it.
    if (skill || prefix == text("GamePlayScene_cpp_8")) {
        // The search starts at the prefix and stops at its first colon, so later colons stay:
        // "A:B:C" becomes "B:C".
        const std::size_t colon = message.find(':', message.find(prefix));
        if (colon != std::string::npos) message.erase(0, colon + 1);
    }
    const vg::Size box(0.45f * visibleSize.width, 0.2f * visibleSize.height);
    vg::Label* shown = gamestyle::boxedLabel(message, 36, box, vg::Color4B(0, 255, 0, 255));
    shown->enableOutline(vg::Color4B(61, 26, 0, 255), 2);
    shown->setPosition(0.46f * visibleSize.width, 0.77f * visibleSize.height);
    shown->setScale(uiScale);
    addChild(shown, 10);
    alertLabel = shown;
    // The alert stands for 1 second and fades for 0.3; the final callback then frees the place for
    // the next one.
    shown->runAction(vg::Sequence::create(
        {vg::DelayTime::create(1.0f), vg::FadeOut::create(0.3f), vg::CallFunc::create([this] { removeAlertMessage(); })}));
    alertQueue.pop_front();
    while (alertQueue.size() > kAlertsWaiting) alertQueue.pop_front();
}

void GamePlay::removeAlertMessage() {
    vg::Label* shown = alertLabel;
    // Cleared before the removal, so the member does not point at a label being taken down.
    alertLabel = nullptr;
    // Removing runs the label's clean-up, which ends the action calling us.
    if (shown) shown->removeFromParent();
}

// Turns the engine's list of reached achievements into alerts. The entries are indexes into
// achievementInfos, and those without a name are skipped.
void GamePlay::checkAchievAlerts() {
    if (vg::Array* reached = engine->getRichedAchievementArray()) {
        for (std::size_t i = 0; i < reached->count(); ++i) {
            const int index = intOfValue(reached->objectAtIndex(i));
            vg::Dictionary* achievement = dictAt(achievementInfos.get(), index);
            const std::string name = textOf(achievement, "name");
            if (name.empty()) continue;
            ShowAlertMessage(vg::formatText(text("GamePlayScene_cpp_6"), name, textOf(achievement, "rewardText")));
        }
    }
    // Comes after the loop because the list is still being read there; it also runs when there was
    // no list.
    engine->setRichedArrayNullPointer();
}

// Refreshes the cached damage and critical values before the labels that depend on them.
void GamePlay::UpdateAchievChange() {
    clickDamage = engine->getCurrentDamage();
    currentDps = engine->getCurrentDPS();
    critDamage = engine->getCriticalDamage();
    critChance = static_cast<float>(engine->getCriticalChance());
    if (leftPanel) {
        leftPanel->updateDpsLabel();
        leftPanel->updateDamageLabel();
    }
}

void GamePlay::ShowRewardMessage(const std::string& message) { rewardMessages.push_back(message); }

// Looks at the oldest message without removing it; empty when there is none.
std::string GamePlay::GetRewardMsg() const { return rewardMessages.empty() ? std::string() : rewardMessages.front(); }

// Gives the first line of the next waiting alert, not of the one on screen, which has already left
// the queue.
std::string GamePlay::GetAchievementMsg() const {
    if (alertQueue.empty()) return {};
    const std::vector<std::string> lines = CurrentLanguage::SplitString(alertQueue.front(), "\n");
    return lines.empty() ? std::string() : lines.front();
}
