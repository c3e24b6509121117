#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/system/Clock.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Scheduler.h"
#include "platform/actions/ActionManager.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/InputEvent.h"
#include "platform/math/Color3B.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/render/DrawList.h"
#include "platform/render/ResolutionPolicy.h"
#include "platform/render/ScreenMetrics.h"

namespace vg {

class Application;
class Backend;
class Scene;

// The frame loop and the running scene. One frame, always in this order:
// input (polled from the backend and dispatched), actions, timers, work
// posted to the main thread, the scene change, drawing (the draw list handed
// to the backend), the end-of-frame drain of autoreleased objects.
//
// pause()/resume(): the game's pause; actions and timers stop, input and
// drawing go on. stopAnimation()/startAnimation(): the loop itself stops
// (background); only input polling and posted work go on. The first frame
// after resume() or startAnimation() has dt 0, so time away never reaches
// actions or timers (offline gold pays for it). Main thread only.
class Director {
public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

    // --- machine ---------------------------------------------------------
    // The backend chosen at start-up (headless until set; null restores it).
    // Its clock becomes the frame clock.
    void setBackend(std::shared_ptr<Backend> backend);
    Backend& getBackend();
    const std::shared_ptr<Backend>& getBackendPtr();
    // The application object whose background/foreground hooks the loop calls.
    void setApplication(Application* application) { application_ = application; }

    // --- screen ----------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (960 x 640 by default, shown whole and letterboxed).
    Size getWinSize() const { return designSize_; }
    // The part of the design area the window shows, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    ScreenMetrics getScreenMetrics() const;

    // --- timing ----------------------------------------------------------
    // Seconds per frame for runUntilEnded(); 1/60 until changed.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // The frame clock (a SteadyClock until changed). The next frame after a
    // change has dt 0.
    void setClock(std::shared_ptr<Clock> clock);
    const std::shared_ptr<Clock>& getClock() const { return clock_; }
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

    // One frame timed by the clock (dt capped by the backend); the first has dt 0.
    void drawFrame();
    // One frame with the given dt, the clock left aside (tests, tools).
    void stepFrame(double dt);

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Asks runUntilEnded() to return after the current frame.
    void end();
    bool isEnded() const { return ended_; }
    // Clears an earlier end(), for a new run in the same process.
    void resetEnded() { ended_ = false; }
    // Desktop loop: draws frames paced to the animation interval until end()
    // is called during it or stopEarly (checked before each frame) says so.
    void runUntilEnded(std::function<bool()> stopEarly = {});

    // --- scenes ----------------------------------------------------------
    // The first scene: entered at once.
    void runWithScene(Scene* scene);
    // Replaced at the scene-change step of the current (or next) frame.
    void replaceScene(Scene* scene);
    // The same through a fade over `duration` seconds: the old scene fades
    // to the colour, the new one fades in; input is off until it ends.
    void replaceSceneWithFade(Scene* scene, float duration = 0.5f, const Color3B& color = Color3B::black());
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isInTransition() const { return fade_.active; }
    // Leaves the running scene and forgets it (tests, shutdown).
    void clearScenes();

    // The last frame's draw list.
    const DrawList& getDrawList() const { return drawList_; }

    // A text field took or gave back the keyboard.
    void setTextInputActive(bool active);
    void setAccelerometerEnabled(bool enabled);

private:
    Director();
    void runFrame(double dt);
    void handleInput();
    void changeScene();
    void switchTo(RefPtr<Scene> scene);
    void draw();

    struct Fade {
        bool active = false;
        bool switched = false;
        RefPtr<Scene> incoming;
        double duration = 0;
        double elapsed = 0;
        Color3B color;
    };

    double animationInterval_ = 1.0 / 60.0;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Backend> backend_;
    Application* application_ = nullptr;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    Size designSize_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Fade fade_;
    DrawList drawList_;
    std::vector<InputEvent> events_;
    double lastTime_ = 0;
    bool hasLastTime_ = false;
    bool zeroNextDelta_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

}  // namespace vg
