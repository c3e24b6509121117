#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base/CurrentLanguage.h"
#include "panels/kit/SheetLease.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"

// A running scene with one layer on the headless backend, the generated art
// and the texts, for the popup kit's pieces; every test starts and ends with
// no sheet leased.
class KitFixture : public ::testing::Test {
public:
    static constexpr const char* kDemandSheets[] = {"help.plist", "ancient_help.plist", "hero_help.plist",
                                                    "relic_help.plist", "card_help.plist"};

    void SetUp() override {
        saved_ = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        CurrentLanguage::getInstance()->setLanguageType();
        SheetLease::resetAll();
        // The demand sheets the tests lease start unloaded, whoever loaded them before.
        for (const char* sheet : kDemandSheets) vg::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
        vg::Scene* scene = vg::Scene::create();
        layer_ = vg::Layer::create();
        scene->addChild(layer_);
        vg::Director::getInstance().runWithScene(scene);
        driver_.step();
    }
    void TearDown() override {
        SheetLease::resetAll();
        vg::Director::getInstance().clearScenes();
        vg::AutoreleasePool::getInstance().clear();
        vg::FileUtils::getInstance().setSearchPaths(saved_);
    }

protected:
    vg::HeadlessDriver driver_;
    vg::Layer* layer_ = nullptr;
    std::vector<std::string> saved_;
};
