// What drops in battle: monster cards, the red bag's prize, the boss
// diamonds and the diamond effect, hero souls and the relic chest.
#include <algorithm>

#include "battle/GameStyle.h"
#include "battle/CardDrops.h"
#include "battle/GamePlay.h"
#include "battle/RedBagPrize.h"
#include "battle/ZoneMilestones.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/Hide.h"
#include "platform/actions/JumpTo.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RemoveSelf.h"
#include "platform/actions/ScaleBy.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Show.h"
#include "platform/actions/Spawn.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemSprite.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureAnimation.h"
#include "platform/skeleton/ArmatureDataManager.h"

using gamestyle::text;

namespace {

vg::Label* outlined(const std::string& words, float size, vg::Color4B colour) {
    vg::Label* made = gamestyle::label(words, size, colour);
    made->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    return made;
}

}  // namespace

// ---- Monster cards --------------------------------------------------------

void GamePlay::recordDropFilename(const std::string& filename, int /*monstersPerZone*/) {
    // The last parameter is ignored: CardDrops works from the current zone and the unlocked zone
    // count, and without a cardDrops object the file name is dropped.
    if (cardDrops) cardDrops->recordDropFilename(filename, currentZone, unlockedZoneCount);
}

void GamePlay::dropCurrentCard() {
    if (cardDrops) cardDrops->dropCurrentCard();
}

// Gives false both when there is no cardDrops and when cardDrops itself answers false, so a caller
// cannot tell the two apart.
bool GamePlay::playAutoPickUpCardAction(vg::Vec2 from, vg::Vec2 to) {
    return cardDrops && cardDrops->playAutoPickUpCardAction(from, to);
}

// Does nothing unless monster cards are switched on and both the life bar and the monster layer
// exist. The star values are applied one after another, and the third argument is true only when
// the zone holds exactly one monster.
void GamePlay::checkIsTakeCard(const std::string& filename) {
    if (!ConfigData::getInstance()->isOpenMonsterCard() || !lifeBar || !monsterLayer) return;
    for (int stars : CardDrops::lifeBonusStars(engine->getMonsterCardInfo(), filename, zoneMonsterCount == 1))
        changeMonsterLife(stars);
}

void GamePlay::changeMonsterLife(int stars) {
    // A negative percentage means these stars change nothing, so the bar keeps its value.
    const int percent = CardDrops::lifePercentForStars(stars);
    if (percent < 0 || !lifeBar) return;
    // Zero damage at that percentage: no text, no kill.
    if (swipesBlocked) {
        // While swipes are blocked the bar is set directly, bypassing UpdateMonsterLifeTimer and
        // whatever else that call updates.
        lifeBar->setPercentage(static_cast<float>(percent));
    } else {
        UpdateMonsterLifeTimer(static_cast<float>(percent), clickerNum(), true, false);
    }
}

int GamePlay::getCardCount() const { return CardDrops::getCardCount(engine ? engine->getMonsterCardInfo() : nullptr); }

bool GamePlay::checkAllCardIsFull() {
    return CardDrops::checkAllCardIsFull(engine ? engine->getMonsterCardInfo() : nullptr);
}

// ---- The red bag -------------------------------------------------------------

void GamePlay::randomItems() {
    // A single roll below kRollRange settles the whole prize: its kind, its amount and the key of
    // the text that describes it.
    const RedBagPrize::Prize prize = RedBagPrize::forRoll(vg::Random::below(RedBagPrize::kRollRange));
    const vg::Size bag = redBag->getContentSize();
    vg::Label* desc =
        gamestyle::boxedLabel("", 40, vg::Size(0.6f * bag.width, 0.2f * bag.height), vg::Color4B(61, 26, 0, 255));
    // redBagSetDescText finds the label by this exact name, so the two strings must stay the same.
    // The label starts empty and gets its words only once the prize is settled.
    desc->setName("descLabel");
    desc->setPosition(0.5f * bag.width, 0.85f * bag.height);
    redBag->addChild(desc);

    // The number put in the text is the prize amount, except for souls, where the engine's figure
    // replaces it.
    int shown = prize.amount;
    switch (prize.kind) {
        // The amount multiplies the 3600.0 handed to getInAppGold, so an amount of 2 asks for the
        // gold of 7200.0.
        case RedBagPrize::Kind::Gold: UpdateTotalGold(engine->getInAppGold(3600.0 * prize.amount)); break;
        case RedBagPrize::Kind::Cards: engine->RewardMonsterCard(prize.amount); break;
        case RedBagPrize::Kind::Gilds: randomGilded(prize.amount); break;
        case RedBagPrize::Kind::Souls:
            // The rolled amount plays no part here: the engine works out the souls, and the same
            // number is credited and shown.
            shown = engine->getInAppHeroSouls();
            UpdateHeroSouls(shown);
            break;
        case RedBagPrize::Kind::Diamonds:
            // The model writes the prize and closes the bag once the server
            // confirms the trade; any other end closes it at once.
            redBagDiamondBase = engine->getTotalDiamond();
            // Both fields take the balance before the trade is pressed, so they hold the figure
            // from before the prize.
            totalDiamonds = redBagDiamondBase;
            redBagGrant.press([this](DiamondSpend::Outcome outcome) {
                if (outcome != DiamondSpend::Outcome::Confirmed) redBagAction();
            });
            // Returning instead of breaking skips the shared ending. The bag therefore stays open
            // with an empty description while the trade runs, and the closing countdown is not
            // started here.
            return;
    }
    redBagAction();
    desc->setString(vg::formatText(text(prize.textKey), shown));
}

// A missing bag, a missing label and a child of another type all give a null pointer here, and the
// words are then dropped silently.
void GamePlay::redBagSetDescText(const std::string& words) {
    if (auto* desc = dynamic_cast<vg::Label*>(redBag ? redBag->getChildByName("descLabel") : nullptr))
        desc->setString(words);
}

// Starts the countdown that ends a red bag. The prize stays readable for four seconds, and only
// then do the bag and its tips vanish and the flags change, so redBagOpened is not cleared by this
// method any earlier.
void GamePlay::redBagAction() {
    if (!redBag) return;
    redBag->runAction(vg::Sequence::create({vg::DelayTime::create(4.0f), vg::CallFunc::create([this] {
                                                redBagReady = true;
                                                redBagTips->setVisible(false);
                                                redBag->setVisible(false);
                                                redBagOpened = false;
                                            })}));
}

void GamePlay::randomGilded(int n) {
    // gildTargets runs once, before the first hero is gilded, and each id it yields gets its own
    // setRandGilded call with the value 2.
    for (int id : RedBagPrize::gildTargets(engine->getGildedInfos(), n)) engine->setRandGilded(id, 2);
}

// ---- Boss diamonds and the diamond effect -----------------------------------------

void GamePlay::checkBossDiamond() {
    // The callback lets ZoneMilestones ask which items are already owned. One call grants at most
    // one item, and 0 means nothing is due.
    const int item = ZoneMilestones::catchUpItem(
        highestZone, [this](int id) { return engine->CheckIsItemId(vg::formatText(",%d,", id)); });
    if (item == 0) return;
    DiamondSpend::grant(*this, item).press();
}

void GamePlay::checkDiamondReminderLayer(int zone, int next) {
    // The reminder is decided apart from the grant below, so it can open even when the item is
    // already owned. It is given the following zone: after zone 4 it receives 5.
    if (ZoneMilestones::reminderDue(zone, next)) {
        popups().open(PopupRequest::diamondReminder(zone + 1, 1));
    }
    const auto grant = ZoneMilestones::bossGrant(zone);
    // An owned item shows nothing: there is nothing to gain.
    if (!grant || engine->CheckIsItemId(vg::formatText(",%d,", grant->item))) return;
    // Granted once per milestone: nobody waits for the end but the overlay.
    DiamondSpend::grant(*this, grant->item).press();
    // The amount waits in a field because the jumping diamond needs it only at the end of its
    // flight, when jumpDiamondCallBack passes it to playGetDiamondAction.
    bossDiamondAmount = grant->amount;
    if (bossDiamondIcon) bossDiamondIcon->setVisible(false);
    playJumpDiamondAction(monsterPoint, vg::Vec2(0.6f * visibleSize.width, 0.5f * visibleSize.height));
}

// First leg of the diamond's path: it hops to the target, rests two seconds and hands over to
// jumpDiamondCallBack. A diamond still in flight is stopped and removed first, otherwise its
// pending callback would act on the new sprite.
void GamePlay::playJumpDiamondAction(vg::Vec2 from, vg::Vec2 to) {
    if (jumpDiamond) {
        jumpDiamond->stopAllActions();
        jumpDiamond->removeFromParent();
    }
    jumpDiamond = gamestyle::sprite("jumpDiamond.png");
    jumpDiamond->setScale(0.4f * uiScale);
    jumpDiamond->setPosition(from);
    addChild(jumpDiamond.get(), 8);
    jumpDiamond->runAction(vg::Sequence::create({
        vg::Spawn::create({vg::ScaleTo::create(0.5f, uiScale), vg::JumpTo::create(0.5f, to, 100, 1)}),
        vg::DelayTime::create(2.0f),
        vg::CallFunc::create([this] { jumpDiamondCallBack(); }),
    }));
}

// Second leg: the diamond swells to one and a half times the interface scale while flying to
// jumpDiamondTarget, where the armature effect takes over from the same point.
void GamePlay::jumpDiamondCallBack() {
    if (!jumpDiamond) return;
    jumpDiamond->runAction(vg::Sequence::create({
        vg::Spawn::create({vg::ScaleTo::create(0.5f, 1.5f * uiScale), vg::MoveTo::create(0.5f, jumpDiamondTarget)}),
        vg::CallFunc::create([this] {
            // The local reference keeps the sprite alive while it is removed from inside its own
            // running action, and the field no longer holds it when the next effect starts.
            vg::RefPtr<vg::Sprite> gone = std::move(jumpDiamond);
            gone->removeFromParent();
            playGetDiamondAction({jumpDiamondTarget.x, jumpDiamondTarget.y},
                                 {diamondCounterPoint.x, diamondCounterPoint.y}, bossDiamondAmount);
        }),
    }));
}

// The armature and its label are built on the first call and reused afterwards, so everything an
// earlier run changed has to be set again before each start.
void GamePlay::playGetDiamondAction(Point from, Point to, int amount) {
    if (!diamondEffect) {
        vg::ArmatureDataManager::getInstance().addArmatureFileInfo("Diamond-1.ExportJson");
        vg::Armature* effect = vg::Armature::create("Diamond-1");
        effect->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
        addChild(effect, 8);
        diamondEffect = effect;
        diamondEffectLabel = outlined("", 30, vg::Color4B(255, 255, 255, 255));
        diamondEffectLabel->setPosition(-10, 5);
        effect->addChild(diamondEffectLabel);
    }
    auto* effect = static_cast<vg::Armature*>(diamondEffect.get());
    // Stopping the old sequence matters when two gains come close together: its final Hide would
    // otherwise blank the new run halfway.
    effect->stopAllActions();
    diamondEffectLabel->setString(vg::formatText(text("GamePlayScene_cpp_19"), ZoneMilestones::gainText(amount)));
    // The previous run hid the label after two seconds and left the armature at half scale by the
    // counter, hence the resets of visibility, scale and position here.
    diamondEffectLabel->setVisible(true);
    effect->setScale(uiScale);
    effect->setPosition(from.x, from.y);
    effect->getAnimation()->playWithIndex(0, 1);
    vg::Label* words = diamondEffectLabel;
    // The words stay for 2 s, the flight and shrinking take 0.3 s and a 0.5 s rest follows, so the
    // effect hides after about 2.8 s. It is hidden and not removed, which keeps it ready for
    // reuse.
    effect->runAction(vg::Sequence::create({
        vg::Show::create(),
        vg::DelayTime::create(2.0f),
        vg::CallFunc::create([words] { words->setVisible(false); }),
        // A 0.3 s move at speed 1.2.
        vg::Spawn::create({vg::MoveTo::create(0.25f, vg::Vec2(to.x, to.y)), vg::ScaleTo::create(0.3f, 0.5f)}),
        vg::DelayTime::create(0.5f),
        vg::Hide::create(),
    }));
}

// ---- Hero souls and relics ---------------------------------------------------------

void GamePlay::playMonsterHeroSoulDrop(vg::Vec2 point, int souls, float fontSize) {
    vg::Label* label =
        outlined(vg::formatText(text("GamePlayScene_cpp_13"), souls), fontSize, vg::Color4B(0, 251, 100, 255));
    label->setPosition(point);
    label->setScale(uiScale);
    addChild(label, 8);
    const Point tab = getPanelBtnPos(3);
    // The label rises for 0.6 s, waits 0.6 s and flies to the tab in 0.5 s, so the flash starts
    // after about 1.7 s. ScaleBy multiplies, so the label ends at 0.6 times the interface scale.
    label->runAction(vg::Sequence::create({
        vg::MoveBy::create(0.6f, vg::Vec2(0, 0.1f * visibleSize.height)),
        vg::DelayTime::create(0.6f),
        vg::Spawn::create({vg::ScaleBy::create(0.5f, 0.6f), vg::MoveTo::create(0.5f, vg::Vec2(tab.x, tab.y))}),
        vg::CallFunc::create([this, tab] {
            // The flash is created when the first label arrives. Its position and scale are set
            // only then; later drops just replay it.
            if (!soulFlash) {
                vg::ArmatureDataManager::getInstance().addArmatureFileInfo("lighta.ExportJson");
                vg::Armature* flash = vg::Armature::create("lighta");
                flash->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
                flash->setPosition(tab.x, tab.y);
                flash->setScale(uiScale);
                flash->getAnimation()->setMovementEventCallFunc(
                    [](vg::Armature* armature, vg::MovementEventType type, const std::string&) {
                        // Hiding the finished flash instead of removing it keeps soulFlash usable,
                        // which is why it must be made visible again before each replay.
                        if (type == vg::MovementEventType::Complete) armature->setVisible(false);
                    });
                addChild(flash, 10);
                soulFlash = flash;
            }
            soulFlash->setVisible(true);
            static_cast<vg::Armature*>(soulFlash.get())->getAnimation()->playWithIndex(0, 0);
        }),
        vg::RemoveSelf::create(),
    }));
}

// The label fades in while sliding right in two steps of a tenth of the width each: on a screen
// 1000 wide, a start at 100 ends at 300. It then waits, fades out and removes itself.
void GamePlay::playHeroLevelHeroSouls(Point start, int souls) {
    vg::Label* label =
        outlined(vg::formatText(text("GamePlayScene_cpp_20"), souls), 36, vg::Color4B(255, 238, 191, 255));
    label->setPosition(start.x, start.y);
    label->setOpacity(0);
    addChild(label, 11);
    const float step = 0.1f * visibleSize.width;
    label->runAction(vg::Sequence::create({
        vg::Spawn::create({vg::FadeIn::create(0.2f), vg::MoveBy::create(0.2f, vg::Vec2(step, 0))}),
        vg::MoveBy::create(0.2f, vg::Vec2(step, 0)),
        vg::DelayTime::create(1.0f),
        vg::FadeOut::create(0.3f),
        vg::RemoveSelf::create(),
    }));
}

// The text climbs 4% and then 6% of the height, from 0.6 to 0.7 of the screen. Its fade-in takes
// 0.08 s, so it is fully opaque well before the first 0.2 s step ends.
void GamePlay::playHeroMultipeLevelEffect(const std::string& heroName, int multiple) {
    vg::Label* label =
        outlined(vg::formatText(text("GamePlayScene_cpp_21"), heroName, multiple), 38, vg::Color4B(255, 255, 0, 255));
    label->setPosition(0.5f * visibleSize.width, 0.6f * visibleSize.height);
    label->setOpacity(0);
    addChild(label, 11);
    label->runAction(vg::Sequence::create({
        vg::Spawn::create(
            {vg::FadeIn::create(0.08f), vg::MoveBy::create(0.2f, vg::Vec2(0, 0.04f * visibleSize.height))}),
        vg::MoveBy::create(0.2f, vg::Vec2(0, 0.06f * visibleSize.height)),
        vg::DelayTime::create(1.0f),
        vg::FadeOut::create(0.3f),
        vg::RemoveSelf::create(),
    }));
}

void GamePlay::createBuyRelicItemLayer() {
    popups().open(PopupRequest::relicItems(PopupRequest::kRelicNone, false));
}

void GamePlay::buyRelicItem(bool last) {
    // A true result means the popup took the purchase, so the item must not be added a second time
    // below.
    if (popups().update(PopupRequest::relicItems(PopupRequest::kRelicBought, last))) return;
    // Without the popup the confirmed purchase still brings its item.
    const int zones = engine->getZoneList() ? static_cast<int>(engine->getZoneList()->count()) : 0;
    RelicItemHandle::getInstance()->addRelicItem(engine->getHistoryHighestZone(), zones, true, true);
    if (leftPanel) UpdateLeftPanel(false);
}

// The chest button is built on the first call, even one that only hides it; later calls just
// switch its visibility. The alert does not depend on show.
void GamePlay::ShowDropRelicItem(bool show, bool alert) {
    if (!relicDropMenu) {
        vg::Sprite* normal = gamestyle::sprite("closed_treasure_box.png");
        // The pressed look needs its own sprite although the picture is the same, because a node
        // can have only one parent.
        vg::Sprite* pressed = gamestyle::sprite("closed_treasure_box.png");
        normal->setScale(0.35f);
        pressed->setScale(0.35f);
        vg::MenuItemSprite* chest = vg::MenuItemSprite::create(normal, pressed, [this](vg::Ref*) {
            // The menu item receives taps on its own, so the scene's touch listener is checked by
            // hand: while it is missing or disabled, the chest ignores the tap.
            if (!touchListener || !touchListener->isEnabled()) return;
            // This button clicks whatever the sound option says.
            services().playEffect(1);
            // The obtained-items popup takes the item into a list and hides the chest.
            popups().open(PopupRequest::relicItems(PopupRequest::kRelicPickUp, true));
            RelicItemHandle* relics = RelicItemHandle::getInstance();
            // Without that popup the item still comes.
            if (relics->getDropRelicItem()) relics->pickUpDropRelicItem(0);
            relics->setIsDrop(false);
            // By the time a tap arrives the menu already exists, so this nested call only hides it
            // and shows no alert.
            ShowDropRelicItem(false, false);
        });
        chest->setScale(uiScale);
        vg::Menu* menu = vg::Menu::create({chest});
        menu->setPosition(0.9f * visibleSize.width, 0.35f * visibleSize.height);
        addChild(menu, 6);
        relicDropMenu = menu;
    }
    relicDropMenu->setVisible(show);
    if (alert) ShowAlertMessage(vg::formatText(text("BuyRelicItemLayer_cpp_1"), 1));
}
