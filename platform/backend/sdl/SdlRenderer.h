#pragma once

#include <memory>
#include <vector>

#include "platform/backend/sdl/SdlHandles.h"
#include "platform/backend/sdl/SdlTextCache.h"
#include "platform/math/AffineTransform.h"
#include "platform/render/DrawList.h"
#include "platform/render/ScreenMetrics.h"

namespace vg {

class TtfFontCache;

// Draws a frame's draw list with an SDL renderer (any SDL render driver,
// the software one included). Pictures are loaded through SDL2_image on
// first draw and kept in the engine texture's backend slot; text lines are
// rendered with SDL2_ttf at the size they take on screen. Clipping with a
// plain rectangle uses the renderer's clip rectangle; any other stencil
// (inverted, alpha-tested, several shapes) is drawn with the content into
// render targets over the stencil's bounds only and combined per pixel
// there (outside them an inverted clip draws its content as it is).
class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, TtfFontCache& fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the renderer's current target and draws the list onto it.
    void draw(const DrawList& list, const ScreenMetrics& metrics);
    // Draws the list again over one region of the current target only,
    // which is cleared to black there first; the rest keeps its pixels.
    // endFrame() follows a frame's last region.
    void drawRegion(const DrawList& list, const ScreenMetrics& metrics, const SDL_Rect& region);
    void endFrame();
    // The pixels of the current target that commands [from, to) may touch.
    SDL_Rect pixelBounds(const DrawList& list, const ScreenMetrics& metrics, std::size_t from, std::size_t to);

    // The SDL texture of an engine texture, loaded on first use; null when
    // the picture cannot be read (tried once).
    SDL_Texture* textureOf(const Texture2D& texture);

    SdlTextCache& textCache() { return text_; }
    // Clips of the last frame that needed render targets (tests, benchmarks).
    int lastTargetClipCount() const { return targetClips_; }

private:
    // Where a clip's parts are in the list: its ClipContent and ClipEnd
    // (the list's end when missing).
    struct ClipParts {
        std::size_t content = 0;
        std::size_t end = 0;
    };

    // Takes the current target's size and the metrics' mapping, with no clip.
    void prepare(const ScreenMetrics& metrics);
    // Draws commands [from, to); clips inside are drawn whole.
    void drawRange(const DrawList& list, std::size_t from, std::size_t to);
    void drawCommand(const DrawCommand& command);
    void drawQuad(const DrawQuad& quad);
    void drawFill(const DrawFill& fill);
    void drawTriangles(const DrawTriangles& triangles);
    void drawText(const DrawText& text);
    // A texture part over a node-space rectangle.
    void drawTexture(SDL_Texture* texture, int texWidth, int texHeight, const Rect& source, const Rect& local,
                     const AffineTransform& pixels, const Color4B& color, bool flipX, bool flipY);
    void fillRect(const Rect& local, const AffineTransform& pixels, const Color4B& color);

    // Clipping; index is the ClipBegin's place in the list. Returns where
    // drawing goes on.
    std::size_t drawClip(const DrawList& list, std::size_t index);
    static ClipParts clipParts(const DrawList& list, std::size_t index);
    bool rectStencil(const DrawList& list, std::size_t index, const ClipParts& parts, SDL_FRect& rect) const;
    // The pixels the commands [from, to) may touch, within the frame.
    SDL_Rect boundsOf(const DrawList& list, std::size_t from, std::size_t to) const;
    // Stencil and content drawn into targets over `region`, combined per pixel.
    void composeRegion(const DrawList& list, std::size_t index, const ClipParts& parts, const SDL_Rect& region);
    void pushClipRect(const SDL_Rect& rect);
    void popClipRect();
    SDL_Texture* takeTarget();
    void setTarget(SDL_Texture* target);
    void applyClipRect();

    AffineTransform toPixels(const AffineTransform& world) const;

    SDL_Renderer* renderer_;
    TtfFontCache& fonts_;
    SdlTextCache text_;
    // Outlives nothing it guards: textures kept in engine objects check it
    // before freeing themselves, so a texture that outlives this renderer
    // never touches a destroyed one.
    std::shared_ptr<int> alive_;
    bool software_ = false;

    AffineTransform designToPixels_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<SDL_Rect> clipRects_;
    bool stencilPass_ = false;        // drawing a geometry-only stencil: everything opaque white
    std::vector<SdlTexturePtr> targets_;
    // The design area in pixels, and whether bars lie around it.
    SDL_Rect designBox_{};
    bool letterboxed_ = false;
    std::size_t targetsInUse_ = 0;
    SdlTexturePtr composed_;
    std::vector<Uint32> maskPixels_;
    std::vector<Uint32> contentPixels_;
    int targetClips_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace vg
