#pragma once

#include <string>

#include "platform/math/Color3B.h"
#include "platform/math/Color4B.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"

namespace vg {
class Label;
class MenuItemImage;
class Node;
class ColorLayer;
class Sprite;
}  // namespace vg

// What the account screens and the overlays share: the layout of 960 x 640,
// the font, the colours and the small builders every screen repeats.
namespace screenstyle {

constexpr const char* kFont = "W12_0.ttc";
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 640.0f;
constexpr int kExitDialogTag = 898756;
inline vg::Color3B brown() { return vg::Color3B(61, 26, 0); }
inline vg::Color4B brown4() { return vg::Color4B(61, 26, 0, 255); }

vg::Size visibleSize();
vg::Vec2 visibleOrigin();
// The visible area's centre in design points.
vg::Vec2 visibleCentre();
// The text of a key of the text table.
std::string text(const std::string& key);
// A label in the game's font.
vg::Label* label(const std::string& text, float size, const vg::Color4B& color);
// A label wrapped and centred in a box.
vg::Label* boxedLabel(const std::string& text, float size, const vg::Size& box, const vg::Color4B& color,
                      bool leftAligned = false);
// A sprite of the frame of that name, else of the picture file (never null).
vg::Sprite* sprite(const std::string& name);
// The black dimmer at alpha 170 that claims every touch on it.
vg::ColorLayer* dimmer();
// Claims every touch that reaches the node (it swallows them).
void swallowTouches(vg::Node* node);
// Whether "IsSoundOff" lets the click sound play, and plays it.
void playClick();

}  // namespace screenstyle
