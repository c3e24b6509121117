/*
 * Runs the demo scene in two ways: under a headless driver, where its state and a dump of its
 * nodes are checked after taps, swipes and keys, and under the offscreen SDL backend, where the
 * colours of a saved PNG are checked against the rectangles in the dump. The base fixture writes
 * the demo's pictures to a temporary folder and makes them findable. The director, search paths
 * and texture cache are shared by the whole process, so the fixtures clear or restore them around
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SdlTestSupport.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/MotionStreak.h"
#include "tools/demo/DemoPictures.h"
#include "tools/demo/DemoScene.h"

namespace {

// The demo's pictures in a folder of their own, first on the search paths,
// and a clean texture cache before and after.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_.path();
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(DemoPictures::writeAll(dir_));
        // Saved before the folder is added, so that the list put back in TearDown does not contain
        // it.
        searchPaths_ = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().addSearchPath(dir_, true);
        vg::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        // The scenes go before the cache is emptied, as their nodes may still use its textures.
        // The ended flag is reset because the back-key test sets it and the director lives on into
        // the next test.
        vg::Director::getInstance().clearScenes();
        vg::Director::getInstance().resetEnded();
        vg::TextureCache::getInstance().removeAllTextures();
        vg::FileUtils::getInstance().setSearchPaths(searchPaths_);
    }

    // Gives null for an unknown name. The node belongs to the live scene and not to the dump, so
    // it may be used after the dump is gone, but not after the scene is.
    static const vg::Node* named(const vg::SceneDump& dump, const char* name) {
        const vg::NodeRecord* record = dump.findByName(name);
        return record != nullptr ? record->node : nullptr;
    }

    TempDir temp_;
    std::string dir_;
    std::vector<std::string> searchPaths_;
};

// Runs the scene under a driver that moves time on only when a test asks for it. The driver is
// made before the scene starts and dropped after the scenes are cleared; the base class then
// clears once more, with nothing left to do.
class DemoHeadlessTest : public DemoTest {
protected:
    void SetUp() override {
        DemoTest::SetUp();
        driver_ = std::make_unique<vg::HeadlessDriver>();
        scene_ = DemoScene::create();
        ASSERT_NE(scene_, nullptr);
        vg::Director::getInstance().runWithScene(scene_);
        driver_->step();
    }
    void TearDown() override {
        vg::Director::getInstance().clearScenes();
        driver_.reset();
        DemoTest::TearDown();
    }

    std::unique_ptr<vg::HeadlessDriver> driver_;
    // A plain pointer, good only while the director keeps the scene.
    DemoScene* scene_ = nullptr;
};

TEST_F(DemoHeadlessTest, ShowsEveryPartWithItsPicturesAndTexts) {
    const vg::SceneDump dump = driver_->dump();
    for (const char* name : {DemoScene::kMonsterBox, DemoScene::kLifeBar, DemoScene::kHitButton, DemoScene::kResetButton,
                             DemoScene::kOffButton, DemoScene::kTitle, DemoScene::kKills, DemoScene::kCaption,
                             DemoScene::kTrail, DemoScene::kSpinner}) {
        const vg::NodeRecord* record = dump.findByName(name);
        ASSERT_NE(record, nullptr) << name << "\n" << dump.toText();
        EXPECT_TRUE(record->visible) << name;
    }
    // Button sizes come from the pictures: all three in one row, apart.
    const vg::Rect hit = dump.findByName(DemoScene::kHitButton)->worldRect;
    const vg::Rect off = dump.findByName(DemoScene::kOffButton)->worldRect;
    const vg::Rect again = dump.findByName(DemoScene::kResetButton)->worldRect;
    EXPECT_EQ(hit.size, vg::Size(160, 56));
    EXPECT_FLOAT_EQ(hit.getMidY(), again.getMidY());
    // From left to right the row is hit, off, reset. The strict comparisons also rule out edges
    // that touch.
    EXPECT_LT(hit.getMaxX(), off.getMinX());
    EXPECT_LT(off.getMaxX(), again.getMinX());
    EXPECT_NE(dump.findByText("Kills: 0   Hits: 0"), nullptr);
    EXPECT_NE(dump.findByText("发弹幕 · 大字报 · 小道消息 · 默认 · 发送"), nullptr);
    EXPECT_EQ(dump.findByName(DemoScene::kLifeBar)->frame, "demo_bar.png");
    EXPECT_FLOAT_EQ(scene_->getLife(), 100);
}

TEST_F(DemoHeadlessTest, ButtonsHitKillAndBringANewMonster) {
    const vg::SceneDump dump = driver_->dump();
    struct Case {
        const char* button;
        int taps;
        int hits, kills;
        float life;
    };
    // Cumulative: each row goes on from the one before.
    const Case cases[] = {
        {DemoScene::kHitButton, 3, 3, 0, 70},
        {DemoScene::kOffButton, 2, 3, 0, 70},  // disabled: nothing
        {DemoScene::kResetButton, 1, 3, 0, 100},
        {DemoScene::kHitButton, 10, 13, 1, 100},
        {DemoScene::kHitButton, 4, 17, 1, 60},
    };
    // A hit takes 10 life: three taps leave 70, and the reset restores 100 but keeps the 3 hits.
    // Ten more taps bring the life to 0, which counts a kill and starts a new monster at 100; the
    // last four leave 60, with 17 hits in all.
    for (const auto& c : cases) {
        // One dump from before the first tap serves all rows, which holds as long as the scene
        // keeps the same button nodes.
        for (int i = 0; i < c.taps; ++i) driver_->tap(named(dump, c.button));
        EXPECT_EQ(scene_->getHits(), c.hits) << c.button;
        EXPECT_EQ(scene_->getKills(), c.kills) << c.button;
        EXPECT_FLOAT_EQ(scene_->getLife(), c.life) << c.button;
    }
    EXPECT_NE(driver_->dump().findByText("Kills: 1   Hits: 17"), nullptr);
    // The kill's coin jumps, fades and goes.
    ASSERT_NE(driver_->dump().findByName(DemoScene::kCoin), nullptr);
    driver_->advance(0.5);
    // The dump is kept in a variable because the record found next lies inside it.
    const vg::SceneDump later = driver_->dump();
    const vg::NodeRecord* fading = later.findByName(DemoScene::kCoin);
    ASSERT_NE(fading, nullptr);
    EXPECT_LT(fading->opacity, 255);
    // With this the coin has had 0.9 seconds since the last tap, and it must be out of the tree,
    // not just transparent.
    driver_->advance(0.4);
    EXPECT_EQ(driver_->dump().findByName(DemoScene::kCoin), nullptr);
}

TEST_F(DemoHeadlessTest, HorizontalSwipesInsideTheBoxHitEveryFiftyPoints) {
    const vg::Rect box = driver_->dump().findByName(DemoScene::kMonsterBox)->worldRect;
    const float y = box.getMidY();
    struct Case {
        const char* what;
        vg::Vec2 from, to;
        int steps;
        int hits;
    };
    const Case cases[] = {
        // 10-point moves: a hit at every 60 points.
        {"across", {box.getMinX() + 10, y}, {box.getMinX() + 410, y}, 40, 6},
        {"back again", {box.getMinX() + 410, y}, {box.getMinX() + 10, y}, 40, 6},
        {"one long move", {box.getMinX() + 10, y}, {box.getMinX() + 400, y}, 1, 1},
        {"up and down", {box.getMidX(), box.getMinY() + 5}, {box.getMidX(), box.getMaxY() - 5}, 25, 0},
        {"below the box", {box.getMinX() + 10, box.getMinY() - 20}, {box.getMaxX() - 10, box.getMinY() - 20}, 40, 0},
        {"from outside in", {box.getMinX() - 100, y}, {box.getMinX() + 100, y}, 20, 1},
    };
    // Going across covers 400 points: six hits use up 360, and the last 40 are too few for a
    // seventh. The single move of 390 points gives one hit however far it goes. From outside, only
    // the last 100 of the 200 points lie in the box, which is enough for one.
    for (const auto& c : cases) {
        // Hits add up over the rows, so each row is judged by its difference.
        const int before = scene_->getHits();
        driver_->swipe(c.from, c.to, c.steps);
        EXPECT_EQ(scene_->getHits() - before, c.hits) << c.what;
        // The trail follows the finger.
        const auto* trail = driver_->dump().findByName(DemoScene::kTrail)->node;
        EXPECT_EQ(trail->getPosition(), c.to) << c.what;
    }
}

TEST_F(DemoHeadlessTest, SpinsWhileRunningAndEndsOnTheBackKey) {
    const vg::Node* spinner = named(driver_->dump(), DemoScene::kSpinner);
    const float start = spinner->getRotation();
    driver_->advance(0.5);
    // A quarter turn in half a second is 180 degrees a second. Adding 360 keeps the difference
    // positive if the angle has wrapped: from 300 to 30 it gives 90, not -270.
    EXPECT_NEAR(std::fmod(spinner->getRotation() - start + 360, 360), 90, 1);
    EXPECT_FALSE(vg::Director::getInstance().isEnded());
    // Backspace and Back are separate keys, and only the second may end the demo.
    driver_->keyReleased(vg::KeyCode::Backspace);
    EXPECT_FALSE(vg::Director::getInstance().isEnded());
    driver_->keyReleased(vg::KeyCode::Back);
    EXPECT_TRUE(vg::Director::getInstance().isEnded());
}

// The demo drawn by the SDL backend with no display, read back from the PNG.
class DemoScreenshotTest : public DemoTest {};

TEST_F(DemoScreenshotTest, ButtonsLabelsAndBarAreWhereTheSceneSaysTheyAre) {
    vg::SdlBackend::Options options;
    options.offscreen = true;
    options.fontMapPath = SWIPEQUEST_SOURCE_DIR "/config/fonts.json";
    auto backend = vg::SdlBackend::create(options);
    ASSERT_NE(backend, nullptr);
    vg::Director& director = vg::Director::getInstance();
    director.setBackend(backend);
    auto* scene = DemoScene::create();
    ASSERT_NE(scene, nullptr);
    director.runWithScene(scene);
    for (int i = 0; i < 3; ++i) scene->hit();  // life at 70 percent
    // Half a second of frames, which also gives the backend a picture to save.
    for (int i = 0; i < 30; ++i) director.stepFrame(1.0 / 60.0);
    const std::string path = dir_ + "demo.png";
    ASSERT_TRUE(backend->saveScreenshot(path));
    // Taken from the state that was just drawn and before the scene is cleared. The checks below
    // read the names and rectangles stored in the dump and leave its node pointers alone.
    const vg::SceneDump dump = vg::SceneDump::of(scene);
    const vg::ScreenMetrics metrics = director.getScreenMetrics();
    director.clearScenes();
    director.setBackend(nullptr);

    vg::SdlSurfacePtr shot(IMG_Load(path.c_str()));
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 960);
    ASSERT_EQ(shot->h, 640);
    // Takes a design point, whose y runs upwards, to a pixel, whose y runs downwards: in a frame
    // of the design size, (900, 300) is read at pixel (900, 340).
    const auto pixel = [&](vg::Vec2 design) {
        const vg::Vec2 p = metrics.designToFrame(design);
        return pixelAt(shot.get(), static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // A channel may be off by 12, which allows for blending and rounding and still tells the blue
    // face (60, 140, 220) from the grey one (120, 120, 120).
    const auto near = [](SDL_Color c, int r, int g, int b) {
        return std::abs(c.r - r) <= 12 && std::abs(c.g - g) <= 12 && std::abs(c.b - b) <= 12;
    };
    // How many pixels of a colour a node's rectangle holds.
    const auto count = [&](const char* name, int r, int g, int b) {
        const vg::Rect box = dump.findByName(name)->worldRect;
        int n = 0;
        // Starting half a point in reads the middle of each pixel; whole numbers would fall on the
        // border between two. A box from 100 to 103 is read at 100.5, 101.5 and 102.5.
        for (float y = box.getMinY() + 0.5f; y < box.getMaxY(); ++y) {
            for (float x = box.getMinX() + 0.5f; x < box.getMaxX(); ++x) n += near(pixel({x, y}), r, g, b) ? 1 : 0;
        }
        return n;
    };

    // Buttons: their faces beside the caption, and the caption in white.
    struct Button {
        const char* name;
        int r, g, b;
    };
    for (const Button& button : {Button{DemoScene::kHitButton, 60, 140, 220}, Button{DemoScene::kOffButton, 120, 120, 120},
                                 Button{DemoScene::kResetButton, 60, 140, 220}}) {
        const vg::Rect box = dump.findByName(button.name)->worldRect;
        EXPECT_TRUE(near(pixel({box.getMinX() + 8, box.getMidY()}), button.r, button.g, button.b)) << button.name;
        // The blended edges of glyphs do not count as white, so the limits for texts are low
        // bounds and not exact numbers that would change with the font.
        EXPECT_GT(count(button.name, 255, 255, 255), 30) << button.name;
    }
    // Labels: glyphs in their colours inside their boxes.
    EXPECT_GT(count(DemoScene::kTitle, 255, 240, 200), 300);
    EXPECT_GT(count(DemoScene::kCaption, 255, 220, 120), 300);
    EXPECT_GT(count(DemoScene::kKills, 255, 255, 255), 150);
    // The bar shows 70 percent from its left end.
    const vg::Rect bar = dump.findByName(DemoScene::kLifeBar)->worldRect;
    const SDL_Color left = pixel({bar.getMinX() + 5, bar.getMidY()});
    EXPECT_GT(left.g, 150);
    // The end of the bar must lie between the two points read here, at 60 and at 80 percent. At
    // the first, red has risen by 240 * 150 / 400 = 90 and is 170; at the second, the background
    // colour shows.
    EXPECT_TRUE(near(pixel({bar.getMinX() + bar.size.width * 0.6f, bar.getMidY()}), 80 + 240 * 150 / 400, 200, 60));
    EXPECT_TRUE(near(pixel({bar.getMinX() + bar.size.width * 0.8f, bar.getMidY()}), 24, 28, 52));
    // The background elsewhere.
    EXPECT_TRUE(near(pixel({900, 300}), 24, 28, 52));
}

}  // namespace
