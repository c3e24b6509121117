/*
 * Runs the director through whole frames on a headless backend and checks what happens in which
 * order: input, actions, timers, posted functions, scene changes and drawing. Queued events and
 * simulated time go in through the driver; logs, recorded dts, draw commands and the present count
 * come out. The director is shared by the process, so what a test hands to it must not be used
 * after the test's objects are gone. A separate table checks the mapping between window pixels and
 * design points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/render/ScreenMetrics.h"
#include "platform/scene/Application.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Scene.h"

using namespace vg;

namespace {

class SceneDirectorTest : public ::testing::Test {
protected:
    Director& director() { return Director::getInstance(); }
    // A scene whose full-screen listener logs "<name>".
    Scene* listeningScene(const std::string& name) {
        Scene* scene = Scene::create();
        auto* l = TouchOneByOneListener::create();
        // The name is captured by value because the listener outlives this call. Returning true
        // claims the touch, so its later phases come here too.
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log_.push_back(name);
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, scene);
        return scene;
    }
    HeadlessDriver driver_;
    std::vector<std::string> log_;
};

}  // namespace

TEST(ScreenMetricsTest, VisibleAreaAndPointMapping) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size visible;
        Vec2 origin;
        Vec2 topLeftPixelInDesign;
    };
    // The design size is 960 x 640. NoBorder takes the larger scale: 1920 x 1080 gives max(2,
    // 1.6875) = 2, so 540 design points of height are visible and (640 - 540) / 2 = 50 are cut off
    // below. ShowAll takes the smaller, 1.6875: the picture is 1620 pixels wide, leaving bars of
    // 150 pixels, so the left window edge lies at -150 / 1.6875 in design points. A window of 0 x
    // 0 must still give finite values.
    const std::vector<Case> cases = {
        {"design-sized window", {960, 640}, ResolutionPolicy::NoBorder, {960, 640}, {0, 0}, {0, 640}},
        {"wide window, no border", {1920, 1080}, ResolutionPolicy::NoBorder, {960, 540}, {0, 50}, {0, 590}},
        {"tall window, no border", {960, 960}, ResolutionPolicy::NoBorder, {640, 640}, {160, 0}, {160, 640}},
        {"wide window, show all", {1920, 1080}, ResolutionPolicy::ShowAll, {960, 640}, {0, 0}, {-150 / 1.6875f, 640}},
        {"stretched", {480, 640}, ResolutionPolicy::ExactFit, {960, 640}, {0, 0}, {0, 640}},
        {"minimised (0 x 0)", {0, 0}, ResolutionPolicy::NoBorder, {960, 640}, {0, 0}, {0, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenMetrics m(c.frame, Size(960, 640), c.policy);
        EXPECT_EQ(m.getVisibleSize(), c.visible);
        EXPECT_EQ(m.getVisibleOrigin(), c.origin);
        // Window y grows downwards and design y upwards, so the window's top-left pixel maps to
        // the top of the visible area: 50 + 540 = 590 in the wide case.
        const Vec2 p = m.frameToDesign(Vec2(0, 0));
        EXPECT_NEAR(p.x, c.topLeftPixelInDesign.x, 1e-3);
        EXPECT_NEAR(p.y, c.topLeftPixelInDesign.y, 1e-3);
        // Mapping back must undo the first step, including the offset and the flip of y.
        const Vec2 back = m.designToFrame(p);
        EXPECT_NEAR(back.x, 0, 1e-3);
        EXPECT_NEAR(back.y, 0, 1e-3);
    }
}

TEST_F(SceneDirectorTest, OneFrameRunsInTheFixedOrder) {
    Scene* first = Scene::create();
    director().runWithScene(first);
    // Logs at the moment the scene is entered, which dates the switch itself and not the request
    // for it. The log pointer has no default, so it must be set before the scene can enter.
    struct Entering : Scene {
        std::vector<std::string>* log;
        void onEnter() override {
            Scene::onEnter();
            log->push_back("scene change");
        }
    };
    RefPtr<Entering> next = makeRef<Entering>();
    next->log = &log_;
    auto* l = TouchOneByOneListener::create();
    l->onTouchBegan = [this](Touch*, Event*) {
        log_.push_back("input");
        // The refusal comes after logging: this test needs only the moment of delivery, not the
        // rest of the touch.
        return false;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, first);
    Node* node = Node::create();
    first->addChild(node);
    node->runAction(CallFunc::create([this] { log_.push_back("actions"); }));
    node->scheduleOnce(
        [this, next](float) {
            log_.push_back("timers");
            // Queued during the timer phase, this still has to run in the same frame.
            MainThreadQueue::getInstance().performFunctionInMainThread([this] { log_.push_back("posted"); });
            // The scene is requested before "posted" is logged but entered after it, so a
            // replacement waits for the end of the frame's other work and never pulls the scene
            // from under a running callback.
            director().replaceScene(next.get());
        },
        0, "once");
    // The event only waits in the backend here; the step below delivers it.
    driver_.backend().queueEvent(InputEvent::touch(InputEventType::TouchBegan, 0, Vec2(5, 5)));
    const std::size_t presents = driver_.backend().getPresentCount();
    driver_.step();
    EXPECT_EQ(log_, (std::vector<std::string>{"input", "actions", "timers", "posted", "scene change"}));
    EXPECT_EQ(director().getRunningScene(), next.get());
    EXPECT_EQ(driver_.backend().getPresentCount(), presents + 1);
}

TEST_F(SceneDirectorTest, TheFadeLocksInputAndSwitchesHalfWay) {
    director().runWithScene(listeningScene("old"));
    Scene* next = listeningScene("new");
    // With a fade of 0.5 s the scenes change places at 0.25 s. The checks at 0.2 s and 0.3 s lie
    // on either side of that point.
    director().replaceSceneWithFade(next, 0.5f);
    EXPECT_TRUE(director().isInTransition());
    driver_.tap(Vec2(10, 10));
    driver_.advance(0.2);
    EXPECT_NE(director().getRunningScene(), next);
    driver_.advance(0.1);
    EXPECT_EQ(director().getRunningScene(), next);
    // The new scene is already running, yet the lock holds for the second half too, so this tap
    // must leave no entry in the log.
    driver_.tap(Vec2(10, 10));
    EXPECT_TRUE(director().isInTransition());
    // The overlay is drawn over the scene while the fade runs.
    const auto& commands = driver_.backend().getLastDrawList().commands();
    ASSERT_FALSE(commands.empty());
    // The overlay has to be the last command, or it would not cover the scene. std::get throws if
    // that command is of another kind.
    EXPECT_GT(std::get<DrawFill>(commands.back()).color.a, 0);
    driver_.advance(0.25);
    EXPECT_FALSE(director().isInTransition());
    // The fade is over, so this is the only one of the three taps to be logged.
    driver_.tap(Vec2(10, 10));
    EXPECT_EQ(log_, (std::vector<std::string>{"new"}));
}

TEST_F(SceneDirectorTest, BackgroundStopsTheLoopAndTheFirstFrameBackHasDtZero) {
    struct App : Application {
        std::vector<std::string> calls;
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    } app;
    // The director keeps a pointer to a local object, so it is cleared at the end of the test.
    director().setApplication(&app);
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    std::vector<float> dts;
    // Interval 0 fires once per frame with that frame's dt, which turns the timer into a record of
    // the frames the scene saw.
    scene->schedule([&](float dt) { dts.push_back(dt); }, 0, "frame");
    driver_.step(0.1);
    driver_.enterBackground();
    EXPECT_FALSE(director().isAnimating());
    bool posted = false;
    MainThreadQueue::getInstance().performFunctionInMainThread([&] { posted = true; });
    const std::size_t presents = driver_.backend().getPresentCount();
    // In the background a step runs posted functions but neither ticks the scene nor presents.
    driver_.step(30);
    EXPECT_TRUE(posted);  // replies still arrive while away
    EXPECT_EQ(driver_.backend().getPresentCount(), presents);
    // Coming back runs the dt-0 frame itself, which is why three dts are recorded although only
    // two steps tick the scene.
    driver_.enterForeground();
    driver_.step(0.1);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    // dt 0.1, then the foreground frame with dt 0, then 0.1 again: the 30 s away never arrive.
    EXPECT_EQ(dts, (std::vector<float>{0.1f, 0.0f, 0.1f}));
    director().setApplication(nullptr);
}

TEST_F(SceneDirectorTest, QuitEndsTheLoopAndThePoolDrainsEachFrame) {
    director().runWithScene(Scene::create());
    driver_.quit();
    EXPECT_TRUE(director().isEnded());
    director().resetEnded();
    RefPtr<Node> kept;
    {
        Node* temporary = Node::create();
        // Two references at first, the pool's and the pointer's; the step drains the pool and
        // leaves one. The temporary node has only the pool's, so it must not be touched after that
        // step.
        kept = RefPtr<Node>(Node::create());
        EXPECT_EQ(temporary->getReferenceCount(), 1u);
    }
    driver_.step();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(SceneDirectorTest, ADimmerDrawsOverTheVisibleAreaAndHiddenNodesDrawNothing) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    // No size is given, so the layer must take the whole visible area, 960 x 640.
    ColorLayer* dimmer = ColorLayer::create(Color4B(0, 0, 0, 170));
    scene->addChild(dimmer, 10);
    ColorLayer* hidden = ColorLayer::create(Color4B(255, 0, 0, 255), 10, 10);
    hidden->setVisible(false);
    scene->addChild(hidden);
    driver_.step();
    const auto& commands = driver_.backend().getLastDrawList().commands();
    // Exactly one command: neither the bare scene nor the hidden layer may add its own.
    ASSERT_EQ(commands.size(), 1u);
    const auto& fill = std::get<DrawFill>(commands[0]);
    EXPECT_EQ(fill.color, Color4B(0, 0, 0, 170));
    EXPECT_EQ(fill.local, Rect(0, 0, 960, 640));
    EXPECT_EQ(director().getVisibleSize(), Size(960, 640));
}

TEST_F(SceneDirectorTest, TheApplicationLaunchesAndRunsUntilQuit) {
    struct App : Application {
        HeadlessBackend* backend = nullptr;
        bool launch = true;
        bool applicationDidFinishLaunching() override {
            if (!launch) return false;
            Director::getInstance().runWithScene(Scene::create());
            // Queued during launch so that the loop finds it and ends; without it run() would not
            // return.
            backend->queueEvent(InputEvent::simple(InputEventType::Quit));
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    App app;
    app.backend = &driver_.backend();
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(director().isEnded());
    EXPECT_NE(director().getRunningScene(), nullptr);
    App failing;
    failing.launch = false;
    // A refused launch gives exit code 1 and does not enter the loop, so no Quit event is needed
    // here.
    EXPECT_EQ(failing.run(), 1);
}

TEST_F(SceneDirectorTest, AButtonMayStartAFadeWhileItsTouchEnds) {
    Scene* login = Scene::create();
    director().runWithScene(login);
    RefPtr<Scene> loading(Scene::create());
    auto* button = TouchOneByOneListener::create();
    button->setSwallowTouches(true);
    button->onTouchBegan = [](Touch*, Event*) { return true; };
    // The fade starts from inside the dispatch of this very touch, so locking input has to cope
    // with a touch list that is still in use.
    button->onTouchEnded = [&](Touch*, Event*) { director().replaceSceneWithFade(loading.get()); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(button, login);
    driver_.touchBegan(1, Vec2(5, 5));  // a second finger is down meanwhile
    driver_.tap(Vec2(10, 10));
    EXPECT_TRUE(director().isInTransition());
    // Both the finger that ended and the one still down are dropped, so the old scene keeps no
    // half-finished touch.
    EXPECT_EQ(director().getEventDispatcher().getActiveTouchCount(), 0u);
    driver_.advance(0.6);
    EXPECT_EQ(director().getRunningScene(), loading.get());
    EXPECT_FALSE(director().isInTransition());
}
