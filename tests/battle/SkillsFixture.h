#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/GamePlay.h"
#include "battle/SpecialFuncLayer.h"
#include "battle/TreasuresLayer.h"
#include "model/EngineFixture.h"
#include "model/base/RecordAccess.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/GameApplication.h"

namespace skillstest {

// What the scene asked of the application: effects and music ids in order.
class RecordingServices : public BattleServices {
public:
    void playEffect(int effect) override { effects.push_back(effect); }
    void playBackgroundMusic(int id) override { music.push_back(id); }
    void playBossMusic(int id) override { music.push_back(100 + id); }
    std::vector<int> effects;
    std::vector<int> music;
};

// The battle scene on the headless backend with the real model on a new
// game, every skill owned unless a test says otherwise. Random numbers
// come from `randoms`, then 50 (no chance roll succeeds below 0.005).
class SkillsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::vector<std::string> paths = vg::FileUtils::getInstance().getSearchPaths();
        for (const std::string& path : GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT)) paths.push_back(path);
        vg::FileUtils::getInstance().setSearchPaths(paths);
        vg::Random::setSourceForTesting([this]() -> std::uint32_t {
            if (randoms.empty()) return 50;
            const std::uint32_t next = randoms.front();
            randoms.pop_front();
            return next;
        });
    }

    void TearDown() override {
        // The SDK's auth handler holds the scene; let it go with the test.
        AuthSupport::instance()->authEvent.clearResultHandler();
        if (sceneNode) vg::Director::getInstance().replaceScene(vg::Scene::create());
        driver.step();
        game = nullptr;
        sceneNode.reset();
        EngineTest::TearDown();
    }

    // Builds the scene; `prepare` runs on the model before the saved game arrives.
    template <class Prepare>
    void startScene(Prepare prepare) {
        vg::UserDefault::getInstance().setStringForKey("SkillsQuence", storedOrder);
        writeFiles(enginetest::DataSet::standard());
        GamePlay::Wiring wiring;
        wiring.services = services;
        wiring.server = nullptr;
        sceneNode = vg::RefPtr<vg::Scene>(GamePlay::scene(std::move(wiring)));
        game = dynamic_cast<GamePlay*>(sceneNode->getChildren().front().get());
        ASSERT_NE(game, nullptr);
        vg::Director::getInstance().runWithScene(sceneNode.get());
        ASSERT_TRUE(game->engine->init()) << game->engine->lastLoadError();
        for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
            recordAccess::setFlag(skill(i), "owned", owned[static_cast<std::size_t>(i)]);
        }
        prepare(*game->engine);
        game->DownloadedAllServerInfos(0);
        driver.step();
        ASSERT_NE(game->specialFuncLayer, nullptr);
        ASSERT_NE(game->treasuresLayer, nullptr);
    }
    void startScene() {
        startScene([](Engine&) {});
    }

    vg::Dictionary* skill(int i) const { return recordAccess::dictAt(game->engine->getSkillInfos(), i); }
    SpecialFuncLayer& bar() const { return *game->specialFuncLayer; }
    TreasuresLayer& treasures() const { return *game->treasuresLayer; }
    SkillTimer& timer(int i) const { return bar().skillTimers[static_cast<std::size_t>(i)]; }
    void cast(int i) const { bar().skillButtonsCallback(bar().skillButton(i)); }
    // Seconds of the scene's one-second tick.
    void seconds(int n) {
        for (int i = 0; i < n; ++i) driver.advance(1.0, 0.1);
    }
    vg::Vec2 centreOf(const vg::Node* node) const {
        const vg::Rect box = node->getWorldBoundingBox();
        return vg::Vec2(box.getMidX(), box.getMidY());
    }

    vg::HeadlessDriver driver;
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::array<bool, SkillTimer::kSkillCount> owned{true, true, true, true, true, true, true, true, true};
    std::string storedOrder = "0,0,0,0,0,0,0,0,0";
    vg::RefPtr<vg::Scene> sceneNode;
    GamePlay* game = nullptr;
};

}  // namespace skillstest
