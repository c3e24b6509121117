#pragma once

// The battle scene of a new game on the headless backend, started without a
// server and its first (empty) download arrived: where the scene's
// benchmarks begin. The scene goes with the object.
#include <memory>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/kit/PopupFrame.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"

namespace benchbattle {

class BattleBench {
public:
    BattleBench() {
        benchlate::useDevelopmentSettings();
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        CurrentLanguage::getInstance()->setLanguageType();
        driver.backend().setKeepDrawList(false);
        GamePlay::Wiring wiring;
        wiring.panels = std::make_shared<GamePanels>();
        wiring.popups = std::make_shared<GamePopups>();
        wiring.server = Engine::ServerFactory{};
        vg::Scene* scene = GamePlay::scene(std::move(wiring));
        vg::Director::getInstance().runWithScene(scene);
        driver.step();
        play = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
        ConfigData::getInstance()->userId = "4711";
        play->engine->getCheckData("{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"4711\"}", "NoData",
                                   0, Engine::localCheckValue("4711"));
        driver.step();
    }
    ~BattleBench() { vg::Director::getInstance().clearScenes(); }
    BattleBench(const BattleBench&) = delete;
    BattleBench& operator=(const BattleBench&) = delete;

    // The open popup of that class, or null.
    template <typename Popup>
    Popup* shown() const {
        for (PopupFrame* popup : PopupFrame::openOn(play))
            if (auto* found = dynamic_cast<Popup*>(popup)) return found;
        return nullptr;
    }

    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = nullptr;
};

}  // namespace benchbattle
