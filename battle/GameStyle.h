#pragma once

#include <string>

#include "platform/math/Color4B.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"

namespace vg {
class ColorLayer;
class Label;
class Node;
class Sprite;
}  // namespace vg

// The game's look, shared by the battle scene, its panels and popups and the
// account screens: the font, the colours, the layout size and the builders
// of sprites and labels every screen repeats.
namespace gamestyle {

constexpr const char* kFont = "W12_0.ttc";
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 640.0f;
// The exit dialog's tag on whichever scene shows it.
constexpr int kExitDialogTag = 898756;

// The colours of the popups' texts.
inline vg::Color4B bodyText() { return vg::Color4B(61, 26, 0, 255); }
inline vg::Color4B disabled() { return vg::Color4B(90, 90, 90, 255); }
inline vg::Color4B red() { return vg::Color4B(166, 24, 22, 255); }
inline vg::Color4B green() { return vg::Color4B(0, 147, 7, 255); }
inline vg::Color4B white() { return vg::Color4B(255, 255, 255, 255); }
// A pressed link.
inline vg::Color4B linkPressed() { return vg::Color4B(255, 233, 7, 255); }
constexpr int kDimmerAlpha = 170;

vg::Size visibleSize();
vg::Vec2 visibleOrigin();
// The visible area's centre in design points.
vg::Vec2 visibleCentre();

// A sheet frame by name, else a picture file of that name (empty when missing).
vg::Sprite* sprite(const std::string& name);
// Shows that frame, else that picture file.
void setPicture(vg::Sprite* sprite, const std::string& name);
vg::Label* label(const std::string& text, float size, const vg::Color4B& color);
// Wrapped inside the box, centred vertically (and horizontally unless left-aligned).
vg::Label* boxedLabel(const std::string& text, float size, const vg::Size& box, const vg::Color4B& color,
                      bool leftAligned = false);
// Keeps a one-line label within room points of width: shrunk down to
// kSmallestFit of its size, then cut with "..." (its anchor stays put).
constexpr float kSmallestFit = 0.7f;
void fitLabel(vg::Label* label, float room);
// The localised text of a key.
std::string text(const std::string& key);
// The scale of nearly every sprite and label for that visible size.
float uiScaleFor(const vg::Size& visible);
// A black dimmer at the origin (alpha 170 unless told).
vg::ColorLayer* dimmer(int alpha = kDimmerAlpha);
// Claims every touch that reaches the node (it swallows them).
void swallowTouches(vg::Node* node);

}  // namespace gamestyle
