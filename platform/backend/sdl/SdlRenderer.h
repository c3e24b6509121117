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
// (inverted, alpha-tested, several shapes) is drawn into render targets and
// combined per pixel.
class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, TtfFontCache& fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the renderer's current target and draws the list onto it.
    void draw(const DrawList& list, const ScreenMetrics& metrics);

    // The SDL texture of an engine texture, loaded on first use; null when
    // the picture cannot be read (tried once).
    SDL_Texture* textureOf(const Texture2D& texture);

    SdlTextCache& textCache() { return text_; }
    // Clips of the last frame that needed render targets (tests, benchmarks).
    int lastTargetClipCount() const { return targetClips_; }

private:
    struct ClipLevel {
        bool fastRect = false;        // the stencil is one rectangle: the renderer's clip rectangle
        bool inverted = false;
        bool outerStencilPass = false;
        float threshold = 1;
        SDL_Texture* mask = nullptr;
        SDL_Texture* content = nullptr;
        SDL_Texture* outer = nullptr; // the target drawn into before the clip
        std::size_t skipTo = 0;       // fast path: index of the matching ClipContent
    };

    void drawCommand(const DrawCommand& command);
    void drawQuad(const DrawQuad& quad);
    void drawFill(const DrawFill& fill);
    void drawTriangles(const DrawTriangles& triangles);
    void drawText(const DrawText& text);
    // A texture part over a node-space rectangle.
    void drawTexture(SDL_Texture* texture, int texWidth, int texHeight, const Rect& source, const Rect& local,
                     const AffineTransform& pixels, const Color4B& color, bool flipX, bool flipY);
    void fillRect(const Rect& local, const AffineTransform& pixels, const Color4B& color);

    // Clipping; index is the ClipBegin's place in the list.
    std::size_t beginClip(const DrawList& list, std::size_t index);
    void clipContent();
    void endClip();
    bool rectStencil(const DrawList& list, std::size_t index, SDL_FRect& rect, std::size_t& contentIndex) const;
    SDL_Texture* takeTarget();
    void setTarget(SDL_Texture* target);
    void applyClipRect();
    void compose(const ClipLevel& level);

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
    std::vector<ClipLevel> clips_;
    std::vector<SDL_Rect> clipRects_;
    bool stencilPass_ = false;        // drawing a geometry-only stencil: everything opaque white
    std::vector<SdlTexturePtr> targets_;
    std::size_t targetsInUse_ = 0;
    SdlTexturePtr composed_;
    std::vector<Uint32> maskPixels_;
    std::vector<Uint32> contentPixels_;
    int targetClips_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace vg
