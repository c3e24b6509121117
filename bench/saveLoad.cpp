// A local save and a load of a late-game state, with 300 and 1500 zones in
// the run's zone list (the argument). Goals: under 2 ms for the
// save (the text, its Base64, the check value, both files written through a
// temporary file and renamed, the settings flushed) and under 2 ms for the
// load, both without the disk's own flush time.
//
// The disk's flush is left out with vg::FileUtils::setSyncToDisk(false):
// every write still goes through a temporary file and a rename, only the
// fsync calls are skipped. BM_localSaveSynced keeps them, for comparison;
// its time is mostly the disk's.
//
// BM_loadAtLogin is the whole load reply: the data tables read from the
// data files, the local files checked, decoded and parsed, the choice
// against the server copy and the saved state applied. BM_loadLocalSave is
// the save's own part of it (files, check values, decoding, the reader) on
// a model whose tables are already loaded.
//
// Runs on the shipped data in data/, in a new writable directory under
// $SWIPEQUEST_BENCH_DIR (default /tmp). On ext4 a rename over an existing
// file starts its write-back even without fsync; a tmpfs directory such as
// /dev/shm leaves the disk out entirely.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/LateGame.h"
#include "model/Engine.h"
#include "model/FileOperation.h"
#include "model/RelicItemHandle.h"
#include "model/base/ConfigData.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/system/Base64.h"
#include "platform/base/Bool.h"
#include "platform/base/Double.h"
#include "platform/system/FileUtils.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/system/Md5.h"
#include "platform/system/UserDefault.h"

namespace {

using benchlate::kUserId;
using benchlate::ScratchDirectory;

// The late-game run of the benchmark's argument in zones, labelled with its size.
vg::RefPtr<Engine> lateGame(benchmark::State& state) {
    std::string error;
    vg::RefPtr<Engine> engine = benchlate::lateGame(static_cast<int>(state.range(0)), error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    state.SetLabel(std::to_string(engine->getSaveDataLocalString().size()) + " bytes of save text, " +
                   std::to_string(engine->zoneList->count()) + " zones");
    return engine;
}

void localSave(benchmark::State& state, bool sync) {
    ScratchDirectory directory;
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    vg::FileUtils::getInstance().setSyncToDisk(sync);
    for (auto _ : state) {
        if (!engine->saveDataToLocal()) state.SkipWithError("the save was not written");
        vg::AutoreleasePool::getInstance().clear();
    }
    vg::FileUtils::getInstance().setSyncToDisk(true);
    RelicItemHandle::destoryInstance();
}

void BM_localSave(benchmark::State& state) { localSave(state, false); }
BENCHMARK(BM_localSave)->Arg(300)->Arg(1500)->Unit(benchmark::kMicrosecond);

void BM_localSaveSynced(benchmark::State& state) { localSave(state, true); }
BENCHMARK(BM_localSaveSynced)->Arg(300)->Arg(1500)->Unit(benchmark::kMicrosecond);

// A signed server copy of the account with less gold, so the local copy wins.
std::string serverReply() {
    const std::string result = "[{\"userid\":\"4711\",\"totalGold\":\"10\",\"currentLevel\":\"1\",\"zoneList\":\"1\","
                               "\"offlinetime\":30,\"diamond\":5}]";
    return "{\"errorcode\":\"0\",\"errorstr\":\"Success\",\"result\":" + result + ",\"rewardDiamond\":0}";
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string checkOf(const std::string& text) { return vg::Md5::hex(text + ConfigData::getInstance()->getSignSalt()); }

void BM_loadAtLogin(benchmark::State& state) {
    ScratchDirectory directory;
    vg::FileUtils::getInstance().setSyncToDisk(false);
    {
        vg::RefPtr<Engine> saved = lateGame(state);
        if (!saved || !saved->saveDataToLocal()) return;
    }
    const std::string body = serverReply();
    const std::string check = checkOf(body.substr(body.find('['), body.rfind(']') - body.find('[') + 1));
    for (auto _ : state) {
        auto engine = vg::makeRef<Engine>(nullptr);
        const auto start = std::chrono::steady_clock::now();
        engine->getCheckData(body, "Success", 0, check);
        state.SetIterationTime(secondsSince(start));
        if (static_cast<long>(engine->zoneList->count()) != state.range(0)) {
            state.SkipWithError("the local save was not loaded");
        }
        engine.reset();
        vg::AutoreleasePool::getInstance().clear();
    }
    vg::FileUtils::getInstance().setSyncToDisk(true);
    RelicItemHandle::destoryInstance();
}
BENCHMARK(BM_loadAtLogin)->Arg(300)->Arg(1500)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_loadLocalSave(benchmark::State& state) {
    ScratchDirectory directory;
    vg::FileUtils::getInstance().setSyncToDisk(false);
    {
        vg::RefPtr<Engine> saved = lateGame(state);
        if (!saved || !saved->saveDataToLocal()) return;
    }
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    for (auto _ : state) {
        // A model as the load finds it: the data tables read, nothing else.
        auto engine = vg::makeRef<Engine>(nullptr);
        engine->userId = kUserId;
        engine->initArrays();
        const auto start = std::chrono::steady_clock::now();

        // What the load does with the local copy, step by step.
        const std::string content = FileOperation::readFile(kUserId);
        if (settings.getStringForKey(std::to_string(kUserId)) != Engine::localCheckValue(content)) {
            state.SkipWithError("the check value does not match");
            break;
        }
        std::string text;
        vg::Base64::decode(content, text);
        vg::Dictionary* parsed = vg::JsonConverter::dictionaryFrom(text);
        auto* result = parsed ? dynamic_cast<vg::Array*>(parsed->objectForKey("result")) : nullptr;
        auto* record = result ? dynamic_cast<vg::Dictionary*>(result->objectAtIndex(0)) : nullptr;
        engine->getJsonStringFromLocalData(record, 30);
        state.SetIterationTime(secondsSince(start));

        engine.reset();
        vg::AutoreleasePool::getInstance().clear();
    }
    vg::FileUtils::getInstance().setSyncToDisk(true);
    RelicItemHandle::destoryInstance();
}
BENCHMARK(BM_loadLocalSave)->Arg(300)->Arg(1500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
