/*
 * Runs at most one game in the process on the headless backend. start builds a host and lets
 * launch fill it step by step; the host is stored as the running game only after launch succeeds.
 * Frames, touches and keys then go to the driver, while queries read the director's running scene.
 * The destructor undoes the setup both for end and for a launch that stopped halfway.
 */
#include "services/screens/GameHost.h"

#include <cmath>

#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "platform/system/sdk/SdkChannel.h"
#include "platform/system/sdk/StandInSdk.h"
#include "services/screens/CrashReport.h"
#include "services/screens/GameApplication.h"

namespace {

// The one game of the process.
std::unique_ptr<GameHost>& runningGame() {
    static std::unique_ptr<GameHost> game;
    return game;
}

void useWritablePath(const std::string& path) {
    vg::FileUtils::getInstance().setWritablePath(path);
    // Both stores are reloaded after the folder changes, so that they take their values from the
    // new folder rather than keep those of the old one.
    vg::UserDefault::getInstance().reload();
    vg::SecureStore::getInstance().reload();
}

}  // namespace

bool GameHost::start(const Options& options, std::string& error) {
    if (runningGame()) {
        error = "the game runs already";
        return false;
    }
    std::unique_ptr<GameHost> game(new GameHost());
    if (!game->launch(options, error)) return false;  // its destructor undoes the part done
    runningGame() = std::move(game);
    return true;
}

GameHost* GameHost::current() { return runningGame().get(); }

void GameHost::end() { runningGame().reset(); }

bool GameHost::launch(const Options& options, std::string& error) {
    // The options are checked and the script is parsed before the folder, the channel or the
    // director is touched, so a bad option changes none of them.
    if (options.backend != "headless") {
        error = "unknown backend \"" + options.backend + "\" (the library has \"headless\")";
        return false;
    }
    if (options.resourceRoot.empty()) {
        error = "no resource folder given";
        return false;
    }
    if (!options.sdkScriptPath.empty()) {
        std::string script;
        if (!vg::FileUtils::getInstance().readFile(options.sdkScriptPath, script)) {
            error = "cannot read the stand-in SDK's script " + options.sdkScriptPath;
            return false;
        }
        std::string reason;
        sdk_ = vg::StandInSdk::fromJson(script, &reason);
        if (!sdk_) {
            error = "the stand-in SDK's script is unusable: " + reason;
            return false;
        }
    }
    if (!options.writablePath.empty()) {
        useWritablePath(options.writablePath);
        // Noted so that the destructor resets the folder only when this game has set it.
        ownWritablePath_ = true;
    }
    if (sdk_) vg::SdkChannel::install(sdk_);
    driver_ = std::make_unique<vg::HeadlessDriver>();
    vg::Director& director = vg::Director::getInstance();
    application_ = std::make_unique<GameApplication>(options.resourceRoot);
    // The driver and the application must be in place before the launch call below, which already
    // runs the first scene on the director.
    director.setApplication(application_.get());
    if (!application_->applicationDidFinishLaunching()) {
        error = "the game did not launch";
        return false;
    }
    return true;
}

GameHost::~GameHost() {
    // The order matters: stopGame clears the scenes and takes the application off the director
    // while the object still exists, so the director is not left with a pointer to a deleted one.
    // The driver goes after both.
    GameApplication::stopGame();
    application_.reset();
    // Without a script this game installed no channel, and one that was there before is left in
    // place.
    if (sdk_) vg::SdkChannel::install(nullptr);
    driver_.reset();
    if (ownWritablePath_) useWritablePath("");
}

bool GameHost::stepFrame(double seconds) {
    driver_->step(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
    // The flag is read after the step, so the very frame in which the game asks to quit returns
    // false.
    return !vg::Director::getInstance().isEnded();
}

void GameHost::touch(vg::InputEventType type, int id, vg::Vec2 point) {
    switch (type) {
        case vg::InputEventType::TouchBegan: driver_->touchBegan(id, point); break;
        case vg::InputEventType::TouchMoved: driver_->touchMoved(id, point); break;
        case vg::InputEventType::TouchEnded: driver_->touchEnded(id, point); break;
        // Every type other than the three above is passed on as a cancelled touch.
        default: driver_->touchCancelled(id, point); break;
    }
}

void GameHost::backKey() {
    driver_->keyPressed(vg::KeyCode::Back);
    driver_->keyReleased(vg::KeyCode::Back);
}

std::string GameHost::runningScreen() const {
    const vg::Scene* scene = vg::Director::getInstance().getRunningScene();
    if (!scene) return {};
    const auto& children = scene->getChildren();
    return children.empty() ? scene->className() : children.front()->className();
}

std::string GameHost::sceneDump() const {
    const vg::Scene* scene = vg::Director::getInstance().getRunningScene();
    return scene ? vg::SceneDump::of(scene).toText() : std::string();
}
