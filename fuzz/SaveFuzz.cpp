// libFuzzer target over everything a save file or a load reply reaches: the
// two save readers, the local files with their check values and the load
// reply handler. The first byte picks the way in; the rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/Engine.h"
#include "model/FileOperation.h"
#include "model/base/ConfigData.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/system/Base64.h"
#include "platform/base/Dictionary.h"
#include "platform/system/FileUtils.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/system/Md5.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/UserDefault.h"

namespace {

constexpr int kUserId = 4711;

std::string check(const std::string& text) { return vg::Md5::hex(text + ConfigData::getInstance()->getSignSalt()); }

// A signed server copy that loses to any local copy of the same account.
std::string smallServerReply() {
    return "{\"errorcode\":\"0\",\"errorstr\":\"Success\",\"result\":[{\"userid\":\"4711\",\"totalGold\":\"0\","
           "\"currentLevel\":\"1\",\"zoneList\":\"1\",\"offlinetime\":0}],\"rewardDiamond\":0}";
}

const bool kReady = [] {
    const std::string& dir = fuzzsupport::scratchDirectory();
    vg::FileUtils::getInstance().setWritablePath(dir);
    vg::FileUtils::getInstance().setSyncToDisk(false);
    vg::FileUtils::getInstance().setSearchPaths({dir});
    vg::UserDefault::getInstance().reload();
    vg::Log::setSink([](const std::string&) {});
    fuzzsupport::writeSmallData(SWIPEQUEST_DATA_DIR, dir);
    vg::AutoreleasePool::getInstance().clear();
    return true;
}();

// The data tables, built once: every input's engine copies them rather
// than building them again (most of an input's time otherwise). The
// prototype takes no part in any input: it hears no notification, and the
// singletons it was bound to are taken by each new engine.
const Engine& prototype() {
    // Never destroyed at exit: the singletons it uses may be gone by then.
    static const Engine* engine = [] {
        auto made = vg::makeRef<Engine>(nullptr);
        if (!made->initArrays()) std::abort();
        vg::NotificationCenter::getInstance().removeAllObservers(made.get());
        made->retain();
        return made.get();
    }();
    return *engine;
}

void load(Engine* engine, std::uint8_t mode, const std::string& input) {
    switch (mode % 6) {
        case 0:
        case 1: {
            if (!engine->initArrays()) std::abort();
            vg::Dictionary* record = vg::JsonConverter::dictionaryFrom(input);
            if (!record) return;
            if (mode % 6 == 0) {
                engine->getJsonStringFromServer(record);
            } else {
                engine->getJsonStringFromLocalData(record, 300);
            }
            break;
        }
        case 2:
            // A load reply that passes its check, so that its content is read.
            engine->getCheckData(input, "Success", 0, check(fuzzsupport::signedPartOf(input)));
            break;
        case 3:
            engine->getCheckData(input, "NoData", 0, "");
            break;
        case 4:
        case 5: {
            // A local file that passes its check: the decoded text (4) or
            // the file as it is (5).
            const std::string content = mode % 6 == 4 ? vg::Base64::encode(input) : input;
            vg::FileUtils::getInstance().writeFileAtomically(FileOperation::getFilePath(kUserId), content);
            vg::UserDefault::getInstance().setStringForKey(std::to_string(kUserId), check(content));
            const std::string reply = smallServerReply();
            engine->getCheckData(reply, "Success", 0, check(fuzzsupport::signedPartOf(reply)));
            break;
        }
    }
    // The saves of whatever was loaded must still be written: the local
    // record, or for the next six first bytes the values posted to the
    // server. Both are made by the same writers.
    if (mode / 6 % 2 == 0) {
        engine->getSaveDataLocalString();
    } else {
        engine->getSaveServerValues();
    }
}

// Every data table of `engine` as one JSON text.
std::string tablesJson(const Engine& engine) {
    auto all = vg::makeRef<vg::Dictionary>();
    for (vg::Array* table : {engine.heroTable.get(), engine.upgradeTable.get(), engine.monsterTable.get(),
                             engine.zoneTable.get(), engine.skillTable.get(), engine.monsterCardTable.get(),
                             engine.achievementTable.get(), engine.ancientTable.get()}) {
        all->setObject(table, std::to_string(all->count()));
    }
    return vg::JsonConverter::compactJsonFrom(all.get());
}

// Tables reset after a load must equal the prototype's: checked now and
// then on an engine that only loads them.
void checkReset(Engine::TableSet& spare) {
    static const std::string expected = tablesJson(prototype());
    auto engine = vg::makeRef<Engine>(nullptr);
    engine->copyTablesFrom(prototype());
    engine->reuseTables(std::move(spare));
    if (!engine->initArrays() || tablesJson(*engine) != expected) std::abort();
    spare = engine->releaseTables();
}

void fuzzOne(std::uint8_t mode, const std::string& input) {
    // The tables the last input's engine let go of, reset for this one.
    static Engine::TableSet spare;
    static unsigned inputs = 0;
    if (++inputs % 64 == 0) checkReset(spare);
    auto engine = vg::makeRef<Engine>(nullptr);  // no game server
    engine->copyTablesFrom(prototype());
    engine->reuseTables(std::move(spare));
    engine->userId = kUserId;
    load(engine.get(), mode, input);
    spare = engine->releaseTables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kReady || size == 0) return 0;
    fuzzOne(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    vg::AutoreleasePool::getInstance().clear();
    return 0;
}
