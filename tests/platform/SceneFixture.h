#pragma once

#include <gtest/gtest.h>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"

// A headless engine running one empty scene; everything goes when the test ends.
class SceneFixture : public ::testing::Test {
public:
    void SetUp() override {
        scene_ = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene_);
        // A frame of 0 s takes the dt-0 frame a resume by an earlier test may
        // have left due, so the test's own frames count in full.
        driver_.step(0.0);
    }

    // Public, so table cases given the fixture can build on them.
    vg::HeadlessDriver driver_;
    vg::Scene* scene_ = nullptr;
};
