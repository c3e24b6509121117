#include "tools/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "model/FileOperation.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/SpecialCalc.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/system/Base64.h"
#include "platform/base/Dictionary.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/HttpClient.h"
#include "platform/base/JsonConverter.h"
#include "platform/system/Random.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "tools/MainThreadPump.h"
#include "tools/SimAccount.h"
#include "tools/SimServerLink.h"

using namespace bigNumbers;
using namespace recordAccess;

namespace {

constexpr double kTicksPerSecond = 10.0;

// Gold the coins of one kill pay when they are picked up as they land (so
// none lie on the ground): a single coin for the ten-times monster, six for
// the chest, else four, or as many whole gold as there is below four. Below
// 10000 the coins are whole numbers and the fraction is lost.
clickerNum coinsWorth(clickerNum gold, bool tenfold, int monsterId) {
    int coins = 1;
    if (!tenfold) {
        coins = SpecialCalc::compareTwoNum(gold, 4.0) < 0 ? static_cast<int>(SpecialCalc::toDouble(gold)) : 4;
        if (monsterId == 30) coins = 6;
        if (coins < 1) coins = 1;
    }
    if (coins == 1) return gold;
    if (coins < 4) return big(coins);
    if (SpecialCalc::compareTwoNum(gold, 10000.0) > 0) return mul(SpecialCalc::divTwoNum(gold, coins), coins);
    return big(std::floor(SpecialCalc::toDouble(gold)));
}

// ---- Saves ---------------------------------------------------------------

// The first record of a save text ({"result":[record]}); null when the text
// is not one.
vg::RefPtr<vg::Dictionary> firstRecordOf(const std::string& json) {
    vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(json));
    auto* results = parsed ? dynamic_cast<vg::Array*>(parsed->objectForKey("result")) : nullptr;
    return vg::RefPtr<vg::Dictionary>(dictAt(results, 0));
}

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::chrono::milliseconds realLimit(double seconds) {
    return std::chrono::milliseconds(std::lround(std::clamp(seconds, 0.0, 3600.0) * 1000.0));
}

}  // namespace

// When the local save of `userId` was made (its "offlinetime"), the main
// file first, else the backup; nothing when neither reads.
std::optional<double> Simulator::localSaveTime(int userId) {
    for (const std::string& content : {FileOperation::readFile(userId), FileOperation::readFileBackUp(userId)}) {
        std::string text;
        if (content.empty() || !vg::Base64::decode(content, text)) continue;
        const vg::RefPtr<vg::Dictionary> record = firstRecordOf(text);
        const double savedAt = TypeConverter::leadingDouble(textOf(record.get(), "offlinetime"));
        if (savedAt > 0.0) return savedAt;
    }
    return std::nullopt;
}

std::function<std::uint32_t()> Simulator::seededSource(std::uint32_t seed) {
    // The source may be copied before each call (vg::Random does so), so
    // the generator's state lives outside it.
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator] { return static_cast<std::uint32_t>((*generator)()); };
}

Simulator::Simulator(SimulatorOptions chosen) : options(std::move(chosen)), player_(options.playerRules()) {
    vg::FileUtils& files = vg::FileUtils::getInstance();
    savedSearchPaths = files.getSearchPaths();
    if (!options.dataDir.empty()) files.addSearchPath(options.dataDir, true);
    savedWritablePath = files.getWritablePath();
    if (!options.homeDir.empty()) {
        files.setWritablePath(options.homeDir);
        // The settings and the session token of that home.
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
    }
    savedUserId = ConfigData::getInstance()->userId;
    if (options.seed) {
        vg::Random::setSourceForTesting(seededSource(*options.seed));
    }
    if (options.hitsPerSecond > 0.0) ticksPerHit = kTicksPerSecond / options.hitsPerSecond;
    savedServerUrl = ConfigData::getInstance()->getServerUrl();

    // The game's clock moves with simulated time: its saves are stamped with
    // it and a resumed run measures the time away with it.
    clockStart = realNow();
    if (options.startTime) {
        clockStart = *options.startTime;
    } else if (options.resume && !options.server) {
        if (const std::optional<double> savedAt = localSaveTime(options.userId)) clockStart = *savedAt;
        clockStart += static_cast<double>(std::max(0L, options.awaySeconds));
    }
    clockSeconds = clockStart;
    vg::WallClock::setSource([this] { return clockSeconds.load(); });
}

Simulator::~Simulator() {
    if (engine) {
        engine->gamePlay = nullptr;
        engine.reset();
    }
    link.reset();
    vg::AutoreleasePool::getInstance().clear();
    if (options.seed) vg::Random::setSourceForTesting({});
    vg::FileUtils& files = vg::FileUtils::getInstance();
    files.setSearchPaths(savedSearchPaths);
    if (!options.homeDir.empty()) {
        files.setWritablePath(savedWritablePath);
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
    }
    ConfigData::getInstance()->userId = savedUserId;
    if (options.server) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(savedServerUrl), "server_url");
        ConfigData::getInstance()->UpdataConfigData(0, config);
        vg::AutoreleasePool::getInstance().clear();
    }
    vg::WallClock::setSource({});
}

bool Simulator::start() {
    if (started) return error_.empty();
    started = true;
    if (options.server) {
        if (!startWithServer()) return false;
        sceneBuild();
        totals_.lowestGold = engine->getCurrentGold();
        vg::AutoreleasePool::getInstance().clear();
        return error_.empty();
    }
    // No game server: the simulator sends nothing.
    engine = vg::makeRef<Engine>(Engine::ServerFactory{});
    engine->gamePlay = &scene_;
    scene_.setEngine(engine.get());
    const std::string id = std::to_string(options.userId);
    if (options.resume) {
        // The server's "no game yet" answer for this account: the model goes
        // on with the device's copy when one of this account checks out.
        const std::string reply = "{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"" + id + "\"}";
        engine->getCheckData(reply, "NoData", 0, Engine::localCheckValue(id));
        if (!engine->lastLoadError().empty()) {
            error_ = engine->lastLoadError();
        } else if (engine->newAccount || engine->getUserId() != options.userId) {
            error_ = "no valid local save of user " + id + " in " + vg::FileUtils::getInstance().getWritablePath();
        }
        if (!error_.empty()) return false;
    } else {
        if (!engine->init()) {
            error_ = engine->lastLoadError().empty() ? "the game data did not load" : engine->lastLoadError();
            return false;
        }
        engine->userId = options.userId;
        ConfigData::getInstance()->userId = id;
        engine->makeAncientViewData();
        engine->ReUpdateAncientCellData();
    }
    sceneBuild();
    totals_.lowestGold = engine->getCurrentGold();
    vg::AutoreleasePool::getInstance().clear();
    return error_.empty();
}

// Signs in, then the model as the battle scene makes it: it asks for the
// saved game at once, and the answer (handled between frames) loads it.
bool Simulator::signIn(SimulatorServerOptions& server, SimulatorServerReport& report, std::string& error) {
    if (server.url.empty() || server.user.empty()) {
        error = "a server run needs the server's address and a user name";
        return false;
    }
    if (server.url.back() != '/') server.url += '/';
    report.url = server.url;
    report.user = server.user;
    vg::Dictionary* config = vg::Dictionary::create();
    config->setObject(vg::String::create(server.url), "server_url");
    ConfigData::getInstance()->UpdataConfigData(0, config);

    SimAccount account;
    const SimAccount::Outcome outcome = account.signIn(server.user, server.password, realLimit(server.waitSeconds));
    if (outcome == SimAccount::Outcome::Failed) {
        error = account.error() + " at " + server.url;
        return false;
    }
    report.registered = outcome == SimAccount::Outcome::Registered;
    return true;
}

bool Simulator::startWithServer() {
    SimulatorServerOptions& server = *options.server;
    if (!signIn(server, report, error_)) return false;
    const std::chrono::milliseconds limit = realLimit(server.waitSeconds);
    engine = vg::makeRef<Engine>([this](Engine* model) {
        link = std::make_shared<SimServerLink>(model);
        return std::static_pointer_cast<IGameServer>(link);
    });
    engine->gamePlay = &scene_;
    scene_.setEngine(engine.get());
    if (!simtools::pumpMainThreadUntil([this] { return link->loadAnswered(); }, limit)) {
        error_ = "the game server did not send the saved game within " + std::to_string(limit.count() / 1000) + " s";
        return false;
    }
    noteEndError();
    if (!error_.empty()) return false;
    if (!engine->lastLoadError().empty()) {
        error_ = engine->lastLoadError();
        return false;
    }
    if (scene_.downloadFailures > 0 || engine->getUserId() <= 0) {
        error_ = "the saved game did not download (the server answered \"" + link->loadStatus() + "\")";
        return false;
    }
    report.userId = engine->getUserId();
    report.loadChoice = loadChoiceOf(*link, *engine);
    report.diamondsAtStart = engine->getTotalDiamond();
    return true;
}

// The model does not say which copy it took; what it loaded tells: a local
// copy is taken only when it has at least the server's total gold.
std::string Simulator::loadChoiceOf(const SimServerLink& link, Engine& engine) {
    const std::string& status = link.loadStatus();
    const int id = engine.getUserId();
    // The scene clears the new-account flag as it builds; a new game has no
    // local save yet either.
    const bool localSave = !FileOperation::readFile(id).empty() || !FileOperation::readFileBackUp(id).empty();
    if (status == "NoData") {
        return engine.newAccount || !localSave ? "a new game (the server had none)"
                                               : "this device's copy (the server had none)";
    }
    if (!localSave) return "the server's copy";
    const vg::RefPtr<vg::Dictionary> server = firstRecordOf(link.loadBody());
    if (SpecialCalc::compareTwoNum(engine.totalGold, bigOf(server.get(), "totalGold")) > 0) {
        return "this device's copy (ahead of the server's)";
    }
    return "the server's copy or this device's (the same total gold)";
}

void Simulator::noteEndError() {
    if (error_.empty() && !scene_.endErrorKey.empty()) {
        error_ = "the game ended with \"" + scene_.endErrorKey + "\"";
        if (link) error_ += " (last save answer " + std::to_string(link->lastSaveState()) + ")";
    }
}

bool Simulator::leave() {
    if (!started || !error_.empty()) return false;
    if (!link) {
        saveNow();
        return true;
    }
    const std::string problem =
        leaveServer(*engine, *link, options.server->waitSeconds, [this] { return !scene_.endErrorKey.empty(); });
    noteEndError();
    if (error_.empty()) error_ = problem;
    return error_.empty();
}

std::string Simulator::leaveServer(Engine& engine, const SimServerLink& link, double waitSeconds,
                                   const std::function<bool()>& ended) {
    const std::chrono::milliseconds limit = realLimit(waitSeconds);
    const std::string waited = std::to_string(limit.count() / 1000) + " s";
    // One server save is in flight at a time; the last one goes out once
    // the one before has been answered.
    if (!simtools::pumpMainThreadUntil([&] { return engine.saveAllowed || ended(); }, limit)) {
        return "a save was still unanswered after " + waited;
    }
    if (ended()) return std::string();
    engine.saveLastData(nullptr);
    const bool settled = simtools::pumpMainThreadUntil(
        [&] { return vg::HttpClient::getInstance().inFlight() == 0 && link.savesAnswered() >= link.savesSent(); },
        limit);
    if (!settled && !ended()) return "requests were still unanswered after " + waited;
    return std::string();
}

bool Simulator::tradeDiamond(int itemId) {
    if (!link || !started || !error_.empty()) return false;
    report.tradeItem = itemId;
    report.diamondsBeforeTrade = engine->getTotalDiamond();
    engine->tradeDiamond(Engine::GetTime(), itemId, 0.0f);
    return true;
}

SimulatorServerReport Simulator::serverReport() const { return serverReportOf(report, link.get(), engine.get()); }

SimulatorServerReport Simulator::serverReportOf(SimulatorServerReport now, const SimServerLink* link, Engine* engine) {
    if (!link) return now;
    now.savesSent = link->savesSent();
    now.savesAnswered = link->savesAnswered();
    now.savesAcknowledged = link->savesAcknowledged();
    if (now.tradeItem != 0) {
        now.tradeResult = SimServerLink::describe(link->tradeAnswer());
        if (link->tradeAnswer() == SimServerLink::TradeAnswer::Refused) {
            now.tradeResult += " (code " + std::to_string(link->tradeErrorCode()) + ")";
        }
    }
    if (engine) now.diamondsNow = engine->getTotalDiamond();
    return now;
}

void Simulator::setEventTick(double tick) {
    eventTick = tick;
    clockSeconds = clockStart + tick / kTicksPerSecond;
}

// The scene's build once the model holds a run.
void Simulator::sceneBuild() {
    scene_.UpdateGameInfosFromEngineData();
    updateMonsterInfos();
    zoneKills = 0;
    lifePercent = 100.0f;
    updateLevelInfos();
    restoreSkillTimers();
    player_.restart(scene_.unlockedZoneCount);
}

void Simulator::saveNow() {
    if (started && error_.empty()) engine->saveLastData(nullptr);
}

void Simulator::step() {
    if (!started || !error_.empty()) return;
    // Hits and the end of a death animation fall between two ticks, in
    // time order.
    const double tickEnd = static_cast<double>(ticks) + 1.0 + 1e-9;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    for (;;) {
        const double hitAt = ticksPerHit > 0.0 ? static_cast<double>(nextHit) * ticksPerHit : kNever;
        const double deathAt = dying ? deathEndsAt : kNever;
        if (std::min(hitAt, deathAt) > tickEnd) break;
        if (deathAt <= hitAt) {
            setEventTick(deathAt);
            dying = false;
            showNextMonster();
        } else {
            setEventTick(hitAt);
            ++nextHit;
            swipeHit();
        }
        if (!error_.empty()) return;
    }
    ++ticks;
    setEventTick(static_cast<double>(ticks));
    statusTick();
    if (ticks % 10 == 0) {
        oneSecondTick();
        playerTurn();
    }
    // The frame: answers from the server, the timers, the end-of-frame drain.
    vg::Director::getInstance().stepFrame(1.0 / kTicksPerSecond);
    noteEndError();
}

void Simulator::runSeconds(long seconds) {
    for (long i = 0; i < seconds * 10 && error_.empty(); ++i) step();
}

// ===========================================================================
// Scene rules
// ===========================================================================

void Simulator::statusTick() {
    // Clickstorm's strikes, one a tick.
    if (skillStates[0] > 0) swipeHit();
    // Damage per second, a tenth each tick (Powersurge doubles it).
    if (positive(scene_.currentDps) && lifePercent > 0.0f) {
        clickerNum damage = SpecialCalc::divTwoNum(scene_.currentDps, 10.0);
        if (skillStates[1] > 0) damage = mul(damage, 2.0);
        if (scene_.comboBonusRate > 0.0) damage = mul(damage, scene_.comboBonusRate + 1.0);
        const float left = SpecialCalc::compareTwoNum(damage, monsterMaxLife) > 0
                               ? 0.0f
                               : static_cast<float>(lifePercent - ratio(damage, monsterMaxLife) * 100.0);
        applyBlow(left, false);
    }
    // Boss countdown; a boss still alive once the time is up wins one tick later.
    if (scene_.zoneMonsterCount == 1) {
        if (bossTimeLeft > 0.0f) {
            bossTimeLeft = static_cast<float>(static_cast<double>(bossTimeLeft) - 0.1);
            if (bossTimeLeft <= 0.0f) {
                bossTimeLeft = 0.0f;
                // The dream-skill tip, shown once per thousands digit.
                if (scene_.currentZone > 129 && lifePercent > 0.0f && engine->getCurrenStep() % 10000 < 1000) {
                    engine->setCurrenStep(1000);
                }
            }
        } else if (lifePercent > 0.0f) {
            ++totals_.bossFails;
            if (useAutoNext) {
                useAutoNext = false;
                goToZone(scene_.currentZone - 1);
                scene_.ShowAlertMessage(CurrentLanguage::getInstance()->getStringForKey("GamePlayScene_cpp_4"));
            } else {
                bossTimeLeft = static_cast<float>(engine->getBossKillTime(scene_.currentZone));
                lifePercent = 100.0f;
            }
        }
    }
}

void Simulator::oneSecondTick() {
    engine->setClickCount(hitsThisSecond, critsThisSecond);
    hitsThisSecond = 0;
    critsThisSecond = 0;
    const clickerNum gold = pendingGold;
    pendingGold = clickerNum{};
    updateGolds(gold);
    // The last-60-s gold and the save cadence.
    engine->setGoldGaindPerSec(gold);
    totals_.goldGained = add(totals_.goldGained, gold);
    player_.noteIncome(gold);
    idle = engine->getIdleState() != 0;
    scene_.currentDps = engine->getCurrentDPS();
    decayCombo();
    skillSecond();
}

// The bar's cool-downs, a second each, as the scene counts them; an effect
// ends once its time is past.
void Simulator::skillSecond() {
    for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
        SkillTimer& timer = skillTimers[static_cast<std::size_t>(i)];
        if (timer.remaining > 0) {
            timer.remaining -= 1;
            const bool pastEffect = timer.remaining < timer.fullCoolDown - timer.effectDuration;
            if (i <= 6 && i != SkillTimer::kDpsSkill && (timer.remaining == 0 || pastEffect)) {
                skillStates[static_cast<std::size_t>(i)] = 0;
            }
        }
        engine->setHeroSkill(i, timer.remaining);
    }
}

// The timers the model kept (a new run's bar is built from them), no effect running.
void Simulator::restoreSkillTimers() {
    skillStates.fill(0);
    vg::Array* skills = engine->getSkillInfos();
    for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
        const vg::Dictionary* record = dictAt(skills, i);
        SkillTimer& timer = skillTimers[static_cast<std::size_t>(i)];
        timer = SkillTimer(i);
        timer.fullCoolDown = SkillTimer::coolDownFor(i, static_cast<float>(numberOf(record, "cooldownRate")));
        timer.remaining = flagOf(record, "owned") ? std::clamp(intOf(record, "time"), 0, timer.fullCoolDown) : 0;
    }
}

// A cast as the bar makes it (without Energize's boost): the full
// cool-down, the effect for its time; the Dark Ritual adds to the DPS.
void Simulator::castSkill(int skill) {
    if (skill < 0 || skill >= SkillTimer::kSkillCount) return;
    SkillTimer& timer = skillTimers[static_cast<std::size_t>(skill)];
    if (timer.remaining != 0) return;
    const vg::Dictionary* record = dictAt(engine->getSkillInfos(), skill);
    timer.fullCoolDown = SkillTimer::coolDownFor(skill, static_cast<float>(numberOf(record, "cooldownRate")));
    if (SkillTimer::hasTimedEffect(skill)) {
        timer.effectDuration = static_cast<int>(numberOf(record, "useTime") + 30);
        if (skill == 4) timer.goldFactor = static_cast<float>(numberOf(record, "gainGoldRate")) + 1.0f;
    }
    timer.remaining = timer.fullCoolDown;
    ++totals_.skillsCast;
    if (skill == SkillTimer::kDpsSkill) {
        engine->setDpsCoefficient(0.05f);
        engine->recalculate();
        scene_.UpdateLeftPanel(false);
        scene_.currentDps = engine->getCurrentDPS();
    } else if (skill <= 6) {
        skillStates[static_cast<std::size_t>(skill)] = 1;
    }
}

void Simulator::updateGolds(clickerNum gold) {
    if (SpecialCalc::compareTwoNum(gold, 0.0) == 0) return;
    engine->setChangeCurrentGold(gold);
    scene_.currentGold = engine->getCurrentGold();
    if (engine->getHeroInfoUpdateState()) {
        scene_.UpdateLeftPanel(true);
        engine->heroInfoUpdateState = false;
    }
}

void Simulator::decayCombo() {
    if (!(scene_.comboRate > 0.0) || scene_.comboCount <= 0) return;
    if (scene_.comboHoldSeconds > 0) {
        if (--scene_.comboHoldSeconds == 0) {
            scene_.comboDecaySteps = 20;
            scene_.comboDecayStep = scene_.comboCount * 0.05;
        }
        return;
    }
    if (scene_.comboDecaySteps > 0) {
        --scene_.comboDecaySteps;
        scene_.comboCount = static_cast<int>(scene_.comboDecaySteps * scene_.comboDecayStep);
        scene_.comboBonusRate = std::min(engine->getBonusRateDpsAndDamage() * scene_.comboCount, 10000.0);
    }
}

void Simulator::swipeHit() {
    // While the monster is down the stroke changes nothing.
    if (swipesBlocked) return;
    if (idle) cancelIdle();
    updateComboBonusRate();
    hitMonster();
    hitsThisSecond = hitsThisSecond + 1 > 39 ? 1 : hitsThisSecond + 1;
}

void Simulator::cancelIdle() {
    idle = false;
    engine->setIdleCancel();
    scene_.currentDps = engine->getCurrentDPS();
}

void Simulator::updateComboBonusRate() {
    const double rate = engine->getBonusRateDpsAndDamage();
    scene_.comboRate = rate;
    if (rate > 0.0) {
        scene_.comboCount = std::min(scene_.comboCount + 1, 100000);
        scene_.comboHoldSeconds = 10;
    }
    scene_.comboBonusRate = 0.0;
    // The first two hits of a combo carry no bonus.
    if (scene_.comboCount <= 2) return;
    scene_.comboBonusRate = std::min(rate * scene_.comboCount, 10000.0);
}

void Simulator::hitMonster() {
    const float life = lifePercent;
    if (life <= 0.0f) return;
    const double bonus = scene_.comboBonusRate;
    clickerNum damage = scene_.clickDamage;
    if (bonus > 0.0) damage = mul(damage, bonus + 1.0);
    // Lucky Strikes adds 50 points of chance, in float as the scene holds it.
    float chance = static_cast<float>(scene_.critChance) * 100.0f;
    if (skillStates[2] > 0) chance += 50.0f;
    if (chance > 0.0f && static_cast<float>(vg::Random::below(100)) < chance) {
        // The critical damage replaces the click damage.
        damage = mul(scene_.critDamage, bonus + 1.0);
        ++critsThisSecond;
    }
    // Super Clicks.
    if (skillStates[6] > 0) damage = mul(damage, 3.0);
    const float left = SpecialCalc::compareTwoNum(damage, monsterMaxLife) >= 0
                           ? 0.0f
                           : static_cast<float>(life - ratio(damage, monsterMaxLife) * 100.0);
    applyBlow(left, true);
}

void Simulator::applyBlow(float left, bool byClick) {
    lifePercent = std::clamp(left, 0.0f, 100.0f);
    const clickerNum life = mul(monsterMaxLife, static_cast<double>(left) / 100.0);
    const bool died = SpecialCalc::compareTwoNum(life, 1.0) < 0;
    // Golden Clicks: every click drops coins (a share of the monster's gold).
    const bool goldenClick = skillStates[4] > 0 && byClick;
    if (!died && !goldenClick) return;
    if (died) {
        // Dead: the death animation runs, then the next monster comes.
        lifePercent = 0.0f;
        swipesBlocked = true;
        dying = true;
        deathEndsAt = eventTick + options.deathSeconds * kTicksPerSecond;
    }
    // Metal Detector doubles the coins; a golden click's are its share only.
    double factor = skillStates[3] > 0 ? 2.0 : 1.0;
    if (goldenClick) {
        factor *= static_cast<double>(skillTimers[4].goldFactor) * (scene_.zoneMonsterCount == 1 ? 0.001 : 0.01);
    }
    clickerNum gold = monsterGold;
    const clickerNum idleGold = engine->getIdleGold();
    if (positive(idleGold)) gold = add(gold, idleGold);
    pendingGold = add(pendingGold, coinsWorth(mul(gold, factor), tenfoldGoldMonster, monsterId));
}

void Simulator::showNextMonster() {
    ++zoneKills;
    lifePercent = 100.0f;
    engine->setMonsterKillState(scene_.currentZone);
    totals_.bossKills = engine->getTotalBossKillCount();
    totals_.kills = engine->getTotalMonsterKillCount() + totals_.bossKills;
    if (zoneKills < scene_.zoneMonsterCount) {
        updateMonsterInfos();
    } else if (scene_.currentZone == scene_.unlockedZoneCount) {
        // The frontier zone is done: a new zone opens.
        zoneKills = 0;
        engine->addZoneList(scene_.currentZone);
        scene_.UpdateGameInfosFromEngineData();
        updateLevelInfos();
        if (useAutoNext && scene_.currentZone < scene_.unlockedZoneCount) goToZone(scene_.currentZone + 1);
    } else if (useAutoNext) {
        goToZone(scene_.unlockedZoneCount);
    } else {
        updateMonsterInfos();  // farming a zone below the frontier
    }
    if (scene_.zoneMonsterCount == 1) bossTimeLeft = static_cast<float>(engine->getBossKillTime(scene_.currentZone));
    swipesBlocked = false;
}

void Simulator::goToZone(int zone) {
    zone = std::clamp(zone, 1, std::max(scene_.unlockedZoneCount, 1));
    if (zone == scene_.currentZone) return;
    scene_.currentZone = zone;
    updateLevelInfos();
}

void Simulator::updateLevelInfos() {
    engine->setCurrentLevel(scene_.currentZone);
    scene_.UpdateGameInfosFromEngineData();
    lifePercent = 100.0f;
    updateMonsterInfos();
    // The new monster replaces one that may still be dying; that death is never counted.
    dying = false;
    swipesBlocked = false;
    zoneKills = scene_.unlockedZoneCount == scene_.currentZone ? 0 : 100;
    if (scene_.zoneMonsterCount == 1) bossTimeLeft = static_cast<float>(engine->getBossKillTime(scene_.currentZone));
}

void Simulator::updateMonsterInfos() {
    const vg::Dictionary* monster = engine->getCurrentMonster();
    if (!monster) {
        error_ = "the monster table is empty";
        return;
    }
    monsterId = intOf(monster, "id");
    monsterMaxLife = bigOf(monster, "life");
    monsterGold = bigOf(monster, "gold");
    tenfoldGoldMonster = flagOf(monster, "10xmonsterGold");
}

// ===========================================================================
// Player
// ===========================================================================

void Simulator::playerTurn() {
    player_.watchProgress(scene_.unlockedZoneCount);
    const int ascensions = totals_.ascensions;
    if (player_.ascensionWorthwhile(*engine) && SimPlayer::ascensionBuyable(*engine) && !dying) ascend();
    for (int skill : SimPlayer::skillsToCast(*engine, [this](int i) {
             return skillTimers[static_cast<std::size_t>(i)].remaining == 0;
         })) {
        castSkill(skill);
    }
    const int bought = totals_.heroLevelsBought + totals_.upgradesBought;
    buyBest();
    const long now = ticks / 10;
    if (totals_.ascensions != ascensions || totals_.heroLevelsBought + totals_.upgradesBought != bought) {
        lastActionSecond_ = now;
    }
    totals_.longestQuietSeconds = std::max(totals_.longestQuietSeconds, now - lastActionSecond_);
    // Back to the boss that won once it looks beatable. A zone change in the
    // middle of a death would cut it short, so then the end of the death
    // takes the player there, as auto-next does; a player who kills every
    // monster in the tick it appears is always in one at this point.
    if (!useAutoNext && player_.wantsAutoNext(*engine, scene_.unlockedZoneCount)) {
        useAutoNext = true;
        if (!dying) goToZone(scene_.unlockedZoneCount);
    } else if (useAutoNext && player_.turnsAutoNextOff(*engine, scene_.unlockedZoneCount, scene_.currentZone)) {
        // Off in the settings: the frontier zone is farmed until its boss or
        // the next one looks beatable.
        useAutoNext = false;
    }
    noteGold();
}

void Simulator::buyBest() {
    const bool bought = player_.buyRound(*engine, [this](const SimPlayer::Offer& offer) { return buy(offer); });
    if (bought) scene_.UpdateLeftPanel(false);
}

bool Simulator::buy(const SimPlayer::Offer& offer) {
    bool done = false;
    if (offer.isUpgrade) {
        done = engine->setUpgradeLevelUp(offer.upgradeIndex) &&
               flagOf(engine->getUpgradeInfoByIndex(offer.upgradeIndex), "owned");
        if (done) ++totals_.upgradesBought;
    } else {
        done = engine->setHeroLevelUp(offer.heroId, 0) > 0;
        if (done) ++totals_.heroLevelsBought;
    }
    noteGold();
    return done;
}

void Simulator::ascend() {
    SimulatorRun run;
    run.endSecond = ticks / 10;
    vg::Array* zones = engine->getZoneList();
    run.highestZone = zones ? static_cast<int>(zones->count()) : scene_.unlockedZoneCount;
    run.souls = engine->getAscends();
    totals_.runs.push_back(run);
    engine->setResetGame();
    ++totals_.ascensions;
    // The new run starts at the first zone with nothing in flight.
    useAutoNext = true;
    idle = false;
    pendingGold = clickerNum{};
    scene_.ResetComboClick();
    scene_.comboHoldSeconds = 0;
    scene_.comboDecaySteps = 0;
    SimPlayer::SoulHands hands;
    hands.summon = [this](int id) { return engine->setAcceptAncient(id); };
    hands.reroll = [this] { return engine->setRerollAncient(); };
    hands.levelUp = [this](int id, int levels) {
        const int before = engine->ancientLevel(id - 1);
        engine->setAncientLevelUp(id, levels);
        return engine->ancientLevel(id - 1) - before;
    };
    const SimPlayer::Souls spent = player_.spendHeroSouls(*engine, hands);
    engine->updateAncientLevelUp();
    totals_.ancientsSummoned += spent.ancientsSummoned;
    totals_.ancientLevelsBought += spent.ancientLevelsBought;
    totals_.ancientRerolls += spent.rerolls;
    sceneBuild();
    noteGold();
}

void Simulator::noteGold() {
    const clickerNum gold = engine->getCurrentGold();
    if (less(gold, totals_.lowestGold)) totals_.lowestGold = gold;
}

SimulatorProgress Simulator::progress() const {
    if (!engine) {
        SimulatorProgress now;
        now.seconds = ticks / 10;
        return now;
    }
    return progressOf(*engine, scene_.currentZone, scene_.unlockedZoneCount, ticks / 10);
}

SimulatorProgress Simulator::progressOf(Engine& engine, int zone, int frontier, long seconds) {
    SimulatorProgress now;
    now.seconds = seconds;
    now.zone = zone;
    now.highestZone = frontier;
    now.gold = engine.getCurrentGold();
    now.dps = engine.getCurrentDPS();
    now.clickDamage = engine.getCurrentDamage();
    vg::Array* heroes = engine.getGildedInfos();
    for (std::size_t row = 0; heroes && row < heroes->count(); ++row) {
        const int level = intOf(dictAt(heroes, row), "level");
        now.levels.push_back(level);
        if (level > 0) {
            ++now.heroesBought;
            now.heroLevels += level;
        }
    }
    now.upgradesOwned = engine.upgradePurchased;
    now.heroSouls = engine.getHeroSouls();
    now.pendingSouls = engine.getAscends();
    return now;
}
