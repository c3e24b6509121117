#pragma once

#include <gtest/gtest.h>

#include "model/base/CurrentLanguage.h"
#include "panels/kit/SheetLease.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"

// The generated art and texts on the headless backend; every test starts
// and ends with no sheet leased.
class KitFixture : public ::testing::Test {
public:
    static constexpr const char* kDemandSheets[] = {"help.plist", "ancient_help.plist", "hero_help.plist",
                                                    "relic_help.plist", "card_help.plist"};

    void SetUp() override {
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        CurrentLanguage::getInstance()->setLanguageType();
        SheetLease::resetAll();
        // The demand sheets the tests lease start unloaded, whoever loaded them before.
        for (const char* sheet : kDemandSheets) vg::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
    }
    void TearDown() override {
        SheetLease::resetAll();
        vg::AutoreleasePool::getInstance().clear();
    }

    vg::HeadlessDriver driver_;
};
