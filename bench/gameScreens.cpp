// The game's start and login on the headless backend with the generated
// resources:
//   LaunchToLoginPage: from launch to the login page's first drawn frame.
//     Game time is stepped frame by frame without waiting, so the splash's
//     fixed second (0.5 s shown, 0.5 s fade) costs only its frames' work.
//   LoginToBattle: from the login request leaving (the page's fixed 4 s
//     wait skipped) to the battle scene running with its saved game,
//     against the local server in-process: the reply, the 18 loads, the
//     fade and the model's download.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "model/base/ConfigData.h"
#include "model/base/DeploymentSettings.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"
#include "platform/widgets/TextField.h"
#include "server/GameServer.h"
#include "server/ServerOptions.h"
#include "battle/GamePlay.h"
#include "services/screens/LoginPage.h"
#include "services/screens/RegisterPage.h"
#include "tools/GameSession.h"

namespace {

struct Home {
    Home() {
        char pattern[] = "/tmp/swipequest-bench-XXXXXX";
        path = ::mkdtemp(pattern);
        vg::FileUtils::getInstance().setWritablePath(path + "/");
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
    }
    ~Home() {
        vg::FileUtils::getInstance().setWritablePath("");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

template <class T>
T* running() {
    vg::Scene* scene = vg::Director::getInstance().getRunningScene();
    if (!scene || vg::Director::getInstance().isInTransition()) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child.get())) return found;
    }
    return nullptr;
}

GameSession::Options sessionOptions(const std::string& url) {
    GameSession::Options o;
    o.resourceRoot = SWIPEQUEST_ART_ROOT;
    o.sdkScriptPath = std::string(SWIPEQUEST_SOURCE_DIR) + "/data/standin-sdk.json";
    o.serverUrl = url;
    return o;
}

bool pumpUntil(vg::HeadlessDriver& driver, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        driver.step(1.0 / 60.0);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void LaunchToLoginPage(benchmark::State& state) {
    Home home;
    vg::HeadlessDriver driver;
    for (auto _ : state) {
        GameSession session(sessionOptions("http://127.0.0.1:9/mother_android/"));
        std::string error;
        if (!session.launch(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        while (!running<LoginPage>()) driver.step(1.0 / 60.0);
        driver.step(1.0 / 60.0);  // the page's first frame drawn
    }
}
BENCHMARK(LaunchToLoginPage)->Unit(benchmark::kMillisecond);

void LoginToBattle(benchmark::State& state) {
    Home home;
    vg::HeadlessDriver driver;
    ServerOptions options;
    options.port = 0;
    options.passwordIterations = 1000;
    options.logRequests = false;
    options.dataDir = home.path + "/server";
    GameServer server(options, DeploymentSettings::load());
    const std::string url = "http://127.0.0.1:" + std::to_string(server.start()) + "/mother_android/";
    int player = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ConfigData::getInstance()->notInBattle = true;
        auto session = std::make_unique<GameSession>(sessionOptions(url));
        std::string error;
        session->launch(error);
        pumpUntil(driver, [] { return running<LoginPage>() != nullptr; });
        // A new player each round, registered outside the timing.
        running<LoginPage>()->registerProcessCallback();
        pumpUntil(driver, [] { return running<RegisterPage>() != nullptr; });
        RegisterPage* page = running<RegisterPage>();
        const std::string name = "bench-" + std::to_string(++player);
        page->fieldWithTag(0)->setString(name);
        page->fieldWithTag(1)->setString("bench-pass");
        page->fieldWithTag(2)->setString("bench-pass");
        page->registerProcessCallback();
        pumpUntil(driver, [] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); });
        session = std::make_unique<GameSession>(sessionOptions(url));
        session->launch(error);
        pumpUntil(driver, [] { return running<LoginPage>() != nullptr; });
        LoginPage* login = running<LoginPage>();
        login->fieldWithTag(0)->setString(name);
        login->fieldWithTag(1)->setString("bench-pass");
        login->loginProcessCallback();
        state.ResumeTiming();
        login->loginAction();
        if (!pumpUntil(driver, [] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); })) {
            state.SkipWithError("the battle scene was not reached");
            break;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LoginToBattle)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
