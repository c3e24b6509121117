#pragma once

#include <memory>
#include <string>

namespace vg {
class StandInSdk;
}
class GameApplication;

// One run of the game on this machine: the stand-in SDK (its script made to
// point the game at the chosen server and to log in by account or through
// the SDK) and the application object. The program and the whole-flow
// tests start the game the same way through it.
class GameSession {
public:
    struct Options {
        std::string resourceRoot;    // holds data/, images/, sounds/
        std::string sdkScriptPath;   // the stand-in's script ("standin-sdk.json")
        std::string serverUrl;       // empty: the deployment settings' address
        bool sdkLogin = false;       // the SDK's "auth" logs the player in
        std::string versionName;     // empty: the script's
        std::string authCode;        // empty: the script's "auth" answer code
        bool crashReports = false;   // the SDK asks for native crash reports
    };

    explicit GameSession(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The stand-in's script: "auth" supported only for an SDK login, the
    // configuration's server address and version as asked.
    static std::string standInScript(const std::string& script, const Options& options);

    // Installs the SDK and launches the application (its first scene runs).
    bool launch(std::string& error);

    GameApplication& application() { return *application_; }
    const std::shared_ptr<vg::StandInSdk>& sdk() const { return sdk_; }

private:
    Options options_;
    std::shared_ptr<vg::StandInSdk> sdk_;
    std::unique_ptr<GameApplication> application_;
};
