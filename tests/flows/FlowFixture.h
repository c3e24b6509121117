/*
 * Gives a test a server on a free port and a game session pointed at it. SetUp starts only the
 * server, so a test can change the session options or add server faults before launch(). The
 * helpers then walk the player from the login page through registration into the battle. The game
 * moves in stepped frames while the server answers in real time, so whatever depends on an answer
 * waits in pumpUntil.
 */
#pragma once

// The game on the headless backend against the local game server, started
// in-process: the game's own screens, requests and model.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/DeploymentSettings.h"
#include "platform/TempWritableDir.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"
#include "server/GameServer.h"
#include "server/ServerOptions.h"
#include "services/screens/LoginPage.h"
#include "services/screens/RegisterPage.h"
#include "tools/GameSession.h"

namespace flowtest {

inline std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

class FlowFixture : public ::testing::Test {
protected:
    // A test's own server options, before the server starts.
    virtual void adjust(ServerOptions&) {}

    void SetUp() override {
        // Port 0 lets the system choose a free one; start() returns the port really used.
        ServerOptions options;
        options.port = 0;
        options.passwordIterations = 1000;
        options.logRequests = false;
        options.trustSdkLogin = true;
        options.dataDir = home_.path() + "server";
        // Runs after the defaults above and before the server is built, so a test can override
        // them.
        adjust(options);
        server_ = std::make_unique<GameServer>(options, DeploymentSettings::load());
        port_ = server_->start();
        ASSERT_GT(port_, 0);
        // These singletons outlive a test, so both flags are set here and again in TearDown.
        ConfigData::getInstance()->notInBattle = true;
        CurrentLanguage::getInstance()->versionAccepted = true;
    }
    void TearDown() override {
        // The session goes before the server it talks to. The director is resumed because a test
        // may end with an exit dialog's pause still on.
        session_.reset();
        server_.reset();
        ConfigData::getInstance()->notInBattle = true;
        CurrentLanguage::getInstance()->versionAccepted = true;
        vg::Director::getInstance().resume();
    }

    GameSession::Options options() const {
        GameSession::Options o;
        o.resourceRoot = SWIPEQUEST_ART_ROOT;
        o.sdkScriptPath = std::string(SWIPEQUEST_SOURCE_DIR) + "/data/standin-sdk.json";
        o.serverUrl = "http://127.0.0.1:" + std::to_string(port_) + "/mother_android/";
        return o;
    }
    void launch(GameSession::Options o) {
        // The old session is destroyed before the new one is built. The server and the writable
        // directory stay, so a second launch acts as a restart with accounts and settings kept.
        session_.reset();
        session_ = std::make_unique<GameSession>(std::move(o));
        std::string error;
        ASSERT_TRUE(session_->launch(error)) << error;
    }
    void launch() { launch(options()); }

    // Frames of 1/60 s of game time, with real time for the server, until
    // the condition holds (false after `seconds` of real time).
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            // A pass is 1/60 s of game time for about 2 ms of sleep, so a 4 s delay in the game
            // takes 240 passes, roughly half a second.
            driver_.step(1.0 / 60.0);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Looks at the running scene's direct children and gives null during a transition, so a page
    // still fading in is not used. The pointer is good only while that scene runs.
    template <class T>
    T* running() const {
        vg::Scene* scene = vg::Director::getInstance().getRunningScene();
        if (!scene || vg::Director::getInstance().isInTransition()) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }
    bool shows(const std::string& part) const {
        const vg::SceneDump dump = driver_.dump();
        for (const vg::NodeRecord* r : dump.findAllWithText(part)) {
            if (r->visible) return true;
        }
        return false;
    }
    void fill(AccountPage* page, int tag, const std::string& value) {
        vg::TextField* field = page->fieldWithTag(tag);
        ASSERT_NE(field, nullptr);
        // Goes through the input method as typing does. Clearing first matters on a page that
        // fills in the remembered account.
        field->attachWithIME();
        field->setString("");
        vg::IMEDispatcher::getInstance().dispatchInsertText(value);
        field->detachWithIME();
    }
    LoginPage* reachLoginPage() {
        // EXPECT, since ASSERT cannot be used in a function that returns a value; callers check
        // for null.
        EXPECT_TRUE(pumpUntil([&] { return running<LoginPage>() != nullptr; }, 5));
        return running<LoginPage>();
    }
    void registerPlayer(const std::string& account, const std::string& password) {
        LoginPage* login = reachLoginPage();
        ASSERT_NE(login, nullptr);
        login->registerProcessCallback();
        ASSERT_TRUE(pumpUntil([&] { return running<RegisterPage>() != nullptr; }, 5));
        RegisterPage* page = running<RegisterPage>();
        // Tag 0 is the account, 1 the password and 2 its repeat.
        fill(page, 0, account);
        fill(page, 1, password);
        fill(page, 2, password);
        page->registerProcessCallback();
        ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); }));
    }
    // A new player in the battle scene, its saved game arrived.
    GamePlay* enterBattle(const std::string& account) {
        launch();
        registerPlayer(account, "s3cret-pass");
        GamePlay* play = running<GamePlay>();
        EXPECT_NE(play, nullptr);
        return play;
    }
    // Whether a trade for that item waits for the server.
    static bool pending(const GamePlay* play, int item) {
        const auto& trades = play->engine->getPendingTrades();
        return std::any_of(trades.begin(), trades.end(), [item](const TradeOrder& t) { return t.itemId == item; });
    }

    // Declared first and so destroyed last: the server's data lies under it.
    TempWritableDir home_;
    vg::HeadlessDriver driver_;
    std::unique_ptr<GameServer> server_;
    int port_ = 0;
    std::unique_ptr<GameSession> session_;
};

}  // namespace flowtest
