/*
 * Runs the game on the director: registers the application, launches it, then loops until the
 * director ends.
 */
#include "platform/scene/Application.h"

#include "platform/scene/Director.h"

namespace vg {

Application::~Application() {
    Director& director = Director::getInstance();
    // Otherwise the director would still call this object on background and foreground events.
    director.setApplication(nullptr);
}

int Application::run() {
    Director& director = Director::getInstance();
    director.setApplication(this);
    director.resetEnded();
    if (!applicationDidFinishLaunching()) return 1;
    director.runUntilEnded();
    return 0;
}

}  // namespace vg
