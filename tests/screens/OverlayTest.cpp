/*
 * Drives the busy overlay, the prompt and the loading layer through a headless driver, and checks
 * which layer gets a tap, when a layer leaves its parent and how often loading goes on to the next
 * scene. The fixture sets the art folders as search paths, loads two sprite sheets and runs an
 * empty scene before each test. Tests then add their layers to that scene or replace it, and move
 * time on by hand. The search paths are shared by the whole process, so they are saved first and
 * put back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/async/TextureLoader.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "services/screens/GameApplication.h"
#include "services/screens/LoadingLayer.h"
#include "panels/kit/ProgressLayer.h"
#include "services/screens/PromptLayer.h"

namespace {

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        // The sheets are named without a folder, so the search paths must be in place before they
        // are asked for.
        vg::SpriteFrameCache::getInstance().addSpriteFramesWithFile("common_setting.plist");
        vg::SpriteFrameCache::getInstance().addSpriteFramesWithFile("progressbar.plist");
        scene_ = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene_.get());
        driver_.step();
    }
    void TearDown() override { vg::FileUtils::getInstance().setSearchPaths(saved_); }

    vg::HeadlessDriver driver_;
    vg::RefPtr<vg::Scene> scene_;
    std::vector<std::string> saved_;
};

TEST_F(OverlayTest, TheBusyIndicatorSwallowsTouchesAndKeepsTurning) {
    int presses = 0;
    vg::MenuItem* below = vg::MenuItem::create([&](vg::Ref*) { ++presses; });
    // The button covers 960 x 640 points from the lower left corner, so a tap at (480, 320) misses
    // it only if something above takes the touch.
    below->setContentSize(vg::Size(960, 640));
    below->setAnchorPoint(vg::Vec2(0, 0));
    vg::Menu* menu = vg::Menu::create({below});
    menu->setPosition(0, 0);
    scene_->addChild(menu);
    vg::RefPtr<ProgressLayer> busy(ProgressLayer::create());
    ASSERT_TRUE(busy->initWithSuperScene(scene_.get(), 0));
    driver_.tap(vg::Vec2(480, 320));
    EXPECT_EQ(presses, 0);
    const std::string first = driver_.dump().findAllByFrame("loading_bar1.png").empty() ? "" : "loading_bar1.png";
    driver_.advance(0.35);
    EXPECT_EQ(first, "loading_bar1.png");
    EXPECT_EQ(driver_.dump().findByFrame("loading_bar1.png"), nullptr) << "the animation moved on";
    busy->removeProgressBar();
    driver_.tap(vg::Vec2(480, 320));
    EXPECT_EQ(presses, 1);
}

TEST_F(OverlayTest, APromptWithoutActionStaysAndOneButtonIsCentred) {
    PromptLayer* prompt = PromptLayer::create();
    scene_->addChild(prompt);
    prompt->SetConfirmBtnCallBack(nullptr, false);
    prompt->confirmCallBack();
    EXPECT_EQ(prompt->getParent(), scene_.get()) << "no action and no close-after: nothing happens";
    prompt->isNeedCloseBtn(false);
    EXPECT_FALSE(prompt->getCloseButton()->isVisible());
    EXPECT_FALSE(prompt->getCloseButton()->isEnabled());
    // The panel sits two parents above the button, and its width gives the expected centre: a
    // panel 600 wide would want the button at x 300.
    const vg::Size panel = prompt->getConfirmButton()->getParent()->getParent()->getContentSize();
    EXPECT_FLOAT_EQ(prompt->getConfirmButton()->getPositionX(), 0.5f * panel.width);
    int confirmed = 0;
    prompt->SetConfirmBtnCallBack([&] { ++confirmed; }, true);
    prompt->confirmCallBack();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(prompt->getParent(), nullptr);
}

// With the pictures and with none of them (every load fails): entered once, after the 18th.
TEST_F(OverlayTest, LoadingEntersOnceWhenEveryLoadHasEndedFailedOrNot) {
    for (const bool withPictures : {true, false}) {
        // The bad path stays set when the loop ends; TearDown puts the saved ones back.
        if (!withPictures) vg::FileUtils::getInstance().setSearchPaths({"/nonexistent/"});
        vg::Scene* page = vg::Scene::create();
        vg::Director::getInstance().replaceScene(page);
        driver_.step();
        // The reference keeps the layer readable for the whole round, even if entering the next
        // scene drops the page it sits on.
        vg::RefPtr<LoadingLayer> loading(LoadingLayer::create());
        int entered = 0;
        loading->setSceneFactory([&] {
            ++entered;
            return vg::Scene::create();
        });
        page->addChild(loading.get());
        vg::RefPtr<ProgressLayer> busy(ProgressLayer::create());
        busy->initWithSuperScene(page, 0);
        loading->LoadResources(busy);
        loading->LoadResources(busy);  // a second start counts nothing twice
        // Loading is waited for in real time, with steps in between to let its results arrive. If
        // it hangs, the wait ends after ten seconds and the count below 18 fails the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (loading->getLoadedCount() < loading->getLoadCount() && std::chrono::steady_clock::now() < end) {
            driver_.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more second gives a wrong second entry the time to happen before the count is
        // checked.
        driver_.advance(1.0);
        EXPECT_EQ(loading->getLoadedCount(), 18) << withPictures;
        EXPECT_EQ(entered, 1) << withPictures;
        EXPECT_EQ(busy->getDimmer()->getParent(), nullptr) << "the overlay goes with the loading";
    }
}

}  // namespace
