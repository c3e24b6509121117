#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/Application.h"
#include "services/net/IServerConnectApplication.h"

class PromptLayer;
class ServerConnect;

// The application object: starts the game (frame interval, search paths,
// language, server link, SDK bridge, configuration, crash hook, splash) and,
// once the battle scene has its saved game, measures time spent in the
// background with the server's clock.
class GameApplication : public vg::Application, public IServerConnectApplication {
public:
    // Server times before this one (1 December 2015) are no valid time.
    static constexpr long kTimeFloor = 1448963341L;
    static constexpr int kTipZOrder = 12;

    // resourceRoot: the folder holding "data", "fonts", "sounds" and "images".
    explicit GameApplication(std::string resourceRoot);
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The 144 resource folders, in the order they are searched.
    static std::vector<std::string> searchPathsFor(const std::string& resourceRoot);
    // Takes the running game off the engine: its scenes, the application,
    // the queued main-thread work and the crash hook.
    static void stopGame();

    void UpdateServerTime(long t) override;
    void showTip(const std::string& text);
    void showOfflineTip(const std::string& text);
    void offlineCallBack();
    void InitCrashReport();

    // Where the crash hook leaves its marker for the next launch.
    std::string crashMarkerPath() const;

    int getTimeState() const { return timeState_; }
    long getServerBaseTime() const { return serverBaseTime_; }
    int getFailureCount() const { return failureCount_; }
    bool isTipShown() const { return tipShown_; }
    PromptLayer* getOfflineTip() const { return offlineTip_.get(); }

protected:
    // The server-time request (tests count it instead).
    virtual void requestServerTime();

private:
    std::string resourceRoot_;
    std::unique_ptr<ServerConnect> serverConnect_;
    long serverBaseTime_ = 0;
    vg::RefPtr<PromptLayer> offlineTip_;
    int timeState_ = 0;
    int failureCount_ = 0;
    bool tipShown_ = false;
};
