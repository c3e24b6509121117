#pragma once

// The C surface of libswipequest.so, for the host that loads it: the
// engine's start hook, the frames and the input it drives, and the end.
// Main thread only; every call but the start is a no-op while no game runs.
// Beside these the library exports the SDK's JNI entry points
// (services/bridge/JniEntry.cpp).

#ifdef __cplusplus
#define SWIPEQUEST_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define SWIPEQUEST_EXPORT __attribute__((visibility("default")))
#endif

// Creates the one application object and launches the game on `backend`
// ("headless"), with its resources under `resource_root` (data/, fonts/,
// sounds/, images/), settings and saves under `writable_dir` (null or empty:
// the engine's default) and the stand-in SDK of the script file `sdk_script`
// (null or empty: the channel JNI_OnLoad installed, or none). 0 when it
// runs; 1 with the reason in the log when a game runs already or it cannot
// start.
SWIPEQUEST_EXPORT int swipequest_start(const char* backend, const char* resource_root, const char* writable_dir,
                                       const char* sdk_script);

// One frame of `seconds`. 1 while the game runs, 0 once it asked to quit
// (or none runs).
SWIPEQUEST_EXPORT int swipequest_step_frame(double seconds);

// A finger (`id`) at a point in design points, handled at once (the
// engine runs a frame of 0 s for it).
SWIPEQUEST_EXPORT void swipequest_touch_began(int id, float x, float y);
SWIPEQUEST_EXPORT void swipequest_touch_moved(int id, float x, float y);
SWIPEQUEST_EXPORT void swipequest_touch_ended(int id, float x, float y);
// The phone's back key pressed and released, handled at once.
SWIPEQUEST_EXPORT void swipequest_back_key(void);

// Writes the class name of the running screen (e.g. "LoginPage") into
// `buffer` (cut to size - 1 bytes, always terminated when size > 0) and
// returns its full length; 0 without a game or scene.
SWIPEQUEST_EXPORT int swipequest_running_screen(char* buffer, int size);
// The same with the running scene's nodes in draw order, one line each
// (class, tag, name, rectangle in design points, text, picture).
SWIPEQUEST_EXPORT int swipequest_scene_dump(char* buffer, int size);

// Ends the game: scenes left, the application object deleted, the engine's
// backend, SDK channel and writable path put back.
SWIPEQUEST_EXPORT void swipequest_end(void);
