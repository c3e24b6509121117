#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/ModalGate.h"
#include "battle/PopupOpener.h"
#include "panels/kit/PopupHost.h"
#include "platform/base/RefPtr.h"
#include "platform/math/Color4B.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Layer.h"

class GamePlay;
namespace vg {
class Event;
class Label;
class Menu;
class MenuItem;
class MenuItemImage;
class MenuItemLabel;
class Sprite;
class Touch;
}  // namespace vg

// The frame every popup stands on. An attached popup stays outside the
// scene graph and hangs a dimmer (with its background and content) on the
// scene at z-order 10; a self-adding popup is a layer on the scene at z 10
// with the dimmer inside. Each variant holds its scene state (the touch
// gate, popupOpen) from open to close as a counted hold, so popups open
// together keep it until the last one closes. Every popup swallows the
// touches that miss its buttons, and lets go of itself last when it closes.
class PopupFrame : public vg::Layer {
public:
    enum class Variant {
        Standard,              // no scene state
        SecondLevel,           // holds popupOpen
        Transparent,           // no dimming (the popup below dims); holds popupOpen or the gate
        Gate,                  // holds the touch gate closed
        OwnFlag,               // sets and clears a scene flag of its own (onOpened / onClose)
        RemovedByDestruction,  // closing lets go; its nodes go when the last holder does
        SelfAdding,            // the popup layer itself is on the scene
    };
    // The scene state held while open; ByVariant: the variant's.
    enum class Hold { ByVariant, Nothing, TouchGate, PopupOpen };

    struct Style {
        Variant variant = Variant::Standard;
        PopupKind kind = PopupKind::Alert;
        // Empty: no board (the popup draws its own).
        std::string background = "setting_background.png";
        Hold hold = Hold::ByVariant;
        bool closeButton = true;
        vg::Vec2 closeAt{0.97f, 0.96f};
        int closeTag = 0;
        // The click sound plays even while the player switched sound off.
        bool clickAlways = false;
        // The self-adding popup's tag on the scene.
        int tag = -1;
        // The z-order on the host (a full-screen sheet goes over the popups).
        int zOrder = 10;
        // Buttons that play no click sound.
        std::vector<int> silentTags;
    };

    ~PopupFrame() override;
    const char* className() const override { return popupKindName(style_.kind); }

    bool isOpen() const { return open_; }
    Variant variant() const { return style_.variant; }
    PopupKind kind() const { return style_.kind; }
    const PopupHost& host() const { return host_; }
    GamePlay* getScene() const { return host_.scene(); }
    // The node on the host: the dimmer, or the popup itself when self-adding.
    vg::Node* getRoot() const;
    vg::ColorLayer* getDimmer() const { return dimmer_; }
    vg::Sprite* getBackground() const { return background_; }
    vg::Menu* getMenu() const { return menu_; }
    const vg::Size& getBackgroundSize() const { return backgroundSize_; }
    // A point at fractions of the background's unscaled size.
    vg::Vec2 at(float x, float y) const;
    // The button of the popup's menu with that tag; null when none.
    vg::MenuItem* button(int tag) const;
    // The close button's tag; -1 without one.
    int closeButtonTag() const { return style_.closeButton ? style_.closeTag : -1; }
    // Where that button is on the screen (for taps); (0, 0) without one.
    vg::Vec2 buttonPoint(int tag) const;

    // Runs once when the popup closes, before its nodes go (the opener
    // clears its pointer here).
    void whenClosed(std::function<void()> hook);
    // Undoes the scene state, takes the popup off the host and lets go of
    // it: it may be gone when this returns.
    void close();

    // New values from the opener for the open popup; false when it takes none.
    virtual bool takeValues(const PopupRequest& values) {
        (void)values;
        return false;
    }
    // The values the opener last gave it; null when it keeps none.
    virtual const PopupRequest* values() const { return nullptr; }

    // A popup that holds itself (removed by destruction) drops that hold at
    // the end of the frame; its nodes go when its last holder does.
    void letGo();

    // The popups open on that node, oldest first.
    static std::vector<PopupFrame*> openOn(const vg::Node* host);

protected:
    PopupFrame() = default;
    // Steps of the frame over the host; the content comes after.
    void openFrame(const PopupHost& host, const Style& style);
    void openFrame(GamePlay* scene, const Style& style) { openFrame(PopupHost::of(scene), style); }
    // A button picture in the popup's menu at fractions of the background.
    vg::MenuItemImage* addButton(const std::string& normal, const std::string& pressed, int tag, vg::Vec2 at);
    // The shop-style button with a white caption.
    vg::MenuItemImage* addCaptionButton(const std::string& caption, int tag, vg::Vec2 at, float captionSize = 30);
    void addCloseButton(vg::Vec2 at, int tag);
    // A text button in the popup's menu at fractions of the background.
    vg::MenuItemLabel* addTextButton(const std::string& caption, float size, const vg::Color4B& color, int tag,
                                     vg::Vec2 at);
    vg::Label* addLabel(const std::string& text, float size, const vg::Color4B& color, vg::Vec2 at);
    // Wrapped in a box of those fractions of the background, centred at `at`.
    vg::Label* addBoxedLabel(const std::string& text, float size, vg::Size box, const vg::Color4B& color, vg::Vec2 at,
                             bool leftAligned = false);
    // Greyed (90, 90, 90) and inactive, with its caption.
    static void disableButton(vg::MenuItem* item);

    // A button was pressed (the click sound has played); the close tag has
    // closed the popup already.
    virtual void onButton(int tag) { (void)tag; }
    // While closing, before the nodes go.
    virtual void onClose() {}
    // Touches that reach the popup's own listener (every one that misses its
    // buttons); the popup takes them all.
    virtual void touchBegan(vg::Vec2 point) { (void)point; }
    virtual void touchMoved(vg::Vec2 point) { (void)point; }
    virtual void touchEnded(vg::Vec2 point) { (void)point; }

    // The host's scene (null off the battle scene) and the visible size.
    GamePlay* scene_ = nullptr;
    vg::Size visibleSize_;

private:
    void pressed(vg::Ref* sender);
    ModalGate::Hold holdOf(const Style& style) const;
    void listen(vg::Node* on);

    PopupHost host_;
    Style style_;
    // Attached: the dimmer holds the popup (a hidden child of it), so a popup
    // still open when the scene goes goes with it. Removed by destruction:
    // the popup holds the dimmer and itself until it closes.
    vg::ColorLayer* dimmer_ = nullptr;
    vg::RefPtr<vg::ColorLayer> heldDimmer_;
    vg::RefPtr<PopupFrame> self_;
    vg::Sprite* background_ = nullptr;
    vg::Menu* menu_ = nullptr;
    vg::Size backgroundSize_;
    ModalGate::Hold hold_;
    std::vector<std::function<void()>> closedHooks_;
    bool open_ = false;
};
