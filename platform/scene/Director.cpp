/*
 * Drives the game frame by frame. drawFrame measures the time step and runFrame spends it: input
 * first, then actions, the scheduler, queued main-thread work, a pending scene change, drawing,
 * and last the release of autoreleased objects. replaceScene only records a request, which
 * changeScene carries out between updating and drawing, so the running scene is not swapped in the
 * middle of an update. While the loop is stopped, frames still poll input, because a foreground
 * event is what starts it again.
 */
#include "platform/scene/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/base/AutoreleasePool.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/SteadyClock.h"
#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/scene/Application.h"
#include "platform/scene/DrawContext.h"
#include "platform/scene/Scene.h"

namespace vg {

Director& Director::getInstance() {
    static Director instance;
    return instance;
}

Director::Director() : clock_(std::make_shared<SteadyClock>()), backend_(std::make_shared<HeadlessBackend>()) {}

Director::~Director() {
    // Nodes reach the director while they go; let them go while it is whole.
    fade_ = Fade();
    nextScene_.reset();
    if (runningScene_) {
        RefPtr<Scene> scene = std::move(runningScene_);
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    }
    eventDispatcher_.setRoot(nullptr);
    drawList_.clear();
}

void Director::setBackend(std::shared_ptr<Backend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<HeadlessBackend>();
    // The backend brings its own clock, which replaces one set earlier; a custom clock must be set
    // after the backend.
    setClock(backend_->getClock());
}

Backend& Director::getBackend() { return *backend_; }
const std::shared_ptr<Backend>& Director::getBackendPtr() { return backend_; }

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width > 0 && height > 0) designSize_ = Size(width, height);
    policy_ = policy;
}

ScreenMetrics Director::getScreenMetrics() const { return ScreenMetrics(backend_->getFrameSize(), designSize_, policy_); }
Size Director::getVisibleSize() const { return getScreenMetrics().getVisibleSize(); }
Vec2 Director::getVisibleOrigin() const { return getScreenMetrics().getVisibleOrigin(); }

void Director::setAnimationInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) animationInterval_ = seconds;
}

void Director::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    // Times from two clocks cannot be compared, so the next drawFrame starts from dt 0.
    hasLastTime_ = false;
}

void Director::drawFrame() {
    const double now = clock_->now();
    // A clock that went back gives a still frame, never negative time.
    double dt = hasLastTime_ ? std::max(0.0, now - lastTime_) : 0.0;
    lastTime_ = now;
    hasLastTime_ = true;
    const double cap = backend_->getMaxFrameDelta();
    // A cap of zero or less means no limit. With a cap of 0.1, a frame 0.5 seconds after the last
    // one gets dt 0.1.
    if (cap > 0) dt = std::min(dt, cap);
    runFrame(dt);
}

void Director::stepFrame(double dt) { runFrame(dt); }

void Director::handleInput() {
    events_.clear();
    backend_->pollEvents(getScreenMetrics(), events_);
    for (const InputEvent& event : events_) {
        switch (event.type) {
            case InputEventType::EnterBackground:
                stopAnimation();
                if (application_) application_->applicationDidEnterBackground();
                break;
            case InputEventType::EnterForeground:
                startAnimation();
                if (application_) application_->applicationWillEnterForeground();
                break;
            case InputEventType::Quit:
                end();
                break;
            default:
                // A stopped loop is off screen: nothing to touch.
                if (animating_) eventDispatcher_.dispatch(event);
                break;
        }
    }
}

void Director::runFrame(double dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    handleInput();
    // After the input, so a return to the foreground within this frame makes it the dt-0 frame.
    if (zeroNextDelta_ && animating_) {
        dt = 0;
        zeroNextDelta_ = false;
    }
    if (!animating_) {
        MainThreadQueue::getInstance().runPending();
        AutoreleasePool::getInstance().clear();
        return;
    }
    // Pausing holds back only actions and the scheduler; fades, queued work, scene changes and
    // drawing go on.
    if (!paused_) {
        actionManager_.update(static_cast<float>(dt));
        scheduler_.update(static_cast<float>(dt));
    }
    if (fade_.active) fade_.elapsed += dt;
    MainThreadQueue::getInstance().runPending();
    changeScene();
    draw();
    // Autoreleased objects made during the frame live to its end, paused or not.
    AutoreleasePool::getInstance().clear();
}

// Takes the old scene fully out before the new one enters; the local reference keeps it alive
// through both calls. The dispatcher's root moves before onEnter, so code run there already finds
// the new scene in place. A null scene leaves nothing running.
void Director::switchTo(RefPtr<Scene> scene) {
    RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    runningScene_ = std::move(scene);
    eventDispatcher_.setRoot(runningScene_.get());
    if (runningScene_) runningScene_->onEnter();
}

void Director::changeScene() {
    if (nextScene_) {
        // The request is moved out first, so a replaceScene call made from the callbacks below is
        // kept for the next frame.
        RefPtr<Scene> next = std::move(nextScene_);
        switchTo(next);
        if (runningScene_) runningScene_->onEnterTransitionDidFinish();
    }
    if (fade_.active) {
        // The 1e-9 absorbs rounding in the summed time steps. With duration 1, the scenes switch
        // at 0.5 and the fade ends at 1.
        if (!fade_.switched && fade_.elapsed * 2 + 1e-9 >= fade_.duration) {
            fade_.switched = true;
            switchTo(fade_.incoming);
        }
        // Not an else: a long step or a duration of 0 passes both tests in one call.
        if (fade_.elapsed + 1e-9 >= fade_.duration) {
            RefPtr<Scene> entered = std::move(fade_.incoming);
            // Reset before the callback, so a fade started inside it is not overwritten.
            fade_ = Fade();
            eventDispatcher_.setEnabled(true);
            // The running scene can differ here when replaceScene was used after the half-way
            // switch; the callback is then skipped.
            if (entered && entered == runningScene_) entered->onEnterTransitionDidFinish();
        }
    }
}

void Director::draw() {
    drawList_.clear();
    if (runningScene_) {
        DrawContext context(drawList_, backend_->getFontMetrics());
        runningScene_->visit(context, AffineTransform::identity(), 255, Color3B::white());
    }
    if (fade_.active && fade_.duration > 0) {
        // Up to full colour at the half-way switch, then back.
        const double half = fade_.duration / 2;
        // With duration 1, elapsed 0.25 and 0.75 both give t = 0.5, which becomes alpha 128 below.
        const double t = fade_.elapsed < half ? fade_.elapsed / half : (fade_.duration - fade_.elapsed) / half;
        auto& fill = drawList_.emplace<DrawFill>();
        fill.local = Rect(getVisibleOrigin(), getVisibleSize());
        fill.world = AffineTransform::identity();
        fill.color = Color4B(fade_.color, static_cast<std::uint8_t>(std::clamp(t, 0.0, 1.0) * 255 + 0.5));
    }
    backend_->present(drawList_, getScreenMetrics());
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    switchTo(RefPtr<Scene>(scene));
    runningScene_->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    nextScene_ = RefPtr<Scene>(scene);
}

void Director::replaceSceneWithFade(Scene* scene, float duration, const Color3B& color) {
    if (!scene) return;
    // A fade cut short before its switch still brings in its scene, which then gets no
    // onEnterTransitionDidFinish from that fade.
    if (fade_.active && !fade_.switched) switchTo(fade_.incoming);
    fade_ = Fade();
    fade_.active = true;
    fade_.incoming = RefPtr<Scene>(scene);
    fade_.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    fade_.color = color;
    eventDispatcher_.setEnabled(false);
}

void Director::clearScenes() {
    fade_ = Fade();
    nextScene_.reset();
    // A dropped fade will not reach the step in changeScene that turns input back on.
    eventDispatcher_.setEnabled(true);
    switchTo(nullptr);
    drawList_.clear();
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    hasLastTime_ = false;
    // stepFrame passes its own dt and ignores hasLastTime_, so this flag is what zeroes its first
    // frame.
    zeroNextDelta_ = true;
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    hasLastTime_ = false;
    zeroNextDelta_ = true;
}

void Director::end() { ended_ = true; }

void Director::setTextInputActive(bool active) {
    eventDispatcher_.setTextInputActive(active);
    backend_->setTextInputActive(active);
}

void Director::setAccelerometerEnabled(bool enabled) {
    eventDispatcher_.setAccelerometerEnabled(enabled);
    backend_->setAccelerometerEnabled(enabled);
}

void Director::runUntilEnded(std::function<bool()> stopEarly) {
    using clock = std::chrono::steady_clock;
    ended_ = false;
    // Read once per run: an interval changed during the loop takes effect on the next call.
    const auto interval = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(animationInterval_));
    auto next = clock::now();
    while (!ended_) {
        if (stopEarly && stopEarly()) break;
        drawFrame();
        // Adding to the previous deadline rather than to the present time keeps small oversleeps
        // from piling up.
        next += interval;
        const auto now = clock::now();
        if (next < now) {
            // Too far behind: start pacing again from here rather than racing to catch up.
            next = now;
        } else {
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace vg
