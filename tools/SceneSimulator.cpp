#include "tools/SceneSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "battle/GamePlay.h"
#include "battle/LevelLayer.h"
#include "battle/SpecialFuncLayer.h"
#include "model/FileOperation.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/kit/PopupFrame.h"
#include "panels/GuideLayer.h"
#include "panels/PopupLayer.h"
#include "panels/kit/StandInPopup.h"
#include "panels/LeftPanelLayer.h"
#include "panels/AncientLayer.h"
#include "panels/PanelAncientLayer.h"
#include "panels/PanelHeroLayer.h"
#include "panels/SelectAncientLayer.h"
#include "panels/ResetLayer.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/input/InputEvent.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Random.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "platform/widgets/TableView.h"
#include "platform/base/Dictionary.h"
#include "platform/base/String.h"
#include "services/screens/GameApplication.h"
#include "services/screens/GameBattleServices.h"
#include "panels/kit/ProgressLayer.h"
#include "tools/MainThreadPump.h"
#include "tools/SimServerLink.h"

using namespace bigNumbers;
using namespace recordAccess;

namespace {

// The info popup's buttons.
constexpr int kPopupActionTag = PopupLayer::kBuyTag;
constexpr int kPopupCloseTag = PopupLayer::kCloseTag;

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// In the running scene (a row's button whose cell went is not).
bool onScreen(const vg::Node* node) {
    if (!node->isVisibleInTree()) return false;
    while (node->getParent()) node = node->getParent();
    return node == vg::Director::getInstance().getRunningScene();
}

vg::Vec2 centreOf(const vg::Node* node) {
    const vg::Rect box = node->getWorldBoundingBox();
    return vg::Vec2(box.getMidX(), box.getMidY());
}

// Where the guide's hole shows (its target may have been rebuilt since).
vg::Vec2 guideHoleCentre(const GuideLayer& guide) {
    const vg::Rect& hole = guide.getHole();
    return vg::Vec2(hole.getMidX(), hole.getMidY());
}

// The first menu item with that tag under the node, depth first.
vg::MenuItem* menuItemUnder(vg::Node* node, int tag) {
    if (auto* item = dynamic_cast<vg::MenuItem*>(node); item && item->getTag() == tag && item->isVisibleInTree()) {
        return item;
    }
    for (const auto& child : node->getChildren()) {
        if (vg::MenuItem* found = menuItemUnder(child.get(), tag)) return found;
    }
    return nullptr;
}

// The popup dimmers hung on the scene, newest last.
std::vector<vg::Node*> popupDimmers(GamePlay& play) {
    std::vector<vg::Node*> dimmers;
    for (const auto& child : play.getChildren()) {
        if (dynamic_cast<vg::ColorLayer*>(child.get()) && child->getLocalZOrder() == 10) dimmers.push_back(child.get());
    }
    return dimmers;
}

// The open popup of that kind, the last one opened; null when none is.
PopupFrame* popupOfKind(GamePlay& play, PopupKind kind) {
    PopupFrame* found = nullptr;
    for (PopupFrame* popup : PopupFrame::openOn(&play))
        if (popup->kind() == kind) found = popup;
    return found;
}

// The index of the ascension upgrade in the model's upgrade table; -1 when none.
int ascensionUpgradeIndex(Engine& engine) {
    for (int index = 0; const vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index); ++index)
        if (Engine::getAsecensionState(intOf(upgrade, "id"))) return index;
    return -1;
}

// The model's level of that hero.
int heroLevel(Engine& engine, int heroId) {
    vg::Array* heroes = engine.getGildedInfos();
    for (std::size_t row = 0; heroes && row < heroes->count(); ++row) {
        const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
        if (intOf(hero, "id") == heroId) return intOf(hero, "level");
    }
    return 0;
}

// The application's services for a game without a server: its busy overlay
// waits for answers (a diamond trade's) that nothing would send.
class LocalGameServices : public GameBattleServices {
public:
    void showBusy(vg::Node*) override {}
    void hideBusy() override {}
};

}  // namespace

SceneSimulator::SceneSimulator(SceneSimulatorOptions options)
    : options_(std::move(options)), player_(options_.play.playerRules()) {
    options_.frameSeconds = std::clamp(options_.frameSeconds, 1.0 / 240.0, 0.1);
    framesPerSecond_ = std::max(1L, std::lround(1.0 / options_.frameSeconds));
    options_.frameSeconds = 1.0 / static_cast<double>(framesPerSecond_);

    vg::FileUtils& files = vg::FileUtils::getInstance();
    savedSearchPaths_ = files.getSearchPaths();
    files.setSearchPaths(GameApplication::searchPathsFor(options_.resourceRoot));
    if (!options_.play.dataDir.empty()) files.addSearchPath(options_.play.dataDir, true);
    savedWritablePath_ = files.getWritablePath();
    if (!options_.play.homeDir.empty()) {
        files.setWritablePath(options_.play.homeDir);
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
    }
    savedUserId_ = ConfigData::getInstance()->userId;
    savedServerUrl_ = ConfigData::getInstance()->getServerUrl();
    savedAutoNext_ = vg::UserDefault::getInstance().getBoolForKey("UseAutoNext", false);
    if (options_.play.seed) {
        vg::Random::setSourceForTesting(Simulator::seededSource(*options_.play.seed));
    }
    // The game's clock follows simulated time; a resumed run starts at its
    // save, so no time passes away unless asked.
    clockStart_ = realNow();
    if (options_.play.startTime) {
        clockStart_ = *options_.play.startTime;
    } else if (options_.play.resume) {
        if (const std::optional<double> savedAt = Simulator::localSaveTime(options_.play.userId)) clockStart_ = *savedAt;
        clockStart_ += static_cast<double>(std::max(0L, options_.play.awaySeconds));
    }
    setClock(0.0);
    driver_ = std::make_unique<vg::HeadlessDriver>();
    driver_->backend().setKeepDrawList(false);
}

SceneSimulator::~SceneSimulator() {
    play_ = nullptr;
    // The scene and its model go with the driver.
    driver_.reset();
    link_.reset();
    vg::AutoreleasePool::getInstance().clear();
    if (options_.play.seed) vg::Random::setSourceForTesting({});
    vg::UserDefault::getInstance().setBoolForKey("UseAutoNext", savedAutoNext_);
    vg::FileUtils& files = vg::FileUtils::getInstance();
    files.setSearchPaths(savedSearchPaths_);
    if (!options_.play.homeDir.empty()) {
        files.setWritablePath(savedWritablePath_);
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
    }
    ConfigData::getInstance()->userId = savedUserId_;
    ConfigData::getInstance()->notInBattle = true;
    if (options_.play.server) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(savedServerUrl_), "server_url");
        ConfigData::getInstance()->UpdataConfigData(0, config);
        vg::AutoreleasePool::getInstance().clear();
    }
    vg::WallClock::setSource({});
}

void SceneSimulator::setClock(double seconds) {
    const double now = clockStart_ + seconds;
    vg::WallClock::setSource([now] { return now; });
}

bool SceneSimulator::start() {
    if (started_) return error_.empty();
    started_ = true;
    CurrentLanguage::getInstance()->setLanguageType();
    ConfigData::getInstance()->notInBattle = true;
    if (options_.play.server && !Simulator::signIn(*options_.play.server, report_, error_)) return false;
    // The player has auto-next on, as the model-only run does.
    vg::UserDefault::getInstance().setBoolForKey("UseAutoNext", true);

    GamePlay::Wiring wiring;
    // The application's sounds and overlays: what stops a player stops the run.
    wiring.services = options_.play.server ? std::make_shared<GameBattleServices>()
                                           : std::make_shared<LocalGameServices>();
    wiring.panels = std::make_shared<GamePanels>();
    wiring.popups = std::make_shared<GamePopups>();
    wiring.server = Engine::ServerFactory{};
    if (options_.play.server) {
        // The game's own requests, counted on the way.
        wiring.server = [this](Engine* model) {
            link_ = std::make_shared<SimServerLink>(model);
            return std::static_pointer_cast<IGameServer>(link_);
        };
    }
    vg::Scene* scene = GamePlay::scene(std::move(wiring));
    vg::Director::getInstance().runWithScene(scene);
    driver_->step(0.0);
    play_ = scene->getChildren().empty() ? nullptr : dynamic_cast<GamePlay*>(scene->getChildren().front().get());
    if (!play_ || !play_->engine) {
        error_ = "the battle scene did not start";
        return false;
    }
    if (!(options_.play.server ? arriveFromServer() : arriveLocally())) return false;
    goldAtStart_ = play_->engine->totalGold;
    lastTotalGold_ = goldAtStart_;
    totals_.lowestGold = play_->engine->getCurrentGold();
    player_.restart(play_->unlockedZoneCount);
    autoNextSeen_ = play_->useAutoNext;
    vg::AutoreleasePool::getInstance().clear();
    return error_.empty();
}

// No game server: the model gets the server's "no game yet" answer, so it
// goes on with the local save of the account when one checks out, else
// starts a new game.
bool SceneSimulator::arriveLocally() {
    const int userId = options_.play.userId;
    const std::string id = std::to_string(userId);
    const bool saved = !FileOperation::readFile(userId).empty() || !FileOperation::readFileBackUp(userId).empty();
    if (saved && !options_.play.resume) {
        error_ = "a local save of user " + id + " is in " + vg::FileUtils::getInstance().getWritablePath() +
                 ": go on from it (resume) or play in another home";
        return false;
    }
    if (!saved && options_.play.resume) {
        error_ = "no valid local save of user " + id + " in " + vg::FileUtils::getInstance().getWritablePath();
        return false;
    }
    ConfigData::getInstance()->userId = id;
    const std::string reply = "{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"" + id + "\"}";
    play_->engine->getCheckData(reply, "NoData", 0, Engine::localCheckValue(id));
    driver_->step(0.0);
    if (!play_->engine->lastLoadError().empty()) {
        error_ = play_->engine->lastLoadError();
    } else if (!play_->hasSavedGame()) {
        error_ = "the battle scene did not build";
    } else if (options_.play.resume && play_->engine->getUserId() != userId) {
        error_ = "no valid local save of user " + id + " in " + vg::FileUtils::getInstance().getWritablePath();
    }
    return error_.empty();
}

// The saved game as the scene asked for it when it made the model.
bool SceneSimulator::arriveFromServer() {
    const double wait = options_.play.server->waitSeconds;
    const auto limit = std::chrono::milliseconds(std::lround(std::clamp(wait, 0.0, 3600.0) * 1000.0));
    if (!link_ || !simtools::pumpMainThreadUntil([this] { return link_->loadAnswered(); }, limit)) {
        error_ = "the game server did not send the saved game within " + std::to_string(limit.count() / 1000) + " s";
        return false;
    }
    driver_->step(0.0);
    // A new account's intro plays before the battle is built (touches wait
    // for it); it is not part of the time played.
    for (int frame = 0; play_->engine->newAccount && !play_->hasSavedGame() && frame < 60 * framesPerSecond_; ++frame) {
        driver_->step(options_.frameSeconds);
    }
    noteEndError();
    if (!error_.empty()) return false;
    if (!play_->engine->lastLoadError().empty()) {
        error_ = play_->engine->lastLoadError();
    } else if (!play_->hasSavedGame() || play_->engine->getUserId() <= 0) {
        error_ = "the saved game did not download (the server answered \"" + link_->loadStatus() + "\")";
    }
    if (!error_.empty()) return false;
    report_.userId = play_->engine->getUserId();
    report_.loadChoice = Simulator::loadChoiceOf(*link_, *play_->engine);
    report_.diamondsAtStart = play_->engine->getTotalDiamond();
    return true;
}

bool SceneSimulator::leave() {
    if (!started_ || !error_.empty()) return false;
    if (!link_) {
        play_->engine->saveLastData(nullptr);
        return true;
    }
    const std::string problem = Simulator::leaveServer(*play_->engine, *link_, options_.play.server->waitSeconds,
                                                       [this] { return play_->exiting; });
    noteEndError();
    if (error_.empty()) error_ = problem;
    return error_.empty();
}

bool SceneSimulator::tradeDiamond(int itemId) {
    if (!link_ || !started_ || !error_.empty()) return false;
    report_.tradeItem = itemId;
    report_.diamondsBeforeTrade = play_->engine->getTotalDiamond();
    play_->engine->tradeDiamond(Engine::GetTime(), itemId, 0.0f);
    return true;
}

void SceneSimulator::noteEndError() {
    if (error_.empty() && play_ && play_->exiting) error_ = "the game ended (a fatal conflict)";
}

long SceneSimulator::elapsedSeconds() const { return frames_ / framesPerSecond_; }

void SceneSimulator::step() {
    if (!started_ || !error_.empty()) return;
    // The hits of this frame, at their own times: one stroke each.
    const double rate = options_.play.hitsPerSecond;
    const double frameEnd = static_cast<double>(frames_ + 1) / static_cast<double>(framesPerSecond_);
    if (rate > 0.0) {
        // A stand-in on top takes the first stroke and closes.
        const std::vector<PopupFrame*> open = PopupFrame::openOn(play_);
        bool standInOpen = !open.empty() && dynamic_cast<StandInPopup*>(open.back());
        while (static_cast<double>(hitsDone_ + 1) / rate <= frameEnd + 1e-9) {
            if (standInOpen) ++popupsClosed_;
            standInOpen = false;
            ++hitsDone_;
            queueStroke();
        }
    }
    ++frames_;
    setClock(frameEnd);
    driver_->step(options_.frameSeconds);
    if (play_->useAutoNext != autoNextSeen_) {
        // The scene turns auto-next off when a boss wins.
        if (!play_->useAutoNext) ++totals_.bossFails;
        autoNextSeen_ = play_->useAutoNext;
    }
    if (frames_ % framesPerSecond_ == 0) playerTurn();
    noteEndError();
}

void SceneSimulator::runSeconds(long seconds) {
    for (long i = 0; i < seconds * framesPerSecond_ && error_.empty(); ++i) step();
}

// One swipe across the monster: down, a small move that turns the stroke
// around, a long one that hits, up. The next frame handles them in order.
void SceneSimulator::queueStroke() {
    const vg::Rect box = play_->hitBox();
    const float y = box.getMinY() + 0.5f * box.size.height;
    const float left = box.getMinX() + 0.2f * box.size.width;
    const float right = box.getMinX() + 0.8f * box.size.width;
    const float from = strokeDirection_ > 0 ? left : right;
    const float to = strokeDirection_ > 0 ? right : left;
    const float turn = from + (strokeDirection_ > 0 ? 4.0f : -4.0f);
    strokeDirection_ = -strokeDirection_;
    vg::HeadlessBackend& backend = driver_->backend();
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchBegan, 0, vg::Vec2(from, y)));
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchMoved, 0, vg::Vec2(turn, y)));
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchMoved, 0, vg::Vec2(to, y)));
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchEnded, 0, vg::Vec2(to, y)));
}

// ===========================================================================
// The player's hands
// ===========================================================================

void SceneSimulator::playerTurn() {
    Engine& engine = *play_->engine;
    closeBlockingPopups();
    // The gold the last second brought, however it came.
    player_.noteIncome(sub(engine.totalGold, lastTotalGold_));
    lastTotalGold_ = engine.totalGold;
    player_.watchProgress(play_->unlockedZoneCount);
    if (soulsToSpend_) spendSouls(false);
    if (player_.ascensionWorthwhile(engine) && SimPlayer::ascensionBuyable(engine) && !play_->swipesBlocked) ascend();
    castSkills();
    player_.buyRound(engine, [this](const SimPlayer::Offer& offer) { return buy(offer); });
    const int frontier = play_->unlockedZoneCount;
    if (!play_->useAutoNext && player_.wantsAutoNext(engine, frontier)) {
        goToFrontier();
    } else if (play_->useAutoNext && player_.turnsAutoNextOff(engine, frontier, play_->currentZone)) {
        // Off in the settings: the frontier zone is farmed until the boss
        // looks beatable.
        play_->useAutoNext = false;
        vg::UserDefault::getInstance().setBoolForKey("UseAutoNext", false);
        autoNextSeen_ = false;
    }
    totals_.bossKills = engine.getTotalBossKillCount();
    totals_.kills = engine.getTotalMonsterKillCount() + totals_.bossKills;
    totals_.goldGained = sub(engine.totalGold, goldAtStart_);
    noteGold();
}

void SceneSimulator::noteGold() {
    const clickerNum gold = play_->engine->getCurrentGold();
    if (less(gold, totals_.lowestGold)) totals_.lowestGold = gold;
}

bool SceneSimulator::buy(const SimPlayer::Offer& offer) {
    const bool done = offer.isUpgrade ? buyUpgrade(offer.upgradeIndex) : buyHeroLevel(offer.heroId);
    if (done) ++(offer.isUpgrade ? totals_.upgradesBought : totals_.heroLevelsBought);
    noteGold();
    return done;
}

PanelHeroLayer* SceneSimulator::heroPage() {
    auto* panel = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
    if (!panel) return nullptr;
    // Another page shows (a guide opened it): back by the heroes tab.
    if (play_->openPanelIndex != 0) tapNode(panel->getTab(0));
    return play_->openPanelIndex == 0 ? panel->getHeroPanel() : nullptr;
}

void SceneSimulator::tap(vg::Vec2 point) {
    vg::HeadlessBackend& backend = driver_->backend();
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchBegan, 0, point));
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchEnded, 0, point));
    driver_->step(0.0);
}

bool SceneSimulator::tapNode(const vg::Node* node) {
    if (!node) return false;
    tap(centreOf(node));
    return true;
}

// A drag of the hero table by dy points, let go without a fling.
void SceneSimulator::dragTable(PanelHeroLayer& page, float dy) {
    const vg::Rect view = page.getTable()->getViewRectInWorld();
    const float x = view.getMidX();
    const float from = dy > 0 ? view.getMinY() + 0.05f * view.size.height : view.getMaxY() - 0.05f * view.size.height;
    const float to = from + dy;
    vg::HeadlessBackend& backend = driver_->backend();
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchBegan, 0, vg::Vec2(x, from)));
    constexpr int kMoves = 6;
    for (int i = 1; i <= kMoves; ++i) {
        const float f = static_cast<float>(i) / kMoves;
        backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchMoved, 0, vg::Vec2(x, from + f * dy)));
    }
    // Resting before letting go: no fling.
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchMoved, 0, vg::Vec2(x, to)));
    backend.queueEvent(vg::InputEvent::touch(vg::InputEventType::TouchEnded, 0, vg::Vec2(x, to)));
    driver_->step(0.0);
    ++tableDrags_;
}

vg::Sprite* SceneSimulator::revealHeroButton(PanelHeroLayer& page, int heroId) {
    vg::TableView* table = page.getTable();
    if (!table || !play_->heroInfos) return nullptr;
    const int rows = static_cast<int>(play_->heroInfos->count());
    int row = -1;
    for (int i = 0; i < rows; ++i) {
        if (intOf(dictAt(play_->heroInfos.get(), i), "id") == heroId) row = i;
    }
    if (row < 0) return nullptr;
    auto shown = [&]() -> vg::Sprite* {
        vg::Sprite* button = page.getHeroBtnTag(heroId);
        if (!button || !onScreen(button)) return nullptr;
        const vg::Rect view = table->getViewRectInWorld();
        const vg::Rect box = button->getWorldBoundingBox();
        return box.getMinY() >= view.getMinY() && box.getMaxY() <= view.getMaxY() ? button : nullptr;
    };
    if (vg::Sprite* button = shown()) return button;
    // The offset that puts the row in the middle of the view (rows top down).
    const float cell = page.cellSizeForTable(table).height;
    const float viewHeight = table->getViewSize().height;
    const float rowBottom = static_cast<float>(rows - 1 - row) * cell;
    const float wanted = std::clamp(0.5f * viewHeight - rowBottom - 0.5f * cell, table->minContainerOffset().y,
                                    table->maxContainerOffset().y);
    const float toWorld = table->getViewRectInWorld().size.height / viewHeight;
    for (int drag = 0; drag < 40; ++drag) {
        const float left = (wanted - table->getContentOffset().y) * toWorld;
        if (std::fabs(left) < 0.5f) break;
        const float reach = 0.9f * table->getViewRectInWorld().size.height;
        dragTable(page, std::clamp(left, -reach, reach));
    }
    return shown();
}

bool SceneSimulator::buyHeroLevel(int heroId) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        PanelHeroLayer* page = heroPage();
        if (!page || !play_->touchListener->isEnabled()) return false;
        vg::Sprite* button = revealHeroButton(*page, heroId);
        if (!button || button->getOpacity() != 255) return false;
        const int before = heroLevel(*play_->engine, heroId);
        const bool sliding = page->isNewHeroPending();
        tapNode(button);
        if (heroLevel(*play_->engine, heroId) > before) return true;
        // A tap while a new hero's row came in only slides the rows.
        if (!sliding) return false;
    }
    return false;
}

bool SceneSimulator::buyUpgrade(int upgradeIndex) {
    if (!pressUpgradeBuy(upgradeIndex)) return false;
    return flagOf(play_->engine->getUpgradeInfoByIndex(upgradeIndex), "owned");
}

bool SceneSimulator::pressUpgradeBuy(int upgradeIndex) {
    Engine& engine = *play_->engine;
    PanelHeroLayer* page = heroPage();
    if (!page || !play_->touchListener->isEnabled()) return false;
    const vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(upgradeIndex);
    if (!upgrade) return false;
    if (!revealHeroButton(*page, intOf(upgrade, "heroId"))) return false;
    vg::Sprite* button = page->getSkillBtnTag(upgradeIndex);
    if (!button || !onScreen(button)) return false;
    const std::size_t dimmersBefore = popupDimmers(*play_).size();
    tapNode(button);
    const std::vector<vg::Node*> dimmers = popupDimmers(*play_);
    if (dimmers.size() <= dimmersBefore) return false;
    // Held: the popup leaves the scene when its button is pressed.
    const vg::RefPtr<vg::Node> popup(dimmers.back());
    vg::MenuItem* buyButton = menuItemUnder(popup.get(), kPopupActionTag);
    if (buyButton) tapNode(buyButton);
    // Not bought (or nothing to buy): the popup is closed as a player would.
    if (popup->getParent()) {
        if (vg::MenuItem* close = menuItemUnder(popup.get(), kPopupCloseTag)) tapNode(close);
    }
    return buyButton != nullptr;
}

void SceneSimulator::castSkills() {
    SpecialFuncLayer* bar = play_->specialFuncLayer.get();
    if (!bar || !play_->touchListener->isEnabled() || play_->popupOpen) return;
    // Ready as the bar shows it: unlocked and no cool-down on the button.
    auto ready = [bar](int skill) {
        const vg::Node* button = bar->skillButton(skill);
        const vg::Label* timer = bar->timerLabel(skill);
        return button && timer && button->getOpacity() == 255 && !timer->isVisible();
    };
    for (int skill : SimPlayer::skillsToCast(*play_->engine, ready)) {
        vg::Node* button = bar->skillButton(skill);
        if (!onScreen(button)) {
            // The upper row slides in by the next turn.
            if (!bar->rowSliding && !bar->upperRowOpen) tapNode(bar->getToggleButton());
            continue;
        }
        tapNode(button);
        if (!ready(skill)) ++totals_.skillsCast;
    }
}

void SceneSimulator::goToFrontier() {
    const int frontier = play_->unlockedZoneCount;
    // Auto-next on again, as in the settings; the next kill would take the
    // player there too.
    play_->useAutoNext = true;
    vg::UserDefault::getInstance().setBoolForKey("UseAutoNext", true);
    autoNextSeen_ = true;
    if (play_->swipesBlocked || play_->currentZone == frontier || !play_->levelLayer) return;
    vg::TableView* strip = play_->levelLayer->getTable();
    vg::Sprite* cell = play_->levelLayer->cellOf(frontier);
    if (strip && cell && onScreen(cell)) {
        const vg::Rect view = strip->getViewRectInWorld();
        const vg::Vec2 point = centreOf(cell);
        if (view.containsPoint(point)) tap(point);
        if (play_->currentZone == frontier) ++zoneTaps_;
    }
    if (play_->currentZone != frontier) {
        ++zoneTapsMissed_;
        play_->levelLayer->GoToLastLevel();
    }
}

// Every popup over the scene goes as a player would close it: by its close
// button, a stand-in of a screen not built yet by a tap, the tutorial
// spotlight by a tap on its target.
void SceneSimulator::closeBlockingPopups() {
    for (int n = 0; n < 8 && !play_->popups().openPopups().empty(); ++n) {
        const std::vector<PopupFrame*> open = PopupFrame::openOn(play_);
        if (open.empty()) break;
        PopupFrame* top = open.back();
        auto* guide = dynamic_cast<GuideLayer*>(top);
        if (guide && guide->getTarget()) {
            // Through the hole: a hero's level-up button buys a level.
            const int levelsBefore = play_->engine->totalHeroLevels;
            tap(guideHoleCentre(*guide));
            totals_.heroLevelsBought += play_->engine->totalHeroLevels - levelsBefore;
        } else if (top->closeButtonTag() >= 0 && top->button(top->closeButtonTag())) {
            tap(top->buttonPoint(top->closeButtonTag()));
        } else {
            tap(vg::Vec2(0.02f * play_->visibleSize.width, 0.02f * play_->visibleSize.height));
        }
        ++popupsClosed_;
    }
}

// As a player: the ascension upgrade's button on the hero page, its popup's
// buy button, then the ascension popup's confirm button (closed again when
// it is blocked). The hero souls then go as the player's policy says, by
// taps on the ancients page and the summon popup.
bool SceneSimulator::ascend() {
    Engine& engine = *play_->engine;
    const int upgradeIndex = ascensionUpgradeIndex(engine);
    const vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(upgradeIndex);
    // The upgrade's button is grey, or the ascension popup would say no.
    if (!flagOf(upgrade, "enabled") || play_->unlockedZoneCount <= ResetLayer::kZonesNeeded) return false;
    const int ascensionsBefore = engine.worldAscensions;
    SimulatorRun run;
    run.endSecond = elapsedSeconds();
    run.highestZone = play_->unlockedZoneCount;
    run.souls = engine.getAscends();
    if (!pressUpgradeBuy(upgradeIndex)) return false;
    PopupFrame* reset = popupOfKind(*play_, PopupKind::Ascension);
    if (!reset) return false;
    tap(reset->buttonPoint(ConfirmDialog::kConfirmTag));
    if (PopupFrame* still = popupOfKind(*play_, PopupKind::Ascension)) tap(still->buttonPoint(still->closeButtonTag()));
    if (engine.worldAscensions == ascensionsBefore) return false;
    ++totals_.ascensions;
    totals_.runs.push_back(run);
    soulsToSpend_ = true;
    spendSouls(true);
    autoNextSeen_ = play_->useAutoNext;
    player_.restart(play_->unlockedZoneCount);
    noteGold();
    return true;
}

// Right after the ascension the summon popup (offers and rerolls) and a
// first +1; on the turns after, one +1 a turn (the busy overlay after each
// lets the next through a moment later) until the souls pay no more.
void SceneSimulator::spendSouls(bool afterAscension) {
    SimPlayer::SoulHands hands;
    hands.summon = [this, afterAscension](int id) { return afterAscension && tapSummon(id); };
    hands.reroll = [this, afterAscension] { return afterAscension && tapReroll(); };
    int wanted = 0;
    hands.levelUp = [this, &wanted](int id, int levels) {
        wanted = levels;
        return tapAncientLevel(id);
    };
    const SimPlayer::Souls spent = player_.spendHeroSouls(*play_->engine, hands);
    totals_.ancientsSummoned += spent.ancientsSummoned;
    totals_.ancientLevelsBought += spent.ancientLevelsBought;
    totals_.ancientRerolls += spent.rerolls;
    if (wanted == 0) soulsToSpend_ = false;
    closeBlockingPopups();
    // Back to the heroes, where the gold goes.
    heroPage();
}

PanelAncientLayer* SceneSimulator::ancientsPage() {
    // The ascension's guides lead to the ancients page; they go first.
    closeBlockingPopups();
    auto* left = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
    PanelAncientLayer* page = left ? left->getAncientPanel() : nullptr;
    if (!page) return nullptr;
    if (play_->openPanelIndex != PanelAncientLayer::kPanelIndex) tapNode(left->getTab(3));
    // The ancients help of a first visit.
    if (PopupFrame* help = popupOfKind(*play_, PopupKind::Help)) tap(help->buttonPoint(help->closeButtonTag()));
    const bool shown = play_->openPanelIndex == PanelAncientLayer::kPanelIndex && play_->touchListener->isEnabled();
    return shown ? page : nullptr;
}

SelectAncientLayer* SceneSimulator::openSummon() {
    PanelAncientLayer* page = ancientsPage();
    vg::MenuItemImage* summon = page ? page->getSummonButton() : nullptr;
    if (!summon || !summon->isVisibleInTree()) return nullptr;
    tapNode(summon);
    return dynamic_cast<SelectAncientLayer*>(popupOfKind(*play_, PopupKind::AncientSummon));
}

void SceneSimulator::closeSummon() {
    for (PopupKind kind : {PopupKind::AncientOffer, PopupKind::AncientSummon}) {
        if (PopupFrame* open = popupOfKind(*play_, kind)) tap(open->buttonPoint(open->closeButtonTag()));
    }
}

bool SceneSimulator::tapSummon(int ancientId) {
    Engine& engine = *play_->engine;
    const std::size_t owned = engine.getAncientInfos()->count();
    SelectAncientLayer* select = openSummon();
    if (select) {
        if (vg::MenuItemImage* offer = select->offerOf(ancientId)) {
            tapNode(offer);
            if (PopupFrame* detail = popupOfKind(*play_, PopupKind::AncientOffer))
                tap(detail->buttonPoint(AncientLayer::kAcceptTag));
        }
    }
    closeSummon();
    return engine.getAncientInfos()->count() > owned;
}

bool SceneSimulator::tapReroll() {
    const int souls = play_->engine->getHeroSouls();
    SelectAncientLayer* select = openSummon();
    vg::MenuItem* reroll = select ? select->getRerollButton() : nullptr;
    if (reroll && reroll->isEnabled() && reroll->isVisibleInTree()) tap(select->buttonPoint(SelectAncientLayer::kRerollTag));
    closeSummon();
    return play_->engine->getHeroSouls() < souls;
}

int SceneSimulator::tapAncientLevel(int ancientId) {
    Engine& engine = *play_->engine;
    PanelAncientLayer* page = ancientsPage();
    if (!page || page->isBusy()) return 0;
    vg::Node* plus = nullptr;
    for (const auto& button : page->upgradeButtons()) {
        if (button->getTag() % PanelAncientLayer::kRowTag == ancientId && onScreen(button.get())) plus = button.get();
    }
    if (!plus || plus->getOpacity() != 255) return 0;
    const int before = engine.ancientLevel(ancientId - 1);
    tapNode(plus);
    const int bought = engine.ancientLevel(ancientId - 1) - before;
    if (bought > 0) ++ancientTaps_;
    return std::max(bought, 0);
}

SimulatorProgress SceneSimulator::progress() const {
    if (!play_ || !play_->engine) return SimulatorProgress{};
    return Simulator::progressOf(*play_->engine, play_->currentZone, play_->unlockedZoneCount, elapsedSeconds());
}

SimulatorServerReport SceneSimulator::serverReport() const {
    return Simulator::serverReportOf(report_, link_.get(), play_ ? play_->engine.get() : nullptr);
}
