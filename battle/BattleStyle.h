#pragma once

#include <string>

#include "platform/math/Color4B.h"
#include "platform/math/Size.h"

namespace vg {
class Label;
class Sprite;
}  // namespace vg

// The battle scene's and its panels' look: the font and the ways sprites
// and labels are made from the game's pictures and texts.
namespace battlestyle {

constexpr const char* kFont = "W12_0.ttc";
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 640.0f;

// A sheet frame by name, else a picture file of that name (empty when missing).
vg::Sprite* sprite(const std::string& name);
// Shows that frame, else that picture file.
void setPicture(vg::Sprite* sprite, const std::string& name);
vg::Label* label(const std::string& text, float size, const vg::Color4B& color);
// Centred both ways inside the box.
vg::Label* boxedLabel(const std::string& text, float size, const vg::Size& box, const vg::Color4B& color);
// Keeps a one-line label within room points of width: shrunk down to
// kSmallestFit of its size, then cut with "..." (its anchor stays put).
constexpr float kSmallestFit = 0.7f;
void fitLabel(vg::Label* label, float room);
// The localised text of a key.
std::string text(const std::string& key);
// The scale of nearly every sprite and label for that visible size.
float uiScaleFor(const vg::Size& visible);

}  // namespace battlestyle
