// GamePlay: touches and swipes, one hit, the combo, blows, kills and coins.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "battle/GameStyle.h"
#include "battle/CoinSplit.h"
#include "battle/GamePlay.h"
#include "battle/ILeftPanel.h"
#include "battle/LevelLayer.h"
#include "battle/MonsterLayer.h"
#include "battle/SceneButtons.h"
#include "model/base/BigNumbers.h"
#include "model/base/SpecialCalc.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/JumpBy.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/ScaleBy.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Shake.h"
#include "platform/actions/Spawn.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"

using namespace bigNumbers;
using gamestyle::text;

namespace {

// The sideways distance a finger must pass from its anchor before a swipe lands a hit.
constexpr float kStrokeLength = 50.0f;
// How much a damage text grows while it rises.
constexpr float kDamageTextGrowth = 1.2f;
// Going past this count wraps to 1 rather than stopping: after 39 the next swipe hit sets
// hitsThisSecond to 1.
constexpr int kSwipeHitsCap = 39;
constexpr int kComboCap = 100000;
// The bonus is a factor, not a percentage: the cap of 10000 reads as 1000000 on the label, which
// multiplies by 100.
constexpr double kComboBonusCap = 10000.0;
constexpr int kRedBagMonster = 73;

// A null node counts as not hit, so callers need no test of their own.
bool inside(vg::Node* node, const vg::Vec2& point) {
    return node && node->getBoundingBox().containsPoint(point);
}

}  // namespace

// The area where swipes hurt the monster. On a 1000 by 1000 screen it spans x 450 to 900 and y 150
// to 750; with the upper skills row out, y runs from 280 to 740.
vg::Rect GamePlay::hitBox() const {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // The skills bar's upper row covers the bottom of the monster while it is out.
    if (specialFuncLayer && specialFuncLayer->upperRowOpen) return vg::Rect(0.45f * w, 0.28f * h, 0.45f * w, 0.46f * h);
    return vg::Rect(0.45f * w, 0.15f * h, 0.45f * w, 0.6f * h);
}

bool GamePlay::onTouchBegan(vg::Touch* touch, vg::Event* /*event*/) {
    if (engine->newAccount) return false;
    // One finger plays at a time; further fingers are refused here.
    if (touch->getID() != 0) return false;
    if (!touchListener->isEnabled() || !built_) return false;
    const vg::Vec2 point = touch->getLocation();
    if (!redBagOpened && redBag->isVisible() && inside(redBag, point)) {
        // Set before the items are handed out, so another touch on the bag does not give them
        // again.
        redBagOpened = true;
        redBagTips->setVisible(false);
        if (vg::Node* tips = redBag->getChildByName("tips")) tips->removeFromParent();
        gamestyle::setPicture(redBag, "red_bag2.png");
        randomItems();
    }
    // The result is not needed, as the touch is accepted either way. The call arms the diamond and
    // the cards for furnitureTouchEnded.
    furnitureTouchBegan(point);
    for (const auto& coin : coinSprites) {
        if (coin->isVisible() && inside(coin.get(), point)) {
            // Stops the jump and the timed pickup that dropCoins queued, since the coin is
            // collected now.
            coin->stopAllActions();
            removeAndGetCoins(coin.get());
        }
    }
    return true;
}

void GamePlay::onTouchMoved(vg::Touch* touch, vg::Event* /*event*/) {
    // Tested again on each move, because the listener or the scene can change while a finger is
    // down.
    if (engine->newAccount || !touchListener->isEnabled() || !built_) return;
    const vg::Vec2 point = touch->getLocation();
    // Coins come before the hit box test, so a swipe gathers them outside the box and also while
    // blows are blocked between two monsters.
    for (const auto& coin : coinSprites) {
        if (coin->isVisible() && inside(coin.get(), point)) {
            coin->stopAllActions();
            removeAndGetCoins(coin.get());
        }
    }
    const vg::Rect box = hitBox();
    const float x = point.x;
    if (!(box.getMinX() < x && x < box.getMaxX() && box.getMinY() < point.y && point.y < box.getMaxY()) ||
        swipesBlocked) {
        return;
    }
    // Zero stands for no previous point, so the first direction is taken from the anchor instead.
    if (swipeLastX == 0) {
        swipeDirection = x - swipeAnchorX >= 0 ? 1 : 0;
    } else {
        const int d = x - swipeLastX >= 0 ? 1 : 0;
        // A turn begins a new stroke: the anchor moves to the turning point, and the stroke may
        // hit once more.
        if (d != swipeDirection) {
            swipeAnchorX = x;
            strokeHit = false;
        }
        swipeDirection = d;
    }
    // One hit per stroke. From anchor 400, a swipe to the right hits at 451 and going on to 600
    // adds nothing; turning at 590 moves the anchor there, and the next hit falls at 539.
    if (std::fabs(x - swipeAnchorX) > kStrokeLength && !strokeHit) {
        playEffect(2);
        swipeAnchorX = x;
        strokeHit = true;
        // Passed as not counted because the next line counts the hit itself with the wrap. The
        // direction, 1 for right and 0 for left, serves as the kind of strike.
        DoOneClickMonster(point, false, swipeDirection);
        hitsThisSecond = hitsThisSecond + 1 > kSwipeHitsCap ? 1 : hitsThisSecond + 1;
        if (idle) {
            idle = false;
            engine->setIdleCancel();
            currentDps = engine->getCurrentDPS();
            if (leftPanel) leftPanel->updateDpsLabel();
        }
    }
    swipeLastX = x;
}

void GamePlay::onTouchEnded(vg::Touch* touch, vg::Event* /*event*/) { furnitureTouchEnded(touch->getLocation()); }

void GamePlay::DoOneClickMonster(vg::Vec2 /*point*/, bool counted, int strikeKind) {
    hitSinceTick = true;
    if (idle) {
        idle = false;
        // The engine leaves the idle state before the rate is read, so currentDps and the panel
        // show the figure that holds from this hit on.
        engine->setIdleCancel();
        currentDps = engine->getCurrentDPS();
        if (leftPanel) leftPanel->updateDpsLabel();
    }
    if (monsterLayer) monsterLayer->StrikeMonster(strikeKind);
    if (counted) ++hitsThisSecond;
    // The combo goes first, so the damage worked out on the next line already includes this hit's
    // own bonus.
    UpdateComboBonusRate();
    UpdateLifeStatusByClick();
}

void GamePlay::UpdateComboBonusRate() {
    const double r = engine->getBonusRateDpsAndDamage();
    comboRate = r;
    // With no rate the combo does not grow and its hold time is not renewed. Otherwise the count
    // rises to its cap and the hold starts again at 10 seconds.
    if (r > 0) {
        comboCount = std::min(comboCount + 1, kComboCap);
        comboHoldSeconds = 10;
    }
    // Cleared before the early return, so a combo of two hits or fewer leaves no old bonus behind.
    comboBonusRate = 0;
    comboActive = false;
    if (comboCount <= 2) return;
    // With a rate of 0.01 the third hit gives 0.03, shown as 3, and the hundredth gives 1, which
    // doubles the damage.
    comboBonusRate = std::min(r * comboCount, kComboBonusCap);
    comboActive = comboBonusRate > 0;
    if (!comboBoard->isVisible()) comboBoard->setVisible(true);
    comboCountLabel->setString(vg::formatText("%dx", comboCount));
    comboBonusLabel->setString(vg::formatText(text("GamePlayScene_cpp_12"), comboBonusRate * 100));
    // A pulse cut short would leave the label enlarged, so it is stopped and set back to 1 before
    // the new one.
    comboCountLabel->stopAllActions();
    comboCountLabel->setScale(1);
    comboCountLabel->runAction(vg::Sequence::create({vg::ScaleTo::create(0.15f, 1.5f), vg::ScaleTo::create(0.05f, 1.0f)}));
    if (leftPanel) {
        leftPanel->updateDpsLabel();
        leftPanel->updateDamageLabel();
    }
}

// The bonus is cleared before the labels are refreshed, so they do not show it again. The board
// may not exist yet and is tested before it is hidden.
void GamePlay::ResetComboClick() {
    comboCount = 0;
    comboBonusRate = 0;
    comboActive = false;
    if (leftPanel) {
        leftPanel->updateDpsLabel();
        leftPanel->updateDamageLabel();
    }
    if (comboBoard && comboBoard->isVisible()) comboBoard->setVisible(false);
}

void GamePlay::UpdateLifeStatusByClick() {
    const float p = lifeBar->getPercentage();
    // An empty bar means the monster is already beaten, and the hit has nothing to take.
    if (p <= 0) return;
    clickerNum d = clickDamage;
    // Click damage 100 with a bonus of 0.03 becomes 103.
    if (comboBonusRate > 0) d = mul(d, comboBonusRate + 1);
    // In float, as the chance is held: 0.1 must mean 10 in a hundred, not a hair more.
    float chance = critChance * 100.0f;
    // The skill adds 50 points and does not multiply: a chance of 10 becomes 60, so draws from 0
    // to 59 are critical.
    if (skillStates[2] > 0) chance += 50.0f;
    bool critical = false;
    double m = 1;
    if (chance > 0 && static_cast<float>(vg::Random::below(100)) < chance) {
        critical = true;
        // The critical damage replaces the click damage, so the combo bonus is applied to it
        // afresh and not twice.
        d = mul(critDamage, comboBonusRate + 1);
        m = skillStates[2] == 2 ? 2 : 1;
        ++critsThisSecond;
        // One shake at a time: the flag holds back further ones until finishedVibAction clears it.
        if (zonePicture && !shaking) {
            shaking = true;
            zonePicture->runAction(vg::Sequence::create(
                {vg::Shake::create(0.1f, 20.0f), vg::CallFunc::create([this] { finishedVibAction(); })}));
        }
    }
    // The skills multiply each other: a critical hit with both at state 2 deals 2 times 6, or 12
    // times the damage.
    if (skillStates[6] > 0) m *= skillStates[6] == 2 ? 6 : 3;
    d = mul(d, m);
    // A blow as large as the full life gives exactly 0 and skips the ratio. Otherwise its share
    // comes off the bar: at 40, a blow of a quarter of the full life leaves 15.
    const float t = atLeast(d, monsterMaxLife) ? 0.0f : static_cast<float>(p - ratio(d, monsterMaxLife) * 100.0);
    UpdateMonsterLifeTimer(t, d, false, critical);
}

void GamePlay::finishedVibAction() {
    // The shake moves the picture about, so it is put back on its stored place before another may
    // start.
    if (zonePicture) zonePicture->setPosition(zonePicturePosition);
    shaking = false;
}

// ---------------------------------------------------------------------------
// Blows, kills and coins
// ---------------------------------------------------------------------------

void GamePlay::UpdateMonsterLifeTimer(float percentage, clickerNum damage, bool dps, bool critical) {
    // A blow after the death (a DPS tick in the same frame) must not kill twice.
    if (swipesBlocked) return;
    lifeBar->setPercentage(percentage);
    // Life is held as the bar's percentage and worked out from it: 30 percent of 200 is 60.
    const clickerNum life = mul(monsterMaxLife, static_cast<double>(percentage) / 100.0);
    if (showDamageTexts && !dps) playDamageText(damage, critical);
    // Less than one point counts as dead, so a scrap left by rounding does not keep the monster
    // standing: 0.4 percent of 200 is 0.8, a kill.
    const bool died = less(life, big(1));
    if (died) {
        hpLabel->setString("Dead!");
        lifeBar->setPercentage(0);
        // Blocks further blows and swipes until ShowNextMonster clears it with the next monster in
        // place.
        swipesBlocked = true;
        if (monsterId == kRedBagMonster) {
            gamestyle::setPicture(redBag, "red_bag1.png");
            redBag->setScale(0.1f * uiScale);
            redBag->runAction(vg::ScaleTo::create(0.2f, 0.5f * uiScale));
            redBagTips->setVisible(true);
            redBag->setVisible(true);
            // Takes off the tips of an earlier bag before new ones are added under the same name.
            redBag->removeAllChildren();
            vg::Label* tips = gamestyle::label(text("showTips_2"), 32, vg::Color4B(255, 233, 7, 255));
            tips->enableOutline(vg::Color4B(62, 27, 1, 255), 2);
            tips->setName("tips");
            tips->setPosition(0.5f * redBag->getContentSize().width, 0.48f * redBag->getContentSize().height);
            redBag->addChild(tips);
        }
    } else {
        hpLabel->setString(vg::formatText("%s HP", bigText(life, true)));
    }
    // A kill drops coins, and so does each tap or swipe while skill 4 runs; DPS blows do so only
    // when they kill. It comes before KillMonster, which may replace the gold value the coins are
    // made from.
    if (died || (skillStates[4] > 0 && !dps)) dropCoins(dps);
    if (died || (skillStates[4] > 0 && !dps)) dropCurrentCard();
    // Last: the kill may end in the next monster at once (no death armature).
    if (died && monsterLayer) monsterLayer->KillMonster();
}

void GamePlay::playDamageText(clickerNum damage, bool critical) {
    vg::Label* shown = gamestyle::label(bigText(damage), critical ? 70.0f : 40.0f,
                                          critical ? vg::Color4B(252, 82, 82, 255) : vg::Color4B(255, 255, 255, 255));
    shown->enableOutline(vg::Color4B(0, 0, 0, 255), 2);
    // The rise ends with the grown text's top under the top bar's buttons.
    const float rise = 0.2f * visibleSize.height;
    const float grown = kDamageTextGrowth * uiScale;
    float endY = 0.95f * visibleSize.height;
    // At height 1000 and scale 1 the rise is 200. With the bar's bottom at 900 and a label 50
    // high, the text ends at 870 and so starts at 670; without buttons it runs from 750 to 950.
    if (sceneButtons) endY = std::min(endY, sceneButtons->barBottom() - 0.5f * shown->getContentSize().height * grown);
    shown->setPosition(0.7f * visibleSize.width, std::min(0.75f * visibleSize.height, endY - rise));
    shown->setScale(uiScale);
    addChild(shown, 7);
    const float speed = static_cast<float>(coinAnimSpeed);
    const float dx = static_cast<float>(static_cast<int>(vg::Random::below(100)) - 50);
    // The fade begins when the longer of the two moves is over. The label then removes itself, so
    // texts do not pile up on the scene.
    shown->runAction(vg::Sequence::create({vg::Spawn::create({vg::MoveBy::create(0.4f / speed, vg::Vec2(dx, rise)),
                                                              vg::ScaleBy::create(0.3f / speed, kDamageTextGrowth)}),
                                           vg::FadeOut::create(0.1f),
                                           vg::CallFunc::create([shown] { shown->removeFromParent(); })}));
}

void GamePlay::dropCoins(bool dps) {
    double g = 1;
    if (skillStates[3] > 0) g = skillStates[3] == 2 ? 4 : 2;
    if (skillStates[4] > 0 && !dps) {
        const double e = skillGoldFactor();
        const bool boss = zoneMonsterCount == 1;
        const bool boosted = skillStates[4] == 2;
        // Hits under skill 4 pay a small share of the gold, ten times smaller for a boss, meaning
        // a zone with one monster. With a base of 1000, skill factor 1 and skill 3 at state 1, a
        // hit on a common monster pays 1000 x 2 x 0.01 = 20.
        const double f = boss ? (boosted ? 0.002 : 0.001) : (boosted ? 0.02 : 0.01);
        g *= e * f;
    }
    clickerNum base = monsterGold;
    const clickerNum idleGold = engine->getIdleGold();
    // Idle gold joins the base before the factor, so the skills multiply it as well.
    if (positive(idleGold)) base = add(base, idleGold);
    const clickerNum gold = mul(base, g);
    const std::vector<clickerNum> values = CoinSplit::split(gold, liveCoins, monsterId, tenfoldGoldMonster);
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    for (const clickerNum& value : values) {
        vg::Sprite* coin = coinSprites[static_cast<std::size_t>(nextCoinSlot)].get();
        if (coinLying[static_cast<std::size_t>(nextCoinSlot)]) {
            // A coin still lying is paid before its slot is taken over.
            coin->stopAllActions();
            // The old coin's value goes straight to pendingGold. The live count stays as it is,
            // since one lying coin takes the place of another.
            pendingGold = add(pendingGold, SpecialCalc::toClickerNum(coinValues[static_cast<std::size_t>(nextCoinSlot)]));
        } else {
            ++liveCoins;
        }
        coinLying[static_cast<std::size_t>(nextCoinSlot)] = true;
        coin->setPosition(0.7f * w, 0.63f * h);
        // The tag is the slot number, by which removeAndGetCoins finds the coin's value.
        coin->setTag(nextCoinSlot);
        // With the images hidden the coin still runs its actions and pays; it is just not seen.
        coin->setVisible(!hideGoldImage);
        coin->setColor(tenfoldGoldMonster ? vg::Color3B(255, 255, 0) : vg::Color3B(255, 255, 255));
        coinValues[static_cast<std::size_t>(nextCoinSlot)] = SpecialCalc::toStdString(value);
        // The slots form a ring, so after the last one the first is used again.
        nextCoinSlot = (nextCoinSlot + 1) % kCoinSlots;

        const float speed = static_cast<float>(coinAnimSpeed);
        // On a 1000 by 1000 screen the coin lands between 100 to the left and 98 to the right, and
        // 240 to 297 lower than it started.
        const vg::Vec2 jump(0.1f * w * (static_cast<float>(vg::Random::below(100)) * 0.02f - 1.0f),
                            -0.3f * h * (static_cast<float>(vg::Random::below(20)) * 0.01f + 0.8f));
        const float height = 0.2f * h * (1.0f + static_cast<float>(vg::Random::below(20)) * 0.05f);
        // A visible coin lies 2 to 2.95 seconds before it collects itself, a third of that at
        // speed 3. A hidden one waits 0.1, as nobody can tap it.
        const float wait =
            hideGoldImage ? 0.1f : (2.0f + static_cast<float>(vg::Random::below(20)) * 0.05f) / speed;
        coin->runAction(vg::Sequence::create({vg::JumpBy::create(0.45f / speed, jump, height, 1),
                                              vg::DelayTime::create(wait),
                                              vg::CallFunc::create([this, coin] { removeAndGetCoins(coin); })}));
    }
}

void GamePlay::removeAndGetCoins(vg::Node* coin) {
    const int slot = coin->getTag();
    if (slot < 0 || slot >= static_cast<int>(coinValues.size())) return;
    // Each coin pays once, however many touches and timers reach it.
    if (!coinLying[static_cast<std::size_t>(slot)]) return;
    // Marked as gone before the value is paid, so a later call for the same slot returns above.
    coinLying[static_cast<std::size_t>(slot)] = false;
    const clickerNum value = SpecialCalc::toClickerNum(coinValues[static_cast<std::size_t>(slot)]);
    coinValues[static_cast<std::size_t>(slot)] = "0";
    liveCoins = std::max(0, liveCoins - 1);
    // Above 20 lying coins the speed triples to clear the crowd. This affects coins and texts
    // started from now on; those already moving keep their pace.
    coinAnimSpeed = liveCoins > 20 ? 3 : 1;
    if (showGoldTexts) {
        vg::Label* shown = coinLabels[static_cast<std::size_t>(nextCoinLabel)].get();
        // The labels are reused in turn, so one may still be rising from an earlier coin and must
        // be stopped before it is placed again.
        shown->stopAllActions();
        shown->setString(vg::formatText(text("GamePlayScene_cpp_7"), bigText(value)));
        shown->setScale(uiScale);
        shown->setPosition(coin->getPosition());
        shown->setVisible(true);
        shown->setOpacity(255);
        shown->setTextColor(vg::Color4B(255, 218, 128, 255));
        shown->enableOutline(vg::Color4B(61, 26, 0, 255), 2);
        nextCoinLabel = (nextCoinLabel + 1) % kCoinSlots;
        const float speed = static_cast<float>(coinAnimSpeed);
        shown->runAction(vg::Sequence::create(
            {vg::Spawn::create({vg::MoveBy::create(0.6f / speed, vg::Vec2(0, 0.3f * visibleSize.height)),
                                vg::ScaleBy::create(0.3f / speed, 0.8f)}),
             vg::FadeOut::create(0.3f), vg::CallFunc::create([shown] { shown->setVisible(false); })}));
    }
    playEffect(6);
    // The value goes into pendingGold, the same sum that dropCoins uses for coins it replaces.
    pendingGold = add(pendingGold, value);
    coin->setVisible(false);
    coin->setColor(vg::Color3B(255, 255, 255));
}

void GamePlay::ShowNextMonster() {
    // The kill is counted before the branches below compare it with the zone's number of monsters.
    ++zoneKills;
    lifeBar->setPercentage(100);
    engine->setMonsterKillState(currentZone);
    if (primalSoulSprite) {
        primalSoulSprite->removeFromParent();
        primalSoulSprite = nullptr;
    }
    // Monsters are left in this zone, so the next one takes its place.
    if (zoneKills < zoneMonsterCount) {
        UpdateMonsterInfos();
        monsterLayer->UpdateMonster();
    } else if (currentZone == unlockedZoneCount) {
        // The newest zone is finished: its souls are given out and the next zone is unlocked.
        zoneKills = 0;
        if (primalSoulsLabel->isVisible()) {
            // Hidden at once, because its being visible is the sign that this boss's souls are
            // still to be shown.
            primalSoulsLabel->setVisible(false);
            playMonsterHeroSoulDrop(primalSoulsLabel->getPosition() -
                                        vg::Vec2(0.5f * primalSoulsLabel->getContentSize().width, 0),
                                    primalBossSouls, 28);
            if (primalBossSouls > 0) {
                ShowAlertMessage(vg::formatText(text("GamePlayScene_cpp_11"), primalBossSouls));
                UpdateGameInfosFromEngineData();
                if (leftPanel) leftPanel->updateAncientData();
            }
        }
        // The engine records the zone before the scene's figures are refreshed, so that
        // addNewLevel gets the new number of unlocked zones.
        engine->addZoneList(currentZone);
        UpdateGameInfosFromEngineData();
        levelLayer->addNewLevel(unlockedZoneCount);
        if (!useAutoNext) {
            lifeMark->setVisible(false);
            killsLabel->setVisible(false);
        }
        treasureBoxButton->setVisible(engine->getTreasureGildedInfos() > 0);
    } else if (useAutoNext) {
        // An older zone is finished with automatic advance on, so play moves to the last level
        // instead of staying here.
        levelLayer->GoToLastLevel();
    } else {
        UpdateMonsterInfos();
        monsterLayer->UpdateMonster();
    }
    // One monster means a boss with a time limit. It is tested after the branches, which may have
    // loaded the figures of another monster or zone.
    if (zoneMonsterCount == 1) {
        bossTimeLeft = static_cast<float>(engine->getBossKillTime(currentZone));
        bossTimeLabel->setString(vg::formatText("%0.1fsec", bossTimeLeft));
    }
    killsLabel->setString(vg::formatText("%d/%d", zoneKills, zoneMonsterCount));
    showLifeLabels();
    // Comes last: blows count again once the bar is full and the next monster's figures are set.
    swipesBlocked = false;
}

void GamePlay::UpdateMonsterHeroSoul() {
    if (primalSoulSprite) {
        primalSoulSprite->removeFromParent();
        primalSoulSprite = nullptr;
    }
    // Kept in a member because ShowNextMonster uses the number later for the falling souls and the
    // message.
    primalBossSouls = engine->getHeroSoulsFromPrimalBoss(currentZone);
    if (primalBossSouls > 0) {
        primalSoulsLabel->setString(vg::formatText(text("GamePlayScene_cpp_13"), primalBossSouls));
        primalSoulsLabel->setVisible(true);
        primalSoulSprite = gamestyle::sprite("herosoul_1.png");
        primalSoulSprite->setScale(2);
        primalSoulSprite->setPosition(0.5f * zonePicture->getContentSize().width,
                                      0.6f * zonePicture->getContentSize().height);
        // The soul hangs on the zone picture, so it shakes along with it on critical hits.
        zonePicture->addChild(primalSoulSprite);
    } else {
        primalSoulsLabel->setVisible(false);
    }
}
