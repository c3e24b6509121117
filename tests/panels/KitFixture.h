#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"

// A running scene with one layer on the headless backend and the game's
// pictures, for the popup kit's nodes.
class KitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        vg::Scene* scene = vg::Scene::create();
        layer_ = vg::Layer::create();
        scene->addChild(layer_);
        vg::Director::getInstance().runWithScene(scene);
        driver_.step();
    }
    void TearDown() override {
        vg::Director::getInstance().clearScenes();
        vg::AutoreleasePool::getInstance().clear();
        vg::FileUtils::getInstance().setSearchPaths(saved_);
    }

    vg::HeadlessDriver driver_;
    vg::Layer* layer_ = nullptr;
    std::vector<std::string> saved_;
};
