#pragma once

namespace vg {

// The application shell: the game derives from it. run() sets it on the
// director, calls applicationDidFinishLaunching (which runs the first scene)
// and then the frame loop until the director ends. Leaving the screen
// (minimise) stops the loop, then calls applicationDidEnterBackground;
// coming back starts it (first dt 0), then calls
// applicationWillEnterForeground.
class Application {
public:
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Returns 0 after a normal end, 1 when launching failed.
    int run();

protected:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

}  // namespace vg
