#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GamePlay.h"
#include "battle/MonsterLayer.h"
#include "model/Engine.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/SpecialCalc.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "support/PopupProbe.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Random.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Scene.h"
#include "platform/TempWritableDir.h"
#include "services/screens/GameApplication.h"

// What the scene asked of the application, in order.
class RecordingServices : public BattleServices {
public:
    void playEffect(int effect) override { effects.push_back(effect); }
    void playDieEffect(int sound) override { dieSounds.push_back(sound); }
    void playBackgroundMusic(int id) override { music.push_back("bg" + std::to_string(id)); }
    void playBossMusic(int id) override { music.push_back("boss" + std::to_string(id)); }
    void pauseBackgroundMusic() override { music.push_back("pause"); }
    void showBusy(vg::Node*) override { busy = true; }
    void hideBusy() override { busy = false; }
    void openRetry(vg::Node*, float, std::function<void()> again) override {
        ++retries;
        retry = std::move(again);
    }
    void openExitDialog(vg::Node*, float, int) override { ++exitDialogs; }
    void endProgram() override { ++ends; }
    void goToSplash() override { ++splashes; }

    std::vector<int> effects, dieSounds;
    std::vector<std::string> music;
    bool busy = false;
    int retries = 0, exitDialogs = 0, ends = 0, splashes = 0;
    std::function<void()> retry;
};

// A battle scene on the headless backend with the real model, its data and
// the generated art, a fresh account and no game server (the saved game is
// handed to the model as the server's "no game yet" answer).
class BattleFixture : public ::testing::Test {
public:
    void SetUp() override {
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        CurrentLanguage::getInstance()->setLanguageType();
        ConfigData::getInstance()->notInBattle = true;
    }
    void TearDown() override {
        vg::Random::setSourceForTesting(nullptr);
        vg::Director::getInstance().clearScenes();
        vg::AutoreleasePool::getInstance().clear();
        ConfigData::getInstance()->notInBattle = true;
    }

    // The open stand-in of that screen class; null when none is open.
    StandInPopup* standIn(const std::string& name) const { return standInOf(play_, name); }

    // Makes the scene; `arrive` hands it the saved game at once. Without a
    // server factory the model sends nothing.
    GamePlay* start(bool arrive = true, Engine::ServerFactory server = {}) {
        GamePlay::Wiring wiring;
        wiring.services = services_;
        wiring.panels = std::make_shared<GamePanels>();
        wiring.popups = std::make_shared<GamePopups>();
        wiring.skillPopups = skillPopups_;
        wiring.server = std::move(server);
        vg::Scene* scene = GamePlay::scene(std::move(wiring));
        vg::Director::getInstance().runWithScene(scene);
        driver_.step();
        play_ = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
        if (play_ && arrive) arriveSavedGame();
        return play_;
    }
    void arriveSavedGame() {
        const std::string id = "4242";
        ConfigData::getInstance()->userId = id;
        const std::string reply = "{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"" + id + "\"}";
        play_->engine->getCheckData(reply, "NoData", 0, Engine::localCheckValue(id));
        driver_.step();
    }
    void advance(double seconds) { driver_.advance(seconds); }
    float life() const { return play_->lifeBar->getPercentage(); }
    // A horizontal move inside the hit box.
    vg::Vec2 inBox(float x) const { return vg::Vec2(x, 0.45f * play_->visibleSize.height); }
    // Random numbers from a list, then zeros.
    static void scriptRandom(std::vector<std::uint32_t> values) {
        auto queue = std::make_shared<std::vector<std::uint32_t>>(std::move(values));
        auto next = std::make_shared<std::size_t>(0);
        vg::Random::setSourceForTesting([queue, next]() -> std::uint32_t {
            return *next < queue->size() ? (*queue)[(*next)++] : 0u;
        });
    }

    TempWritableDir home_;
    vg::HeadlessDriver driver_;
    std::shared_ptr<RecordingServices> services_ = std::make_shared<RecordingServices>();
    // None by default: the info popup only records its selection.
    std::shared_ptr<SkillPopups> skillPopups_;
    GamePlay* play_ = nullptr;
};
