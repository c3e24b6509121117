#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/math/AffineTransform.h"
#include "platform/math/Color4B.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"
#include "platform/render/Texture2D.h"

namespace vg {

// What one frame draws, back to front, as the scene traversal produced it.
// Coordinates: "node space" is the drawing node's own space (points, y up,
// origin at its bottom-left corner); `world` maps node space to design
// points (y up from the design area's bottom-left). Backends map design
// points to pixels through ScreenMetrics. Colours are not premultiplied;
// `a` already holds the node's displayed (cascaded) opacity.

// A textured rectangle: the `source` part of the texture drawn over `local`.
struct DrawQuad {
    RefPtr<Texture2D> texture;   // never null
    Rect source;                 // texture pixels, y down from the top-left
    Rect local;                  // node space
    AffineTransform world;
    Color4B color;               // tint (multiplied with the texels) and opacity
    bool flipX = false;          // mirrors the source inside `local`
    bool flipY = false;
};

// A solid rectangle (colour layers, dimmers).
struct DrawFill {
    Rect local;                  // node space
    AffineTransform world;
    Color4B color;
};

struct DrawVertex {
    Vec2 position;               // design points (already through the world transform)
    float u = 0;                 // texture coordinates, 0..1, v down from the top
    float v = 0;
    Color4B color;
};

// Triangles (motion streaks, nine-slices, radial bars): every three indices
// make one triangle. Without a texture the vertex colours are drawn alone.
struct DrawTriangles {
    RefPtr<Texture2D> texture;   // may be null
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
};

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// One laid-out line of a label; the engine has already wrapped and aligned
// it with the backend's FontMetrics, so a renderer only sets glyphs.
struct DrawTextLine {
    std::string text;            // UTF-8, no line break inside
    Vec2 origin;                 // node space: the left end of the line box's top edge
    float width = 0;             // measured width in points
};

struct DrawText {
    std::string fontName;        // "W12_0.ttc", "arial.ttf", or a system font name
    float fontSize = 12;         // points
    float lineHeight = 0;        // points between line tops
    Color4B color;               // text colour x node colour, with opacity
    float outlineWidth = 0;      // points; 0 = no outline
    Color4B outlineColor{0, 0, 0, 255};
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};
    Vec2 shadowOffset{2, -2};    // points, y up
    float shadowBlur = 0;
    std::vector<DrawTextLine> lines;
    AffineTransform world;
};

// Clipping: ClipBegin, the stencil's commands, ClipContent, the clipped
// commands, ClipEnd. Content is drawn where the stencil's alpha is above
// the threshold (below or at it when inverted). Clips nest.
struct DrawClipBegin {
    bool inverted = false;
    float alphaThreshold = 1;    // 0..1; 1 = the stencil's rectangle-of-drawn-pixels
};
struct DrawClipContent {};
struct DrawClipEnd {};

using DrawCommand = std::variant<DrawQuad, DrawFill, DrawTriangles, DrawText, DrawClipBegin, DrawClipContent, DrawClipEnd>;

// The commands of one frame. The director refills it every frame (keeping its
// capacity) and hands it to the backend's present().
class DrawList {
public:
    void clear() { commands_.clear(); }
    void add(DrawCommand command) { commands_.push_back(std::move(command)); }
    template <class T>
    T& emplace() { return std::get<T>(commands_.emplace_back(std::in_place_type<T>)); }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace vg
