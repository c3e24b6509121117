#pragma once

#include <memory>
#include <string>

#include "platform/input/InputEvent.h"
#include "platform/math/Vec2.h"

namespace vg {
class HeadlessDriver;
class StandInSdk;
}  // namespace vg
class GameApplication;

// The one game a host runs through the shared library's C surface
// (LibraryEntry.h): the backend it chose, the stand-in SDK when it brought a
// script, and the application object, from the start hook to the end. Main
// thread only.
class GameHost {
public:
    struct Options {
        std::string backend;        // "headless", the one backend inside the library
        std::string resourceRoot;   // holds data/, fonts/, sounds/ and images/
        std::string writablePath;   // settings and saves; empty: the engine's default
        std::string sdkScriptPath;  // the stand-in SDK's script; empty: the channel installed before (JNI_OnLoad), or none
    };

    // The engine's start hook: creates the one application object and
    // launches it (its first scene runs). False with the reason when a game
    // runs already, the backend is unknown, the script is unusable or the
    // launch fails; nothing is left behind then.
    static bool start(const Options& options, std::string& error);
    // The running game, or null.
    static GameHost* current();
    // Ends the running game and puts the engine's backend, SDK channel and
    // writable path back (nothing when no game runs).
    static void end();

    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // One frame of `seconds` (a negative or non-finite time is a still frame);
    // false once the game has asked to quit.
    bool stepFrame(double seconds);
    // Input, handled at once (a frame of 0 s); points are design points.
    void touch(vg::InputEventType type, int id, vg::Vec2 point);
    void backKey();
    // The class name of the running screen: the running scene's first child,
    // else the scene itself; empty without a scene.
    std::string runningScreen() const;
    // The running scene's nodes as text (vg::SceneDump); empty without a scene.
    std::string sceneDump() const;

    GameApplication& application() { return *application_; }

private:
    GameHost() = default;
    bool launch(const Options& options, std::string& error);

    // The headless backend on the director; ending it puts the engine's loop back as it was.
    std::unique_ptr<vg::HeadlessDriver> driver_;
    std::shared_ptr<vg::StandInSdk> sdk_;
    std::unique_ptr<GameApplication> application_;
    bool ownWritablePath_ = false;
};
