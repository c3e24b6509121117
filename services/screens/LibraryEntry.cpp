// The library's C surface over the one GameHost. No exception crosses into
// the host: a failure is logged and reported by the return value.
#include "services/screens/LibraryEntry.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "platform/base/Log.h"
#include "services/screens/GameHost.h"

namespace {

// Building a std::string from a null pointer is undefined, so null from the host becomes an empty
// text.
std::string textOr(const char* text) { return text ? text : ""; }

template <class Call>
void onRunningGame(const char* what, Call call) {
    GameHost* game = GameHost::current();
    // Without a game the call is skipped, and so the caller's preset result stands. The same holds
    // when the call throws before setting it.
    if (!game) return;
    try {
        call(*game);
    } catch (const std::exception& e) {
        vg::Log::print("swipequest: %s failed: %s", what, e.what());
    }
}

// The text into the caller's buffer, cut and terminated; its full length.
int copyOut(const std::string& text, char* buffer, int size) {
    if (buffer && size > 0) {
        // One byte is reserved for the terminator: "StartMenu" in a buffer of 4 becomes "Sta" and
        // the return value is 9. A null buffer or a size of 0 only asks for the length, and length
        // + 1 bytes then hold the whole text.
        const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), kept);
        buffer[kept] = '\0';
    }
    return static_cast<int>(text.size());
}

void touch(vg::InputEventType type, int id, float x, float y) {
    onRunningGame("a touch", [&](GameHost& game) { game.touch(type, id, vg::Vec2(x, y)); });
}

}  // namespace

SWIPEQUEST_EXPORT int swipequest_start(const char* backend, const char* resource_root, const char* writable_dir,
                                       const char* sdk_script) {
    // The options hold copies, so the host's strings need to last only for this call. A null
    // backend or resource folder arrives as empty text, which the launch refuses with a reason.
    GameHost::Options options;
    options.backend = textOr(backend);
    options.resourceRoot = textOr(resource_root);
    options.writablePath = textOr(writable_dir);
    options.sdkScriptPath = textOr(sdk_script);
    std::string error;
    try {
        // A refusal and an exception both leave their reason in error and share the log line
        // below. 0 means started, 1 means failed.
        if (GameHost::start(options, error)) return 0;
    } catch (const std::exception& e) {
        error = e.what();
    }
    vg::Log::print("swipequest: the game cannot start: %s", error.c_str());
    return 1;
}

SWIPEQUEST_EXPORT int swipequest_step_frame(double seconds) {
    // Stays false when no game runs or the frame throws, so 0 tells the host to stop stepping in
    // those cases as well as after a quit.
    bool running = false;
    onRunningGame("a frame", [&](GameHost& game) { running = game.stepFrame(seconds); });
    return running ? 1 : 0;
}

SWIPEQUEST_EXPORT void swipequest_touch_began(int id, float x, float y) { touch(vg::InputEventType::TouchBegan, id, x, y); }
SWIPEQUEST_EXPORT void swipequest_touch_moved(int id, float x, float y) { touch(vg::InputEventType::TouchMoved, id, x, y); }
SWIPEQUEST_EXPORT void swipequest_touch_ended(int id, float x, float y) { touch(vg::InputEventType::TouchEnded, id, x, y); }

SWIPEQUEST_EXPORT void swipequest_back_key(void) {
    onRunningGame("the back key", [](GameHost& game) { game.backKey(); });
}

SWIPEQUEST_EXPORT int swipequest_running_screen(char* buffer, int size) {
    std::string name;
    // With no game the name stays empty: the buffer gets just the terminator and the result is 0.
    onRunningGame("the screen query", [&](GameHost& game) { name = game.runningScreen(); });
    return copyOut(name, buffer, size);
}

SWIPEQUEST_EXPORT int swipequest_scene_dump(char* buffer, int size) {
    std::string dump;
    onRunningGame("the scene dump", [&](GameHost& game) { dump = game.sceneDump(); });
    return copyOut(dump, buffer, size);
}

SWIPEQUEST_EXPORT void swipequest_end(void) {
    try {
        // Called directly rather than through onRunningGame, which would hold a reference to the
        // very game being destroyed. Without a game it does nothing.
        GameHost::end();
    } catch (const std::exception& e) {
        vg::Log::print("swipequest: ending the game failed: %s", e.what());
    }
}
