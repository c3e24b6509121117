#pragma once

#include "panels/kit/PopupFrame.h"

// The plain message popup: the text the scene holds in alertLayerText on
// the alert board, and a close button. It holds the touch gate while open.
class AlertLayer : public PopupFrame {
public:
    static vg::RefPtr<AlertLayer> create();
    // Shows the scene's alertLayerText.
    bool initWithSuperScene(GamePlay* scene);
    // The scene's text becomes `message`, then the alert opens.
    static AlertLayer* show(GamePlay* scene, const std::string& message);
    void menuButtonsCallback(int tag) { onButton(tag); }

private:
    AlertLayer() = default;
};
