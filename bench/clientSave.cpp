// The client's part of a server save of a late-game state, with 300 and
// 1500 zones in the zone list (the argument), without the network: the 36
// save values and the relic text written by the model, the signature and
// the URL-encoded form, exactly as ServerConnect::saveDataToServer posts
// them. Goal: under 1 ms.
//
// BM_clientSaveForm is the request's own part (signature and encoding) of
// values already written.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LateGame.h"
#include "model/RelicItemHandle.h"
#include "services/net/ServerConnect.h"

namespace {

// A session token has the length of the server's.
const std::string kToken(64, 'f');
const std::string kLoginVersion = "12";
constexpr long kLocalTime = 1700000000;

// The late-game model of the benchmark's argument in zones; null (the
// benchmark skipped) when the data does not load.
vg::RefPtr<Engine> lateEngine(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    std::string error;
    vg::RefPtr<Engine> engine = benchlate::lateGame(static_cast<int>(state.range(0)), error);
    if (!engine) state.SkipWithError(error.c_str());
    return engine;
}

void BM_clientSave(benchmark::State& state) {
    benchlate::ScratchDirectory directory;
    vg::RefPtr<Engine> engine = lateEngine(state);
    if (!engine) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const IGameServer::SaveValues values = engine->getSaveServerValues();
        const std::string equip = RelicItemHandle::getInstance()->getRelicJsonString();
        const std::string form = ServerConnect::saveDataForm(values, equip, false, kToken, kLoginVersion, kLocalTime);
        bytes = form.size();
        benchmark::DoNotOptimize(form.data());
        vg::AutoreleasePool::getInstance().clear();
    }
    state.SetLabel(std::to_string(bytes) + " bytes of form");
}
BENCHMARK(BM_clientSave)->Arg(300)->Arg(1500)->Unit(benchmark::kMicrosecond);

void BM_clientSaveForm(benchmark::State& state) {
    benchlate::ScratchDirectory directory;
    vg::RefPtr<Engine> engine = lateEngine(state);
    if (!engine) return;
    const IGameServer::SaveValues values = engine->getSaveServerValues();
    const std::string equip = RelicItemHandle::getInstance()->getRelicJsonString();
    vg::AutoreleasePool::getInstance().clear();
    for (auto _ : state) {
        const std::string form = ServerConnect::saveDataForm(values, equip, true, kToken, kLoginVersion, kLocalTime);
        benchmark::DoNotOptimize(form.data());
    }
}
BENCHMARK(BM_clientSaveForm)->Arg(300)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
