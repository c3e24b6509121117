/*
 * Plays a text script against the running game: load reads the file, parse turns its lines into
 * steps and refuses the whole script at the first bad one, and run carries the steps out in order
 * until one fails. Steps work from outside where they can, by sending touches, keys and text and
 * by searching a dump of the running scene. The show step instead reaches into the battle scene
 * and its engine and changes the account until the wanted moment can appear. parse checks the
 * count of numbers for each verb, and run relies on that when it indexes them.
 */
#include "tools/GameScript.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "battle/BarrageShow.h"
#include "battle/CardDrops.h"
#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/LevelLayer.h"
#include "model/Engine.h"
#include "model/RelicItemHandle.h"
#include "model/StoreItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "battle/ILeftPanel.h"
#include "panels/CallNewHeroLayer.h"
#include "panels/GildedLayer.h"
#include "panels/LevelupPopLayer.h"
#include "panels/MonsterCardLayer.h"
#include "panels/PopupLayer.h"
#include "platform/system/UserDefault.h"
#include "panels/CheckTaskMsg.h"
#include "panels/DeleteMercenaryBox.h"
#include "panels/LeftPanelLayer.h"
#include "panels/ShowHireBox.h"
#include "panels/TaskLayer.h"
#include "panels/TaskPrefabUI.h"
#include "panels/showTaskBox.h"
#include "model/taskLogic.h"
#include "panels/SelectAncientLayer.h"
#include "platform/menu/MenuItemImage.h"
#include "panels/kit/AlertLayer.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/TextEntry.h"
#include "popups/ExChangeLayer.h"
#include "popups/PopUpSendMsgLayer.h"
#include "popups/StoreLayer.h"
#include "platform/scene/Director.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/Scene.h"
#include "platform/text/Utf8.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"

namespace {

// Game time per frame, whatever the real time a frame takes. Two seconds of waiting are 120 frames
// even when they are drawn in a moment.
constexpr double kFrame = 1.0 / 60.0;

void frame() { vg::Director::getInstance().stepFrame(kFrame); }

// The first GamePlay among the scene's children decides. One that has no engine yet counts as no
// battle scene, so callers can use play->engine without a test of their own. The pointer is good
// only while that scene runs, which is why playToZone asks again on each frame.
GamePlay* battleScene() {
    vg::Scene* scene = vg::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* play = dynamic_cast<GamePlay*>(child.get())) return play->engine ? play : nullptr;
    return nullptr;
}

// The tasks page with three mercenaries (idle, on a task, done), or one of
// its dialogs over it.
bool showTasks(GamePlay& play, const std::string& what) {
    // A null panel and one of another type both end as a null page, and the step then fails before
    // anything in the account has changed.
    auto* left = dynamic_cast<LeftPanelLayer*>(play.leftPanel);
    TaskLayer* page = left ? left->getTaskPanel() : nullptr;
    if (!page) return false;
    Engine& engine = *play.engine;
    // A list of n zones gets the numbers n up to and including kUnlockZones. A list that is
    // already longer gets none.
    for (int zone = static_cast<int>(engine.getZoneList()->count()); zone <= TaskLayer::kUnlockZones; ++zone)
        engine.addZoneList(zone);
    play.UpdateGameInfosFromEngineData();
    taskLogic* tasks = taskLogic::getInstance();
    // Indexed by the mercenary's place: null leaves a record without a task, "3725" is a task
    // still running and "0" one that is done. The loop starts at the count the player already has,
    // so with one mercenary only entries 1 and 2 are used, for tasks 5 and 6, and with three or
    // more nothing is added.
    const char* const times[] = {nullptr, "3725", "0"};
    for (int i = tasks->getMercenaryCount(); i < 3; ++i) {
        vg::Dictionary* record = tasks->addOneMercenary();
        if (times[i]) {
            recordAccess::setText(record, "taskId", std::to_string(4 + i));
            recordAccess::setText(record, "time", times[i]);
        }
        // The model's record and the page's row are made separately, so both are needed. The row
        // comes after the task fields are set, so that it is built from a finished record.
        page->addOneMercenaryUI(record);
    }
    if (vg::MenuItemImage* tab = play.leftPanel->tabButton(4)) tab->activate();
    // The dialogs below need the first two rows. With fewer, the page alone is shown and the step
    // still counts as done.
    if (page->rows().size() < 2) return true;
    TaskPrefabUI* idle = page->rows()[0].get();
    TaskPrefabUI* running = page->rows()[1].get();
    // The plain "tasks" matches none of these four tests and leaves the page without a dialog.
    if (what == "task-offer") showTaskBox::create(&play, idle);
    if (what == "task-running") CheckTaskMsg::create(&play, running);
    if (what == "task-dismiss") DeleteMercenaryBox::create(&play, running);
    if (what == "task-hire") ShowHireBox::create(&play, page);
    return true;
}

// The battle scene's rare moments on demand, for screenshots.
bool showOnBattle(const std::string& what) {
    // True means that the moment was asked for, not that it can be seen yet: run steps a frame
    // after this returns. False means that the battle scene, or a part of it that the moment
    // needs, is not there.
    GamePlay* play = battleScene();
    if (!play) return false;
    if (what == "card-drop") {
        if (!play->cardDrops) return false;
        // The first card in the book is as good as any other, as only its id is needed. The card
        // is chosen by forceDrop before dropCurrentCard lets it fall.
        vg::Dictionary* card = recordAccess::dictAt(play->engine->getMonsterCardInfo(), 0);
        play->cardDrops->forceDrop(recordAccess::intOf(card, "id"));
        play->dropCurrentCard();
    } else if (what == "red-bag") {
        // The next monster is the red bag's.
        play->redBagDue = true;
    } else if (what == "barrage") {
        if (!play->barrage) return false;
        static const char* const kWords[] = {"Zone five!", "Keep swiping", "Boss soon", "Gold gold gold",
                                             "Hello heroes", "So many coins", "Where is the cake?"};
        // Written as JSON text, so that the words go through the same reading as a reply. The
        // seven texts are used twice for fourteen entries, and mcolor runs through 10, 11, 12 and
        // 13. The comma stands before each entry but the first, so none is left at the end.
        std::string reply = "{\"barrage\":[";
        for (int i = 0; i < 14; ++i)
            reply += std::string(i ? "," : "") + "{\"memo\":\"" + kWords[i % 7] + "\",\"mcolor\":" +
                     std::to_string(10 + i % 4) + "}";
        play->barrage->updateBarrageData(reply + "]}");
        play->barrage->playBarrageText();
    } else if (what == "ascension") {
        // Souls to gain and a relic item in the bag to salvage, so that every line shows.
        Engine& engine = *play->engine;
        if (engine.getAscends() == 0) engine.addAscend(12);
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        // Stops as soon as the bag holds an item. The limit of five tries keeps the loop from
        // running on if the new items don't end up in the bag.
        for (int n = 0; n < 5 && relics->getUnEquipCount() == 0; ++n) relics->addRelicItem(150, 150, false, true);
        // The scene takes over the engine's new numbers before the popup opens over it.
        play->UpdateGameInfosFromEngineData();
        play->popups().open(PopupRequest::of(PopupKind::Ascension));
    } else if (what == "respec") {
        play->popups().open(PopupRequest::of(PopupKind::AncientRespec));
    } else if (what == "treasure-box") {
        // One pending gild of the first milestone when none is pending.
        Engine& engine = *play->engine;
        if (engine.getTreasureGildedInfos() == 0) engine.addTreasureGildedCount(1, 100);
        play->popups().open(PopupRequest::of(PopupKind::TreasureBox));
    } else if (what == "new-hero" || what == "diamond-wait") {
        // The box hero's call; with diamonds enough the buy is pressed and the
        // busy overlay waits for the server's answer.
        play->callHeroIndex = 999;
        // create gets only the scene, so callHeroIndex has to be set before this call.
        CallNewHeroLayer* popup = CallNewHeroLayer::create(play);
        if (what == "diamond-wait" && popup) {
            Engine& engine = *play->engine;
            // Diamonds are raised to the price and not added to it: at a price of 500, an account
            // with 120 gets 500 and one with 800 keeps its 800. The price is asked from the
            // popup's own item, so it fits the hero being called.
            const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(popup->itemId()));
            if (engine.diamond < price) engine.diamond = price;
            popup->clickDiamondCallBack();
        }
    } else if (what == "hero-levelup") {
        // The clicking hero's detail (the longest description), its three
        // buy buttons affordable.
        play->UpdateTotalGold(bigNumbers::big(1e9));
        play->infoPopupIndex = 1;
        LevelupPopLayer::open(play, nullptr);
    } else if (what == "settings") {
        // With the redeem-code button.
        if (play->engine->loginStatus.size() < 3) play->engine->loginStatus = "101";
        play->popups().open(PopupRequest::of(PopupKind::Settings));
    } else if (what == "exchange") {
        play->popups().open(PopupRequest::of(PopupKind::ExChange));
        // back() needs a list that is not empty, so isOpen is asked first. If the popup didn't
        // open, the cast gets null and the text is left out.
        if (auto* exchange = dynamic_cast<ExChangeLayer*>(play->popups().isOpen(PopupKind::ExChange)
                                                              ? PopupFrame::openOn(play).back()
                                                              : nullptr))
            exchange->getEntry()->setText("WELCOME-2025");
    } else if (what == "store" || what == "store-souls") {
        // Souls to buy and a running cool-down, so that every row can be bought.
        if (play->engine->getAscends() == 0) play->engine->addAscend(40);
        if (play->specialFuncLayer) play->specialFuncLayer->skillTimers[0].remaining = 600;
        play->openStore();
        // openStore hands back no popup, so the store is looked for among the open ones by its
        // type. For plain "store" the loop changes nothing.
        for (PopupFrame* popup : PopupFrame::openOn(play)) {
            auto* store = dynamic_cast<StoreLayer*>(popup);
            if (!store || what != "store-souls") continue;
            const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(2));
            if (play->engine->diamond < price) play->engine->diamond = price;
            store->pressRow(StoreLayer::kSoulTag);
        }
    } else if (what == "review") {
        play->popups().open(PopupRequest::of(PopupKind::Review));
    } else if (what == "notice") {
        std::string notice = "Servers rest from 3 to 4 tonight for an update.\n";
        // Twelve more lines make the notice a long one.
        for (int line = 1; line <= 12; ++line) notice += "- Change " + std::to_string(line) + " of the new version.\n";
        CurrentLanguage::getInstance()->setServerNoticeStr(notice);
        play->PopUpServerNotice();
    } else if (what == "offline") {
        play->GetOfflineDiamond(25);
        // An account that earns nothing would give a popup without gold, so a fixed amount takes
        // its place when the earned one is not positive.
        const clickerNum earned = play->engine->getInAppGold(3725);
        play->GetOfflineGold(bigNumbers::positive(earned) ? earned : bigNumbers::big(1234567), 3725);
    } else if (what == "reminder") {
        play->popups().open(PopupRequest::diamondReminder(36, 1));
    } else if (what == "rewards") {
        play->rewardLayerCreate();
        // The reward layer has to be created before it can take its title and then its rows. The
        // pairs below are a kind and an amount, added in the order in which they stand.
        play->rewardLayerSetTitle(vg::formatText(gamestyle::text("Engine_cpp_71"), "the Swipequest team") +
                                  "\nThank you for playing!");
        const std::pair<int, int> rows[] = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
        for (const auto& [kind, amount] : rows) play->rewardLayerAddReward(kind, amount);
    } else if (what == "ranking") {
        // A sample reply from zone 50 on, so that the rows show.
        Engine& engine = *play->engine;
        if (engine.nickName.empty()) engine.nickName = "Swiper";
        if (engine.highestZone < 60) engine.highestZone = 60;
        const char* const names[] = {"Ace", "Blade", "Cleo", "Dax", "Echo", "Finn", "Gale", "Hiro", "Ivy", "Jun"};
        const char* const countries[] = {"USA", "CHN", "JPN", "KOR", "FRA", "GER", "???", "", "RUS", "ITA"};
        // Ten players, with the fourth marked as the owner. The zones fall by 37 from row to row,
        // from 480 down to 147, so the order fits the ranks. The countries include an unknown code
        // and an empty one, so that rows without a usable country are shown as well.
        std::string reply = R"({"errorcode":"0","group":"Gold","result":[)";
        for (int i = 0; i < 10; ++i)
            reply += std::string(i ? "," : "") + R"({"type":")" + (i == 3 ? "owner" : "other") + R"(","rank":")" +
                     std::to_string(i + 1) + R"(","nickname":")" + names[i] + R"(","country":")" + countries[i] +
                     R"(","highestzone":")" + std::to_string(480 - 37 * i) + R"("})";
        // The reply goes to the engine before the layer opens, so that the rows are there when it
        // does.
        engine.getRankData(reply + R"(],"resultme":[]})", "Success");
        play->openRankingLayer();
    } else if (what == "share") {
        play->popups().open(PopupRequest::of(PopupKind::Share));
    } else if (what == "share-sheet") {
        PopupRequest sheet = PopupRequest::of(PopupKind::ShareMessage);
        sheet.number = 101;
        play->popups().open(std::move(sheet));
    } else if (what == "wechat") {
        play->popups().open(PopupRequest::of(PopupKind::Wechat));
    } else if (what == "messages") {
        // Both lists filled as the server fills them, in the four colours.
        static const char* const kLines[] = {"Who else is past zone 100?", "Boss at 45 is tough", "\u4f60\u597d\uff01",
                                             "Gold gold gold", "Ascend early, ascend often", "Looking for tips"};
        // The ids fall within each list, from 100 to 89 and from 50 to 45, so no id appears twice
        // or in both lists. The long list uses its six texts twice.
        std::string big, small;
        for (int i = 0; i < 12; ++i)
            big += std::string(i ? "," : "") + "{\"mid\":" + std::to_string(100 - i) + ",\"name\":\"Hero" +
                   std::to_string(i + 1) + "\",\"memo\":\"" + kLines[i % 6] + "\",\"mcolor\":" + std::to_string(10 + i % 4) + "}";
        for (int i = 0; i < 6; ++i)
            small += std::string(i ? "," : "") + "{\"mid\":" + std::to_string(50 - i) + ",\"name\":\"Shh" +
                     std::to_string(i) + "\",\"memo\":\"psst " + std::to_string(i) + "\",\"mcolor\":" + std::to_string(10 + i % 4) + "}";
        // One reply carries both lists, and it is read before the message layer opens.
        play->engine->getMessageData("{\"errorcode\":0,\"dzb\":[" + big + "],\"xdxx\":[" + small + "]}");
        play->openMessageLayer();
    } else if (what == "composer" || what == "barrage-composer" || what == "barrage-confirm") {
        const bool barrage = what != "composer";
        // The popup opened last is at the back of the list, so the lookup on the next line has to
        // follow directly. If something else is there, the cast gives null and the step fails.
        play->popups().open(PopupRequest::composer(barrage ? 3 : 1));
        auto* composer = dynamic_cast<PopUpSendMsgLayer*>(PopupFrame::openOn(play).back());
        if (!composer) return false;
        composer->getEntry()->open();
        // The text goes to the entry by way of the input dispatcher, as typed text would, so the
        // entry has to be open before this call and is closed after it.
        vg::IMEDispatcher::getInstance().dispatchInsertText(barrage ? "Zone five!" : "Hello heroes of the big board");
        composer->getEntry()->close();
        composer->pickColour(barrage ? 13 : 12);
        if (what == "barrage-confirm") composer->send();
    } else if (what == "close-top") {
        play->popups().closeTop();
    } else if (what == "close-popups") {
        // closeTop does the work in the loop's condition, and the loop ends when it answers false.
        // The limit of 20 holds even if a popup refuses to go or closing one opens another.
        for (int n = 0; n < 20 && play->popups().closeTop(); ++n) {
        }
    } else if (what == "upgrade-info" || what == "ascension-info" || what == "skill-info" ||
               what == "achievement-info" || what == "ancients-bonus") {
        const bool upgrade = what == "upgrade-info" || what == "ascension-info";
        // The same Info popup serves all of these. Which one it shows depends on this kind and the
        // index below, so both are set before it opens.
        play->infoPopupKind = upgrade ? 0 : what == "skill-info" ? 6 : what == "achievement-info" ? 1 : 7;
        play->infoPopupIndex = what == "skill-info" ? 5 : 0;
        // The ascension upgrade: the one with the most lines.
        for (int index = 0; what == "ascension-info" && play->engine->getUpgradeInfoByIndex(index); ++index) {
            // The loop goes on after a match, so the last ascension upgrade in the table is the
            // one shown. It ends when the engine has no upgrade for the next index.
            if (Engine::getAsecensionState(recordAccess::intOf(play->engine->getUpgradeInfoByIndex(index), "id")))
                play->infoPopupIndex = index;
        }
        play->popups().open(PopupRequest::of(PopupKind::Info));
    } else if (what == "ancients" || what == "summon" || what == "summon-detail") {
        // Souls to spend, one ancient summoned, the ancients page shown.
        Engine& engine = *play->engine;
        // Adds 200 to what is there, so 150 souls become 350. This comes before the ancient is
        // accepted below.
        if (engine.getHeroSouls() < 200) engine.addHerosoul(200);
        if (engine.getAncientInfos()->count() == 0) {
            // Only an account without ancients takes the first one on offer, so showing the page
            // again doesn't summon another. An empty offer is passed over.
            const vg::Dictionary* offer = recordAccess::dictAt(engine.getAncientCellData(false), 0);
            if (offer) engine.setAcceptAncient(recordAccess::intOf(offer, "id"));
        }
        play->UpdateGameInfosFromEngineData();
        play->leftPanel->checkIsOpenAncient();
        play->forceOpenAncinetLayer();
        // A guide that is open by now would lie over the page, so it is closed before anything
        // else opens.
        play->popups().close(PopupKind::Guide);
        if (what != "ancients") play->popups().open(PopupRequest::of(PopupKind::AncientSummon));
        if (what == "summon-detail")
            if (auto* select = dynamic_cast<SelectAncientLayer*>(PopupFrame::openOn(play).back()))
                select->ancientButtonsCallback(select->offerButtons().front());
    } else if (what == "card-book") {
        // Some cards owned a few times each, the help page seen.
        vg::Array* cards = play->engine->getMonsterCardInfo();
        // Every third card gets a count between 1 and 16: card 0 gets 1, card 3 gets 4, card 15
        // gets 16 and card 18 gets 3 again. The cards between keep what they had.
        for (long i = 0; cards && i < static_cast<long>(cards->count()); i += 3)
            recordAccess::setNumber(recordAccess::dictAt(cards, i), "cardNumber", 1 + i % 16);
        // Set before the book opens, so that the explanation counts as already seen and the cards
        // themselves show.
        vg::UserDefault::getInstance().setBoolForKey(MonsterCardLayer::kExplainedKey, true);
        play->popups().open(PopupRequest::of(PopupKind::CardBook));
    } else if (what == "relic-info" || what == "relic-bag-info") {
        // Bought items (the richest), the first equipped or the last in the bag shown.
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        // Tops the items up to six, equipped and in the bag together, with at most six tries. An
        // account that has six or more gets none.
        for (int n = 0; n < 6 && relics->getEquipCount() + relics->getUnEquipCount() < 6; ++n)
            relics->addRelicItem(150, 150, true, true);
        const bool equipped = what == "relic-info";
        // The index counts within the list named by the second argument, so a bag of two items
        // gives index 1 for its last.
        relics->setSelection(equipped ? 0 : relics->getUnEquipCount() - 1, equipped);
        relics->setSelectFromPopup(false);
        play->infoPopupKind = PopupLayer::kRelicItem;
        play->popups().open(PopupRequest::of(PopupKind::Info));
    } else if (what == "ancient-info") {
        // The ancient with the thousand-level button, a few souls short of it.
        Engine& engine = *play->engine;
        // Edits the ancient's record in the full table directly, without summoning it. Level and
        // costs are fixed here, so the popup looks the same whatever the account held before.
        for (const auto& item : engine.ancientTable->items()) {
            vg::Dictionary* ancient = recordAccess::asDict(item.get());
            if (recordAccess::intOf(ancient, "id") != PopupLayer::kThousandLevelsAncient) continue;
            recordAccess::setFlag(ancient, "owned", true);
            recordAccess::setNumber(ancient, "level", 12);
            recordAccess::setNumber(ancient, "nextCost", 1);
            recordAccess::setNumber(ancient, "next100Cost", 100);
        }
        // Tops up to 640 souls exactly: an account with 500 gets 140 more. One that already has
        // more keeps it.
        if (engine.getHeroSouls() < 640) engine.addHerosoul(640 - engine.getHeroSouls());
        play->UpdateGameInfosFromEngineData();
        // The popup's index is a place among the owned ancients, not in the full table. The list
        // is therefore fetched after the owned flag is set, and its rows are searched for the id.
        vg::RefPtr<vg::Array> owned = engine.getAncientInfos();
        for (long row = 0; row < static_cast<long>(owned->count()); ++row)
            if (recordAccess::intOf(recordAccess::dictAt(owned.get(), row), "id") == PopupLayer::kThousandLevelsAncient)
                play->infoPopupIndex = static_cast<int>(row);
        play->infoPopupKind = PopupLayer::kAncient;
        play->popups().open(PopupRequest::of(PopupKind::Info));
    } else if (what == "achievements") {
        // A few owned, so that the grid shows both looks.
        vg::Array* all = play->engine->getAchievementInfos();
        // Marks places 0, 2, 4, 6 and 8, so owned and missing ones alternate at the top of the
        // grid. A shorter list just gets fewer.
        for (long i = 0; all && i < static_cast<long>(all->count()) && i < 9; i += 2)
            recordAccess::setFlag(recordAccess::dictAt(all, i), "owned", true);
        if (vg::MenuItemImage* tab = play->leftPanel->tabButton(1)) tab->activate();
    } else if (what == "relics") {
        // Four items equipped, five in the bag and points for an exchange; the relic page shown.
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        while (relics->getEquipCount() + relics->getUnEquipCount() < 9) relics->addRelicItem(150, 150, true, true);
        if (bigNumbers::isZero(relics->getSalvagePoints())) relics->deductSalvagePoints(3000);
        if (vg::MenuItemImage* tab = play->leftPanel->tabButton(2)) tab->activate();
    } else if (what.rfind("task", 0) == 0) {
        // The test above only looks at how the name begins, so it takes "tasks" and the four
        // dialogs together. No earlier branch handles a name that begins this way.
        return showTasks(*play, what);
    } else if (what == "guide") {
        vg::MenuItemImage* tab = play->leftPanel->tabButton(3);
        // The guide is given the tab's corner in world coordinates, as the tab's own position
        // counts from its parent.
        play->openGuide(tab, tab->convertToWorldSpace(vg::Vec2(0, 0)), false);
    } else if (what == "hero-guide") {
        // The tutorial's first stage: the first hero affordable; its tick opens the spotlight.
        play->engine->setCurrenStep(1 - play->engine->getCurrenStep());
        play->UpdateTotalGold(bigNumbers::big(5));
    } else if (what == "help") {
        play->popups().open(PopupRequest::of(PopupKind::Help));
    } else if (what == "diamond-shop") {
        play->OpenStroeDiamond();
    } else if (what == "ancient-pack") {
        play->popups().open(PopupRequest::of(PopupKind::AncientPack));
    } else if (what == "gilded" || what == "gild-move") {
        // A few gilded heroes, so that both looks of the grid show.
        Engine& engine = *play->engine;
        vg::Array* heroes = engine.getGildedInfos();
        // Looks at rows 1, 3 and 5 and skips heroes that are gilded already, so showing this twice
        // doesn't gild them again. Row 1 is also the one that the move dialog below is opened for.
        for (long row = 1; heroes && row < static_cast<long>(heroes->count()) && row <= 5; row += 2)
            if (recordAccess::intOf(recordAccess::dictAt(heroes, row), "gilded") == 0)
                engine.setRandGilded(recordAccess::intOf(recordAccess::dictAt(heroes, row), "id"), 2);
        play->UpdateGameInfosFromEngineData();
        play->popups().open(PopupRequest::of(PopupKind::Gilded));
        if (what == "gild-move")
            if (auto* gilded = dynamic_cast<GildedLayer*>(PopupFrame::openOn(play).back())) gilded->openMove(1);
    } else if (what == "alert") {
        AlertLayer::show(play, gamestyle::text("ResetLayer_cpp_5"));
    } else if (what == "confirm") {
        ConfirmDialog::Options options;
        options.message = gamestyle::text("ExitGameLayer_cpp_1");
        options.confirmCaption = gamestyle::text("ExitGameLayer_cpp_2");
        options.cancelCaption = gamestyle::text("ExitGameLayer_cpp_3");
        ConfirmDialog::open(PopupHost::of(play), std::move(options));
    } else {
        // Only "intro" comes this far, because parse lets no other name through. A new name in
        // kMoments needs a branch above this one, or it plays the intro.
        play->GameStartAction();
    }
    return true;
}

// A player's spending: every affordable upgrade, then hero levels, newest
// hero first (the newest gives the most damage for its gold). Heroes that
// must be called first are left alone.
void buyWhatIsAffordable(GamePlay& play) {
    Engine& engine = *play.engine;
    bool bought = false;
    // Each round buys one thing at most and then starts over, because a purchase changes the gold
    // and may change what is enabled. The search is in order of preference, so an upgrade wins
    // over a level whenever one can be bought. The limit of 200 ends the loop even if the gold
    // would last longer.
    for (int round = 0; round < 200; ++round) {
        bool any = false;
        vg::Array* heroes = engine.getHeroInfos();
        const long count = heroes ? static_cast<long>(heroes->count()) : 0;
        for (long i = 0; i < count && !any; ++i) {
            vg::Array* upgrades = recordAccess::asArray(recordAccess::valueOf(recordAccess::dictAt(heroes, i), "upgrades"));
            for (std::size_t u = 0; upgrades && u < upgrades->count() && !any; ++u) {
                // A hero's record holds only the indexes of its upgrades; the flags are in the
                // engine's own upgrade record.
                const int index = recordAccess::intOfValue(upgrades->objectAtIndex(u));
                vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index);
                // A refused purchase leaves any false, and the search goes on with the next
                // upgrade.
                if (recordAccess::flagOf(upgrade, "enabled") && !recordAccess::flagOf(upgrade, "owned"))
                    any = engine.setUpgradeLevelUp(index);
            }
        }
        for (long i = count - 1; i >= 0 && !any; --i) {
            vg::Dictionary* hero = recordAccess::dictAt(heroes, i);
            const int id = recordAccess::intOf(hero, "id");
            if (id == 999 || id == 28 || !recordAccess::flagOf(hero, "enabled")) continue;
            // A result above zero counts as a level bought and ends the round. Otherwise the next
            // older hero gets its turn.
            any = engine.setHeroLevelUp(id, 0) > 0;
        }
        if (!any) break;
        bought = true;
    }
    // Without a purchase the scene is left as it is. After one or many, it is refreshed just once,
    // with no single hero named as the changed one.
    if (!bought) return;
    play.changedHeroIndex = -1;
    play.RefreshAfterModelChange();
}

// Swipes back and forth across the monster (ten hits a second), buys what
// it can twice a second and goes on to the newest zone, until the zone is
// reached or the game time runs out.
bool playToZone(int zone, double seconds) {
    // The half rounds to the nearest frame, so that a quotient just below a whole number doesn't
    // lose one: 59.9999 still gives 60.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    vg::Director& director = vg::Director::getInstance();
    // True from the moment a touch begins until it ends. It decides whether the next touch is a
    // beginning or a move, and whether a finger has to be lifted before leaving.
    bool down = false;
    int stroke = 0;
    for (int i = 0; i < frames && !director.isEnded(); ++i) {
        GamePlay* play = battleScene();
        if (!play) return false;
        if (play->currentZone >= zone) {
            // The finger is lifted and one more frame runs, so the script's next step doesn't
            // start in the middle of a swipe.
            if (down) director.getEventDispatcher().dispatchTouch(vg::InputEventType::TouchEnded, 0, play->hitBox().origin);
            frame();
            return true;
        }
        // A popup over the scene goes first, as a player would close it.
        if (!play->popups().openPopups().empty()) {
            // The swipe is broken off, and the stroke starts again at its beginning once the
            // popups are gone. One popup closes per frame, and these frames count towards the time
            // allowed.
            if (down) director.getEventDispatcher().dispatchTouch(vg::InputEventType::TouchEnded, 0, vg::Vec2(0, 0));
            down = false;
            stroke = 0;
            play->popups().closeTop();
            frame();
            continue;
        }
        const vg::Rect box = play->hitBox();
        const float middle = box.origin.y + 0.5f * box.size.height;
        // Six frames of 12 points each way: a 60-point stroke, then a reversal.
        const float along = static_cast<float>(stroke < 6 ? stroke : 12 - stroke) / 6.0f;
        // The stroke starts at three tenths of the hit box's width. For a box at x = 100 and 300
        // wide, the finger goes from 190 to 262 and back again, at middle height.
        const vg::Vec2 at(box.origin.x + 0.3f * box.size.width + along * 72.0f, middle);
        director.getEventDispatcher().dispatchTouch(down ? vg::InputEventType::TouchMoved : vg::InputEventType::TouchBegan, 0, at);
        down = true;
        stroke = (stroke + 1) % 12;
        // Frames 0, 30, 60 and so on. Buying comes first; then the scene goes to the last level,
        // but only when a newer zone than the current one is unlocked.
        if (i % 30 == 0) {
            buyWhatIsAffordable(*play);
            if (play->currentZone < play->unlockedZoneCount && play->levelLayer) play->levelLayer->GoToLastLevel();
        }
        frame();
    }
    // The time is up or the game has ended, so a finger that is still down is lifted here.
    if (down) director.getEventDispatcher().dispatchTouch(vg::InputEventType::TouchEnded, 0, vg::Vec2(0, 0));
    return false;
}

// A picture of the scene at this moment. Steps that follow a frame need a new one.
vg::SceneDump dumpNow() { return vg::SceneDump::of(vg::Director::getInstance().getRunningScene()); }

// The result points to a record of the dump, so the dump has to outlive it; callers keep theirs in
// a variable for that reason. Null means that the text is missing or that no node with it is
// visible.
const vg::NodeRecord* visibleWithText(const vg::SceneDump& dump, const std::string& part) {
    const vg::NodeRecord* found = nullptr;
    for (const vg::NodeRecord* record : dump.findAllWithText(part)) {
        if (record->visible) found = record;  // the top-most one is drawn last
    }
    return found;
}

// Scripts have one finger, so the touch id is always 0.
void touch(vg::InputEventType type, vg::Vec2 point) {
    vg::Director::getInstance().getEventDispatcher().dispatchTouch(type, 0, point);
}

// The frame between the two events lets the game see the finger down before it goes up. The second
// frame lets it act on the tap before the next step.
void tapAt(vg::Vec2 point) {
    touch(vg::InputEventType::TouchBegan, point);
    frame();
    touch(vg::InputEventType::TouchEnded, point);
    frame();
}

// A rectangle at (100, 40) that is 60 wide and 20 high gives (130, 50).
vg::Vec2 centreOf(const vg::Rect& rect) {
    return vg::Vec2(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
}

}  // namespace

// Checks the whole script before any of it is played. On the first bad line it sets error and
// returns nothing, even if the lines before it were good. A text of only blank lines and #
// comments gives a script without steps, which run completes at once.
std::optional<GameScript> GameScript::parse(const std::string& text, std::string& error) {
    GameScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and comments are skipped, so the numbers in messages agree
        // with those in an editor.
        ++number;
        const auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        // Steps may be indented. The loop below also takes off spaces and the carriage return at
        // the end, so a file with Windows line ends reads the same.
        line = line.substr(start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        Step step;
        step.line = number;
        const auto space = line.find(' ');
        step.verb = line.substr(0, space);
        // Only the one space after the verb is dropped; further spaces belong to the text. "type
        // hi" with two spaces types a space and then "hi".
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        // Reads the given count of numbers from rest and puts what follows into tail. "until 5
        // Start game" gives 5 and "Start game", while the third number of "tap 10 20 30" ends up
        // in tail and makes the step bad. On failure, some numbers may already be in the step,
        // which is then thrown away.
        auto numbers = [&](std::size_t count, std::string& tail) {
            std::istringstream in(rest);
            for (std::size_t i = 0; i < count; ++i) {
                double value = 0;
                if (!(in >> value)) return false;
                step.numbers.push_back(value);
            }
            std::getline(in >> std::ws, tail);
            return true;
        };
        std::string tail;
        bool ok = true;
        if (step.verb == "wait") {
            // The call stands first in the chain, so numbers[0] is read only when a number was
            // found. The other verbs with limits depend on the same order.
            ok = numbers(1, tail) && tail.empty() && step.numbers[0] >= 0 && step.numbers[0] <= 3600;
        } else if (step.verb == "until") {
            ok = numbers(1, tail) && !tail.empty() && step.numbers[0] > 0 && step.numbers[0] <= 600;
            step.text = tail;
        } else if (step.verb == "tap") {
            ok = numbers(2, tail) && tail.empty();
        } else if (step.verb == "play-to-zone") {
            ok = numbers(2, tail) && tail.empty() && step.numbers[0] >= 1 && step.numbers[1] > 0 &&
                 step.numbers[1] <= 3600;
        } else if (step.verb == "swipe") {
            ok = numbers(4, tail) && tail.empty();
        } else if (step.verb == "touch-down" || step.verb == "touch-move" || step.verb == "touch-up") {
            ok = numbers(2, tail) && tail.empty();
        } else if (step.verb == "tap-field") {
            ok = numbers(1, tail) && tail.empty();
        } else if (step.verb == "tap-text" || step.verb == "type" || step.verb == "screenshot") {
            // The text is taken whole, spaces included, so captions and file names need no quotes.
            step.text = rest;
            ok = !rest.empty();
        } else if (step.verb == "key") {
            step.text = rest;
            ok = rest == "back" || rest == "backspace" || rest == "enter";
        } else if (step.verb == "show") {
            step.text = rest;
            // Names are checked while the script is read, so a misspelt one stops it before the
            // game starts.
            static const char* const kMoments[] = {
                "card-drop",    "red-bag",      "barrage",      "intro",         "ascension",      "respec",
                "alert",        "treasure-box", "confirm",      "new-hero",      "diamond-wait",   "hero-levelup",
                "settings",     "exchange",     "review",       "notice",        "offline",        "reminder",
                "rewards",      "close-top",    "close-popups", "upgrade-info",  "skill-info",     "achievement-info",
                "ancients-bonus", "ancients",   "summon",       "summon-detail", "guide",          "help",
                "achievements", "card-book",    "relic-info",   "relic-bag-info", "ancient-info",
                "ranking",      "share",        "share-sheet",  "wechat",         "relics",
                "diamond-shop", "ancient-pack", "gilded",       "gild-move",
                "messages",     "composer",     "barrage-composer", "barrage-confirm",
                "tasks",        "task-offer",   "task-running", "task-dismiss",     "task-hire",
                "ascension-info", "hero-guide",   "store",        "store-souls"};
            ok = std::find(std::begin(kMoments), std::end(kMoments), rest) != std::end(kMoments);
        } else if (step.verb == "background" || step.verb == "foreground" || step.verb == "dump") {
            ok = rest.empty();
        } else {
            error = "line " + std::to_string(number) + ": unknown step \"" + step.verb + "\"";
            return std::nullopt;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": bad arguments for \"" + step.verb + "\"";
            return std::nullopt;
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

// Reads the whole file into memory before parsing. An unreadable file is reported by its path, a
// bad line by its number. An empty file gives a script without steps.
std::optional<GameScript> GameScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

// Can be asked before the script runs, so that a backend able to draw is chosen in time.
bool GameScript::takesScreenshots() const {
    for (const Step& step : steps_) {
        if (step.verb == "screenshot") return true;
    }
    return false;
}

// Stops at the first step that fails, with its line number at the front of error; the steps before
// it have had their effect. When all succeed, error is left untouched.
bool GameScript::run(const Hooks& hooks, std::string& error) const {
    vg::Director& director = vg::Director::getInstance();
    for (const Step& step : steps_) {
        const std::string where = "line " + std::to_string(step.line) + ": ";
        // Tested before each step, so a step that ends the game has to be the last. Any step after
        // it fails, even one that would only print.
        if (director.isEnded()) {
            error = where + "the game has ended";
            return false;
        }
        if (step.verb == "wait") {
            // Rounded to whole frames: 0.03 seconds are 1.8 frames and give 2, while 0.001 seconds
            // give none.
            const int frames = static_cast<int>(step.numbers[0] / kFrame + 0.5);
            for (int i = 0; i < frames && !director.isEnded(); ++i) frame();
        } else if (step.verb == "until") {
            // Real time passes too, so that server answers can arrive.
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(static_cast<long>(step.numbers[0] * 1000));
            bool seen = false;
            // The limit is real time, but each pass moves the game on by one sixtieth of a second.
            // Game time can therefore run ahead of the clock here or fall behind it.
            while (!seen && std::chrono::steady_clock::now() < deadline && !director.isEnded()) {
                frame();
                // Text is not accepted while one scene changes into another, so that a tap in the
                // next step meets a scene that has settled.
                seen = !director.isInTransition() && visibleWithText(dumpNow(), step.text) != nullptr;
                // A short rest leaves time for other threads and keeps the loop from taking a
                // whole processor.
                if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            if (!seen) {
                error = where + "no \"" + step.text + "\" on screen in time";
                return false;
            }
        } else if (step.verb == "tap") {
            tapAt(vg::Vec2(static_cast<float>(step.numbers[0]), static_cast<float>(step.numbers[1])));
        } else if (step.verb == "play-to-zone") {
            if (!playToZone(static_cast<int>(step.numbers[0]), step.numbers[1])) {
                error = where + "zone " + std::to_string(static_cast<int>(step.numbers[0])) + " not reached in time";
                return false;
            }
        } else if (step.verb == "tap-text") {
            // Kept in a variable because record points into it. Nothing waits for the text here; a
            // script that needs to wait puts an until step first.
            const vg::SceneDump dump = dumpNow();
            const vg::NodeRecord* record = visibleWithText(dump, step.text);
            if (!record) {
                error = where + "no \"" + step.text + "\" on screen";
                return false;
            }
            tapAt(centreOf(record->worldRect));
        } else if (step.verb == "tap-field") {
            const vg::SceneDump dump = dumpNow();
            const vg::NodeRecord* field = nullptr;
            for (const vg::NodeRecord& record : dump.records()) {
                // The search goes on after a match, so the last field with this tag wins, as with
                // texts.
                if (record.kind == "vg::TextField" && record.tag == static_cast<int>(step.numbers[0])) field = &record;
            }
            if (!field) {
                error = where + "no text field " + std::to_string(static_cast<int>(step.numbers[0]));
                return false;
            }
            // Where the field is anchored: its left end, which an empty field has too.
            const auto* node = field->node;
            // A node's position counts from its parent, so the parent has to turn it into world
            // coordinates. No frame runs between the dump and this line, so the node is still the
            // one that was found.
            tapAt(node->getParent()->convertToWorldSpace(node->getPosition()));
        } else if (step.verb == "swipe") {
            const vg::Vec2 from(static_cast<float>(step.numbers[0]), static_cast<float>(step.numbers[1]));
            const vg::Vec2 to(static_cast<float>(step.numbers[2]), static_cast<float>(step.numbers[3]));
            touch(vg::InputEventType::TouchBegan, from);
            frame();
            for (int i = 1; i <= 10; ++i) {
                // Ten equal moves, one per frame. From x = 100 to x = 300 the finger stops at 120,
                // 140 and so on, and the tenth move lands on the end point before the finger is
                // lifted there.
                touch(vg::InputEventType::TouchMoved, from + (to - from) * (static_cast<float>(i) / 10.0f));
                frame();
            }
            touch(vg::InputEventType::TouchEnded, to);
            frame();
        } else if (step.verb == "touch-down" || step.verb == "touch-move" || step.verb == "touch-up") {
            // One finger held across steps (a drag caught mid-way).
            const vg::Vec2 at(static_cast<float>(step.numbers[0]), static_cast<float>(step.numbers[1]));
            touch(step.verb == "touch-down"   ? vg::InputEventType::TouchBegan
                  : step.verb == "touch-move" ? vg::InputEventType::TouchMoved
                                              : vg::InputEventType::TouchEnded,
                  at);
            frame();
        } else if (step.verb == "type") {
            // One character at a time, as a keyboard types.
            std::size_t at = 0;
            // next moves at past one character, so a Chinese character of three bytes goes in as
            // one piece and is never split. If at doesn't move, the break below keeps the loop
            // from running forever. The whole text goes in before a single frame is drawn.
            while (at < step.text.size()) {
                const std::size_t start = at;
                vg::Utf8::next(step.text, at);
                if (at == start) break;
                vg::IMEDispatcher::getInstance().dispatchInsertText(step.text.substr(start, at - start));
            }
            frame();
        } else if (step.verb == "key") {
            // Enter is sent as a line break in the text. Backspace deletes from the text while the
            // keyboard is shown and is an ordinary key otherwise. Back is a key in either case.
            if (step.text == "enter") {
                vg::IMEDispatcher::getInstance().dispatchInsertText("\n");
            } else if (step.text == "backspace" && vg::IMEDispatcher::getInstance().isKeyboardShown()) {
                vg::IMEDispatcher::getInstance().dispatchDeleteBackward();
            } else {
                const vg::KeyCode key = step.text == "back" ? vg::KeyCode::Back : vg::KeyCode::Backspace;
                director.getEventDispatcher().dispatchKey(vg::InputEventType::KeyPressed, key);
                director.getEventDispatcher().dispatchKey(vg::InputEventType::KeyReleased, key);
            }
            frame();
        } else if (step.verb == "background") {
            // A missing hook is passed over here and for foreground and dump, and the step still
            // succeeds.
            if (hooks.background) hooks.background();
            frame();
        } else if (step.verb == "foreground") {
            if (hooks.foreground) hooks.foreground();
            frame();
        } else if (step.verb == "screenshot") {
            // Unlike the other hooks, a missing one is a failure, because the script counts on the
            // file being there. No frame runs, so the picture shows the state that the last step
            // left.
            if (!hooks.screenshot || !hooks.screenshot(step.text)) {
                error = where + "the screenshot " + step.text + " was not written";
                return false;
            }
        } else if (step.verb == "dump") {
            if (hooks.print) hooks.print(dumpNow().toText());
        } else if (step.verb == "show") {
            if (!showOnBattle(step.text)) {
                error = where + "no battle scene to show " + step.text + " on";
                return false;
            }
            // Gives what was just opened one frame before the next step looks for it or takes its
            // picture.
            frame();
        }
    }
    return true;
}
