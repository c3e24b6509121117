#pragma once

#include "platform/scene/Layer.h"

namespace vg {
class Scene;
}

// The splash: loads the sheets of the login page and the dialogs, shows the
// logo, writes the option defaults on the first run and, 0.5 s later,
// fades to the login page.
class StartMenu : public vg::Layer {
public:
    static vg::Scene* createScene();
    static StartMenu* create();
    const char* className() const override { return "StartMenu"; }

    void goToPlayCallback();
    // The option defaults, written only while "IsPlayedFirstGame" is false.
    static void writeFirstRunDefaults();

private:
    bool init();
};
