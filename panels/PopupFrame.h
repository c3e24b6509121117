#pragma once

#include <string>

#include "battle/ModalGate.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"

class GamePlay;
namespace vg {
class ColorLayer;
class Menu;
class MenuItem;
class Sprite;
}  // namespace vg

// The attached popup: the popup object stays outside the scene graph and
// hangs a dimmer (with the background and content) on the scene at z-order
// 10. The dimmer keeps the popup alive from open() until close() (or until
// the scene goes); the scene state of its variant is held for exactly that
// long, so popups open together keep it until the last one closes.
class PopupFrame : public vg::Ref {
public:
    enum class Variant {
        Standard,     // no scene state
        SecondLevel,  // sets popupOpen
        Gate,         // closes the scene's touch gate
        OwnFlag,      // the popup sets and clears its own scene flag
    };

    ~PopupFrame() override;

    bool isOpen() const { return open_; }
    vg::ColorLayer* getDimmer() const { return dimmer_; }
    vg::Sprite* getBackground() const { return background_; }
    vg::Menu* getMenu() const { return menu_; }
    const vg::Size& getBackgroundSize() const { return backgroundSize_; }
    GamePlay* getScene() const { return scene_; }

    // Undoes the scene state, takes the dimmer off the scene and lets go of
    // the popup (it may be destroyed by this call: touch nothing after).
    void close();

protected:
    PopupFrame();
    // Builds the frame steps over the scene; the content comes after.
    // Every popup swallows the touches that reach its dimmer.
    void openFrame(GamePlay* scene, Variant variant, const std::string& backgroundFrame, int dimmerAlpha = 170);
    // The close button at that fraction of the background.
    void addCloseButton(vg::Vec2 at = vg::Vec2(0.97f, 0.96f));
    // A button picture in the popup's menu.
    vg::MenuItem* addButton(const std::string& normal, const std::string& pressed, int tag, vg::Vec2 at);
    // A button was pressed (the click sound has played).
    virtual void onButton(int tag) { (void)tag; }
    // Runs while closing, before the dimmer goes.
    virtual void onClose() {}

    GamePlay* scene_ = nullptr;
    vg::Size visibleSize_;

private:
    void pressed(vg::Ref* sender);

    // The dimmer holds the popup (through a hidden child), so a popup still
    // open when the scene goes goes with it.
    vg::ColorLayer* dimmer_ = nullptr;
    vg::Sprite* background_ = nullptr;
    vg::Menu* menu_ = nullptr;
    vg::Size backgroundSize_;
    ModalGate::Hold hold_;
    bool open_ = false;
};
