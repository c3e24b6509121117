#pragma once

// A late-game model for the save benchmarks, on the shipped data in data/
// and a scratch writable directory of its own.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/Engine.h"
#include "model/RelicItemHandle.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Bool.h"
#include "platform/base/Double.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/system/UserDefault.h"

namespace benchlate {

constexpr int kUserId = 4711;

// The client's settings (signing salt, server URL) unless the caller chose
// its own; the game server of the load benchmark reads the same file.
inline void useDevelopmentSettings() {
    ::setenv("SWIPEQUEST_SETTINGS", SWIPEQUEST_DATA_DIR "/../config/development.json", 0);
}

// A new writable directory under $SWIPEQUEST_BENCH_DIR (default /tmp),
// removed at the end; the log is silenced meanwhile.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const char* parent = std::getenv("SWIPEQUEST_BENCH_DIR");
        std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/swipequest-bench-XXXXXX";
        const char* made = ::mkdtemp(&pattern[0]);
        path_ = made ? std::string(made) + "/" : std::string();
        vg::Log::setSink([](const std::string&) {});
        vg::FileUtils::getInstance().setWritablePath(path_);
        vg::FileUtils::getInstance().addSearchPath(std::string(SWIPEQUEST_DATA_DIR) + "/", true);
        vg::UserDefault::getInstance().reload();
    }
    ~ScratchDirectory() {
        RelicItemHandle::destoryInstance();
        vg::FileUtils::getInstance().setWritablePath("");
        vg::UserDefault::getInstance().reload();
        vg::Log::setSink({});
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline vg::Dictionary* rowOf(vg::Array* table, std::size_t index) {
    return dynamic_cast<vg::Dictionary*>(table->objectAtIndex(index));
}

// A run late in the game, without a game server: `zones` zones in the
// zone list, every hero levelled and gilded, every upgrade and achievement
// owned, every ancient summoned and levelled, cards. Null (and `error`
// set) when the data tables do not load.
inline vg::RefPtr<Engine> lateGame(int zones, std::string& error) {
    auto engine = vg::makeRef<Engine>(nullptr);
    if (!engine->init()) {
        error = engine->lastLoadError();
        return nullptr;
    }
    engine->userId = kUserId;
    for (std::size_t row = 0; row < engine->heroTable->count(); ++row) {
        vg::Dictionary* hero = rowOf(engine->heroTable.get(), row);
        hero->setObject(vg::Double::create(1000.0 + 100.0 * row), "level");
        hero->setObject(vg::Double::create(static_cast<double>(row % 4)), "gilded");
        hero->setObject(vg::Bool::create(true), "viewState");
        hero->setObject(vg::Bool::create(true), "unlockState");
    }
    for (vg::Array* table : {engine->upgradeTable.get(), engine->achievementTable.get()}) {
        for (std::size_t i = 0; i < table->count(); ++i) rowOf(table, i)->setObject(vg::Bool::create(true), "owned");
    }
    engine->heroSouls = 1000000;
    for (std::size_t i = 0; i < engine->ancientTable->count(); ++i) {
        const int id = static_cast<int>(i) + 1;
        engine->setAcceptAncient(id);
        engine->setAncientLevelUp(id, 25);
    }
    for (std::size_t i = 0; i < engine->monsterCardTable->count(); ++i) {
        engine->addMonsterCardNum(static_cast<int>(i) + 1, static_cast<int>(i % 16));
    }
    for (int zone = 1; zone < zones; ++zone) engine->addZoneList(zone);
    engine->setCurrentLevel(zones);
    engine->currentGold = SpecialCalc::toClickerNum(1e120);
    engine->totalGold = SpecialCalc::toClickerNum(1e121);
    engine->recalculate();
    engine->changeHeroState();
    vg::AutoreleasePool::getInstance().clear();
    return engine;
}

}  // namespace benchlate
