/*
 * Plays a list of drawing commands onto an SDL renderer. prepare() sets the design-to-pixel
 * transform and resets the clip state before any drawing or measuring; drawRange() then walks the
 * commands, passing plain ones to drawCommand() and a clip with everything nested in it to
 * drawClip(). A clip whose stencil is one upright rectangle becomes an SDL clip rectangle, while
 * others go through composeRegion(), which draws stencil and content off screen and combines them
 * pixel by pixel. These steps share the clip stack, the stencil flag and the pool of targets, so
 * whoever changes them must put them back.
 */
#include "platform/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "platform/base/Log.h"
#include "platform/backend/sdl/TtfFontCache.h"
#include "platform/backend/sdl/TtfFontMetrics.h"

namespace vg {

namespace {

// What an engine texture keeps of ours: the SDL texture and a check that
// the renderer that made it still exists.
struct TextureHandle {
    // Null when loading failed; the handle is kept all the same, so the file is not read again on
    // each draw.
    SdlTexturePtr texture;
    int width = 0;
    int height = 0;
    bool opaque = false;  // no alpha channel (JPEG backgrounds)
    // Expires when the renderer object resets alive_. It also tells two renderers apart, as
    // textureOf() compares the locked pointer with its own.
    std::weak_ptr<int> owner;
    ~TextureHandle() {
        // SDL frees a renderer's textures with it; freeing one again would
        // touch freed memory.
        if (owner.expired()) (void)texture.release();
    }
};

// Marks a backend slot as holding a TextureHandle (std::get_deleter finds it),
// so a slot filled by anyone else is never taken for ours.
struct TextureHandleDeleter {
    void operator()(TextureHandle* handle) const { delete handle; }
};

// Returns null for an empty slot or one filled by other code. The deleter's type is the only
// evidence of what the slot holds, so the cast must stay behind that check.
TextureHandle* ourHandle(const Texture2D& texture) {
    const auto& slot = texture.getBackendHandle();
    if (!slot || std::get_deleter<TextureHandleDeleter>(slot) == nullptr) return nullptr;
    return static_cast<TextureHandle*>(slot.get());
}

SDL_Color sdlColor(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// The comparison with zero is exact: a mirrored or half-turned transform passes if b and c are
// exactly 0, but a quarter turn or the slightest tilt does not.
bool axisAligned(const AffineTransform& t) { return t.b == 0 && t.c == 0; }

// Maps only two opposite corners, so the result is right only for transforms that pass
// axisAligned(). The min and max sort the corners again, because the flip from y up to y down
// swaps them.
SDL_FRect pixelBox(const Rect& local, const AffineTransform& pixels) {
    const Vec2 p0 = pixels.apply(Vec2(local.getMinX(), local.getMinY()));
    const Vec2 p1 = pixels.apply(Vec2(local.getMaxX(), local.getMaxY()));
    const float x0 = std::min(p0.x, p1.x);
    const float y0 = std::min(p0.y, p1.y);
    return SDL_FRect{x0, y0, std::max(p0.x, p1.x) - x0, std::max(p0.y, p1.y) - y0};
}

SDL_Rect roundedBox(const SDL_FRect& r) {
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w));
    const int y1 = static_cast<int>(std::lround(r.y + r.h));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect sourceRect(const Rect& source) {
    return SDL_Rect{static_cast<int>(std::lround(source.getMinX())), static_cast<int>(std::lround(source.getMinY())),
                    static_cast<int>(std::lround(source.size.width)), static_cast<int>(std::lround(source.size.height))};
}

// Rounding a NaN or an infinity to an integer has no defined result, so the drawing methods test
// this before they build any box.
bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Full alpha is what counts here, since composeRegion() looks at nothing but the alpha of the
// mask.
constexpr Color4B kStencilWhite{255, 255, 255, 255};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, TtfFontCache& fonts)
    : renderer_(renderer), fonts_(fonts), text_(renderer, fonts), alive_(std::make_shared<int>(0)) {
    // If the query fails the renderer is treated as not being software, which makes textureOf()
    // choose linear scaling.
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The SDL renderer has to outlive this object, because the textures held here are destroyed
// through it.
SdlRenderer::~SdlRenderer() {
    // Textures in engine objects free themselves only while we live.
    text_.clear();
    composed_.reset();
    targets_.clear();
    // From here on every TextureHandle made by this object finds its owner expired and lets go of
    // its pointer, leaving the texture to SDL's own renderer cleanup.
    alive_.reset();
}

// The world transform is applied first and the design-to-pixel mapping second. The mapping comes
// from prepare(), so the result is only valid for the frame last prepared.
AffineTransform SdlRenderer::toPixels(const AffineTransform& world) const { return designToPixels_ * world; }

// Loads the picture on first use and afterwards returns what the slot holds, which is null after a
// failed load. A handle made by another renderer does not match alive_, so the picture is loaded
// again for this one and the slot is replaced. The returned pointer stays owned by the slot.
SDL_Texture* SdlRenderer::textureOf(const Texture2D& texture) {
    if (TextureHandle* ours = ourHandle(texture)) {
        if (ours->owner.lock() == alive_) return ours->texture.get();
    }
    std::shared_ptr<TextureHandle> made(new TextureHandle(), TextureHandleDeleter{});
    made->owner = alive_;
    const std::string& path = texture.getPath();
    SdlSurfacePtr surface(path.empty() ? nullptr : IMG_Load(path.c_str()));
    if (!surface) {
        Log::print("Textures: cannot load %s: %s", texture.getKey().c_str(),
                   path.empty() ? "no file" : IMG_GetError());
    } else {
        made->texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (made->texture) {
            SDL_SetTextureBlendMode(made->texture.get(), SDL_BLENDMODE_BLEND);
            // Smooth scaling costs nothing on a graphics card; in software it
            // would double the cost of every turned picture.
            if (!software_) SDL_SetTextureScaleMode(made->texture.get(), SDL_ScaleModeLinear);
            made->width = surface->w;
            made->height = surface->h;
            // Palette images have no alpha mask either, but can still carry transparency in the
            // palette or a colour key, so they are not counted as opaque.
            made->opaque = surface->format->Amask == 0 && surface->format->palette == nullptr;
        } else {
            Log::print("Textures: cannot make a texture of %s: %s", texture.getKey().c_str(), SDL_GetError());
        }
    }
    // Read before the move below, which leaves made empty.
    SDL_Texture* result = made->texture.get();
    // The handle slot is the engine's; a failure is kept too, so it is tried once.
    const_cast<Texture2D&>(texture).setBackendHandle(std::move(made));
    return result;
}

void SdlRenderer::draw(const DrawList& list, const ScreenMetrics& metrics) {
    prepare(metrics);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (letterboxed_) pushClipRect(designBox_);
    drawRange(list, 0, list.size());
    if (letterboxed_) popClipRect();
    SDL_RenderSetClipRect(renderer_, nullptr);
    endFrame();
}

void SdlRenderer::drawRegion(const DrawList& list, const ScreenMetrics& metrics, const SDL_Rect& region) {
    // This empties the clip stack, so the region can only be pushed afterwards. Being at the
    // bottom of the stack, it limits each clip pushed later.
    prepare(metrics);
    // Every clip inside is cut to the region too.
    clipRects_.push_back(region);
    applyClipRect();
    // SDL_RenderClear() would wipe the whole target, so only the region is filled with black, with
    // blending off so that the old pixels are replaced.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &region);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (letterboxed_) pushClipRect(designBox_);
    drawRange(list, 0, list.size());
    clipRects_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// draw() calls this itself, but drawRegion() does not, so that several regions can belong to one
// frame; after those the caller ends the frame.
void SdlRenderer::endFrame() { text_.endFrame(); }

// Goes through prepare(), which drops the clip stack and hands back all targets, so it must not be
// called in the middle of drawing.
SDL_Rect SdlRenderer::pixelBounds(const DrawList& list, const ScreenMetrics& metrics, std::size_t from,
                                  std::size_t to) {
    prepare(metrics);
    return boundsOf(list, from, to);
}

// Takes the frame size from whatever target is current, so the target must be selected before this
// runs.
void SdlRenderer::prepare(const ScreenMetrics& metrics) {
    int width = 0;
    int height = 0;
    SDL_Texture* base = SDL_GetRenderTarget(renderer_);
    if (base != nullptr) {
        SDL_QueryTexture(base, nullptr, nullptr, &width, &height);
    } else {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
    // The off-screen textures are created at frame size and share its coordinates, so a new size
    // makes them useless; they are created again on demand.
    if (width != frameWidth_ || height != frameHeight_) {
        targets_.clear();
        composed_.reset();
        frameWidth_ = width;
        frameHeight_ = height;
    }
    // Design points (y up) to pixels (y down), as ScreenMetrics maps them.
    const Vec2 origin = metrics.designToFrame(Vec2(0, 0));
    // The origin is the pixel where design point (0, 0) lands. With scale 1 and origin y 100, a
    // design y of 30 becomes -30 + 100 = 70.
    designToPixels_ = AffineTransform{metrics.getScaleX(), 0, 0, -metrics.getScaleY(), origin.x, origin.y};
    if (metrics.getFrameSize().width != width && metrics.getFrameSize().width > 0) {
        // The metrics were made for another size: scale to what we draw on.
        const float sx = width / metrics.getFrameSize().width;
        const float sy = height / metrics.getFrameSize().height;
        // Multiplied from the left so the scaling acts on finished pixel positions. For metrics
        // 800 wide and a target 1600 wide sx is 2, and what was pixel 100 becomes pixel 200.
        designToPixels_ = AffineTransform{sx, 0, 0, sy, 0, 0} * designToPixels_;
    }

    // Counts the clips composed off screen since the last prepare().
    targetClips_ = 0;
    clipRects_.clear();
    stencilPass_ = false;
    targetsInUse_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Letterboxed, the bars stay black: nothing outside the design area shows.
    designBox_ = roundedBox(
        pixelBox(Rect(0, 0, metrics.getDesignSize().width, metrics.getDesignSize().height), designToPixels_));
    // True when the design box leaves some strip of the frame uncovered. In a 1000 by 600 frame a
    // box at x 100 that is 800 wide leaves bars at both sides; a box that covers the frame needs
    // no extra clip.
    letterboxed_ = designBox_.x > 0 || designBox_.y > 0 || designBox_.w < width || designBox_.h < height;
}

// The second bound matters for a clip that is never closed: drawClip() then returns one past the
// list's size, and the loop simply ends.
void SdlRenderer::drawRange(const DrawList& list, std::size_t from, std::size_t to) {
    const auto& commands = list.commands();
    for (std::size_t i = from; i < to && i < commands.size();) {
        const DrawCommand& command = commands[i];
        if (std::holds_alternative<DrawClipBegin>(command)) {
            i = drawClip(list, i);
        } else {
            // A stray ClipContent or ClipEnd is ignored.
            drawCommand(command);
            ++i;
        }
    }
}

void SdlRenderer::drawCommand(const DrawCommand& command) {
    // applyClipRect() turns SDL's clipping off for an empty clip, so without this test the command
    // would paint over the whole target.
    if (!clipRects_.empty() && (clipRects_.back().w <= 0 || clipRects_.back().h <= 0)) return;
    if (const auto* quad = std::get_if<DrawQuad>(&command)) {
        drawQuad(*quad);
    } else if (const auto* fill = std::get_if<DrawFill>(&command)) {
        drawFill(*fill);
    } else if (const auto* triangles = std::get_if<DrawTriangles>(&command)) {
        drawTriangles(*triangles);
    } else if (const auto* text = std::get_if<DrawText>(&command)) {
        drawText(*text);
    }
}

void SdlRenderer::drawQuad(const DrawQuad& quad) {
    if (!quad.texture) return;
    const AffineTransform pixels = toPixels(quad.world);
    // In a stencil pass the whole rectangle counts whatever the picture's alpha, so the picture is
    // not even loaded.
    if (stencilPass_) {
        fillRect(quad.local, pixels, kStencilWhite);
        return;
    }
    SDL_Texture* texture = textureOf(*quad.texture);
    if (texture == nullptr) return;
    // Relies on textureOf() having succeeded, which means the slot holds one of our handles.
    const TextureHandle* handle = ourHandle(*quad.texture);
    // Opaque pictures are copied, not blended: much cheaper in software.
    SDL_SetTextureBlendMode(texture, handle->opaque && quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    drawTexture(texture, handle->width, handle->height, quad.source, quad.local, pixels, quad.color, quad.flipX,
                quad.flipY);
}

// Tries the routes from cheap to general: a plain copy for upright boxes, SDL's own rotation for
// turned ones, and two triangles for skewed ones. The source is in texture pixels counted from the
// top, the local box in node units with y up. Colour and alpha modulation stay on the texture
// between draws, so each route sets them anew.
void SdlRenderer::drawTexture(SDL_Texture* texture, int texWidth, int texHeight, const Rect& source,
                              const Rect& local, const AffineTransform& pixels, const Color4B& color, bool flipX,
                              bool flipY) {
    if (color.a == 0 || local.size.empty() || texWidth <= 0 || texHeight <= 0 || !finite(pixels)) return;
    if (axisAligned(pixels)) {
        // Whole pixels: a picture drawn 1:1 at a fraction of a pixel would
        // lose or double a row under nearest sampling.
        const SDL_Rect box = roundedBox(pixelBox(local, pixels));
        const SDL_Rect src = sourceRect(source);
        // Node y points up, pixels down: an ordinary node has d < 0.
        int flip = SDL_FLIP_NONE;
        // pixelBox() sorts its corners and so loses any mirroring, which has to come back as a
        // flip flag. A mirrored transform and flipX cancel out: with a = -1 and flipX set, nothing
        // is flipped.
        if ((pixels.a < 0) != flipX) flip |= SDL_FLIP_HORIZONTAL;
        if ((pixels.d > 0) != flipY) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, texture, &src, &box);
        } else {
            SDL_RenderCopyEx(renderer_, texture, &src, &box, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    // Turned (and scaled) without skew: SDL turns the picture itself, which
    // in software is much cheaper than filling triangles.
    const float uLength = std::sqrt(pixels.a * pixels.a + pixels.b * pixels.b);
    const float vLength = std::sqrt(pixels.c * pixels.c + pixels.d * pixels.d);
    // The dot product is near zero when the two axes stand at right angles. The limit grows with
    // their lengths, so the test depends on the angle and not on the scale: for lengths 2 and 3 it
    // is 0.006.
    if (uLength > 0 && vLength > 0 && std::fabs(pixels.a * pixels.c + pixels.b * pixels.d) < 1e-3f * uLength * vLength) {
        // The picture's rows run along (a, b); its columns, top to bottom,
        // along -(c, d), y being down on screen.
        const double angle = std::atan2(pixels.b, pixels.a);
        // Projects the direction of the picture's columns onto where "down" points after the turn;
        // a negative result means they run the other way. For the quarter turn a = 0, b = 1, c =
        // 1, d = 0 it is 1, so no flip. A mirrored width needs no case of its own: it appears as
        // half a turn plus a vertical flip, which gives the same picture.
        const double rowsDown = -pixels.c * -std::sin(angle) + -pixels.d * std::cos(angle);
        int flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        if ((rowsDown < 0) != flipY) flip |= SDL_FLIP_VERTICAL;
        const Vec2 centre = pixels.apply(Vec2(local.getMidX(), local.getMidY()));
        const float w = local.size.width * uLength;
        const float h = local.size.height * vLength;
        // SDL turns the picture about the middle of the box it is given, so this is the unturned
        // box placed around the transformed centre.
        const SDL_FRect box{centre.x - w / 2, centre.y - h / 2, w, h};
        const SDL_Rect src = sourceRect(source);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_RenderCopyExF(renderer_, texture, &src, &box, angle * 180.0 / M_PI, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Skewed (the turn about the y axis of a turned node): two triangles.
    float u0 = source.getMinX() / texWidth;
    float u1 = source.getMaxX() / texWidth;
    float v0 = source.getMinY() / texHeight;  // the top of the picture
    float v1 = source.getMaxY() / texHeight;
    // Only the requested flips are handled here; mirroring in the transform is already in the
    // positions of the corners.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const SDL_Color c = sdlColor(color);
    // The order is top left, top right, bottom right, bottom left, with the largest y on top
    // because node y points up. The texture coordinates below must keep the same order, and the
    // index list cuts the quad along the diagonal from corner 0 to corner 2.
    const Vec2 corners[4] = {pixels.apply(Vec2(local.getMinX(), local.getMaxY())),
                             pixels.apply(Vec2(local.getMaxX(), local.getMaxY())),
                             pixels.apply(Vec2(local.getMaxX(), local.getMinY())),
                             pixels.apply(Vec2(local.getMinX(), local.getMinY()))};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, uv[i]};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    // The colour travels in the vertices here, so modulation left by an earlier draw of the same
    // texture has to be cleared or it would be multiplied in.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
}

void SdlRenderer::fillRect(const Rect& local, const AffineTransform& pixels, const Color4B& color) {
    if (color.a == 0 || local.size.empty() || !finite(pixels)) return;
    if (axisAligned(pixels)) {
        const SDL_Rect box = roundedBox(pixelBox(local, pixels));
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        // An opaque fill needs no blending, which in software is much slower.
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &box);
        // Blending is the resting state that prepare() and setTarget() establish and that later
        // translucent fills count on.
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    const SDL_Color c = sdlColor(color);
    const Vec2 corners[4] = {pixels.apply(Vec2(local.getMinX(), local.getMaxY())),
                             pixels.apply(Vec2(local.getMaxX(), local.getMaxY())),
                             pixels.apply(Vec2(local.getMaxX(), local.getMinY())),
                             pixels.apply(Vec2(local.getMinX(), local.getMinY()))};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, SDL_FPoint{0, 0}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kIndices, 6);
}

void SdlRenderer::drawFill(const DrawFill& fill) {
    // In a stencil pass even a fully transparent fill counts as covered; with its own colour
    // fillRect() would skip it.
    fillRect(fill.local, toPixels(fill.world), stencilPass_ ? kStencilWhite : fill.color);
}

void SdlRenderer::drawTriangles(const DrawTriangles& triangles) {
    const auto& in = triangles.vertices;
    if (in.empty() || triangles.indices.size() < 3) return;
    SDL_Texture* texture = nullptr;
    // A stencil pass uses the triangles' shape alone, so the texture is neither needed nor loaded.
    if (triangles.texture && !stencilPass_) {
        texture = textureOf(*triangles.texture);
        if (texture == nullptr) return;
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // Both buffers are members, so their memory is reused from one command to the next.
    vertices_.clear();
    for (const DrawVertex& v : in) {
        // Vertex positions are already in design space, so there is no world transform to apply.
        const Vec2 p = designToPixels_.apply(v.position);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, sdlColor(stencilPass_ ? kStencilWhite : v.color),
                                       SDL_FPoint{v.u, v.v}});
    }
    indices_.clear();
    // Drops an incomplete last triangle: 8 indices give 8 / 3 * 3 = 6.
    const std::size_t whole = triangles.indices.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; ++i) {
        const std::uint32_t index = triangles.indices[i];
        if (index >= in.size()) return;  // a broken command draws nothing
        indices_.push_back(static_cast<int>(index));
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void SdlRenderer::drawText(const DrawText& text) {
    if (text.lines.empty() || text.color.a == 0) return;
    const AffineTransform pixels = toPixels(text.world);
    if (!finite(pixels)) return;
    // Glyphs are rendered at the size they cover on screen, so they stay sharp.
    const float scale = std::sqrt(std::fabs(pixels.a * pixels.d - pixels.b * pixels.c));
    // The scale is the square root of the area factor, so a = 3 and d = -3 without turn give 3,
    // and a stretch of 4 by 1 gives 2. A collapsed transform stops here, before the division by
    // scale below. Written as a negation, the test also turns away NaN.
    if (!(scale > 0.01f)) return;
    const int pixelSize = TtfFontMetrics::pixelSize(text.fontSize * scale);
    // A requested outline never rounds away: width 1 at scale 0.25 rounds to 0 and is raised to 1
    // pixel.
    const int outline = text.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * scale))) : 0;
    // Brings the pixel sizes of rendered lines back to the text's own units, because drawTexture()
    // applies the full transform again.
    const float toPoints = 1.0f / scale;
    const Color4B fillColor = stencilPass_ ? kStencilWhite : text.color;
    const Color4B edgeColor = stencilPass_ ? kStencilWhite : text.outlineColor;
    // Lines carry their colours; only the opacity is applied here.
    const auto opacity = [](const Color4B& c, std::uint8_t alpha) {
        // White leaves the colours baked into the line untouched. The two alphas multiply in
        // integers: 128 and 128 give 16384 / 255 = 64.
        return Color4B(255, 255, 255, static_cast<std::uint8_t>(c.a * alpha / 255));
    };
    for (const DrawTextLine& line : text.lines) {
        if (line.text.empty()) continue;
        const std::string glyphText = TtfFontMetrics::wellFormed(line.text);
        const SdlTextCache::Line* drawn =
            text_.line(text.fontName, pixelSize, glyphText, sdlColor(fillColor), outline, sdlColor(edgeColor));
        // A line that cannot be rendered is left out and the remaining lines are still drawn.
        if (drawn == nullptr) continue;
        int fillWidth = 0;
        int fillHeight = 0;
        SDL_QueryTexture(drawn->fill, nullptr, nullptr, &fillWidth, &fillHeight);
        const float w = fillWidth * toPoints;
        const float h = fillHeight * toPoints;
        const float lineHeight = text.lineHeight > 0 ? text.lineHeight : h;
        // The glyph box sits in the middle of the line box.
        const float top = line.origin.y - (lineHeight - h) / 2;
        // Line origins mark the top left of the line box, with y up. For origin y 100, line height
        // 30 and glyph height 20, the top is 95 and the box runs from 75 to 95.
        const Rect glyphs(line.origin.x, top - h, w, h);
        const Rect source(0, 0, static_cast<float>(fillWidth), static_cast<float>(fillHeight));
        // Shadow, outline and fill are drawn in that order so each covers the one before. The
        // shadow is left out of a stencil pass, so it does not widen the stencil.
        if (text.shadow && !stencilPass_) {
            // The line fetched earlier is still used after this call, so the cache has to keep it
            // valid while another one is fetched.
            const SdlTextCache::Line* shade = text_.line(text.fontName, pixelSize, glyphText, sdlColor(text.shadowColor));
            if (shade != nullptr) {
                Rect moved = glyphs;
                moved.origin += text.shadowOffset;
                drawTexture(shade->fill, fillWidth, fillHeight, source, moved, pixels,
                            opacity(text.shadowColor, fillColor.a), false, false);
            }
        }
        if (drawn->outline != nullptr) {
            // The outline texture has a border around the glyphs, so its box starts that much
            // further out on both axes. A border of 2 pixels at scale 2 is 1 unit.
            const float grow = drawn->outlineWidth * toPoints;
            const Rect around(glyphs.origin.x - grow, glyphs.origin.y - grow, drawn->width * toPoints,
                              drawn->height * toPoints);
            drawTexture(drawn->outline, drawn->width, drawn->height,
                        Rect(0, 0, static_cast<float>(drawn->width), static_cast<float>(drawn->height)), around,
                        pixels, opacity(edgeColor, fillColor.a), false, false);
        }
        drawTexture(drawn->fill, fillWidth, fillHeight, source, glyphs, pixels, opacity(fillColor, 255), false, false);
    }
}

// Finds the content marker and the end marker belonging to the clip at index, using depth to skip
// those of nested clips. For begin, fill, content, quad, end at positions 0 to 4 the result is
// content 2 and end 4. A clip that is never closed runs to the end of the list.
SdlRenderer::ClipParts SdlRenderer::clipParts(const DrawList& list, std::size_t index) {
    const auto& commands = list.commands();
    ClipParts parts{commands.size(), commands.size()};
    int depth = 0;
    for (std::size_t i = index + 1; i < commands.size(); ++i) {
        if (std::holds_alternative<DrawClipBegin>(commands[i])) {
            ++depth;
        } else if (std::holds_alternative<DrawClipEnd>(commands[i])) {
            if (depth == 0) {
                parts.end = i;
                // Everything between begin and end then counts as stencil, and the content range
                // that callers compute comes out empty.
                if (parts.content > i) parts.content = i;  // no content part
                return parts;
            }
            --depth;
        } else if (depth == 0 && parts.content == commands.size() &&
                   std::holds_alternative<DrawClipContent>(commands[i])) {
            parts.content = i;
        }
    }
    return parts;
}

bool SdlRenderer::rectStencil(const DrawList& list, std::size_t index, const ClipParts& parts, SDL_FRect& rect) const {
    const auto& commands = list.commands();
    const auto& begin = std::get<DrawClipBegin>(commands[index]);
    // An inverted clip shows the outside of its shape, which one clip rectangle cannot express.
    // Content at index + 2 means the stencil is exactly one command.
    if (begin.inverted || parts.content != index + 2) return false;
    const DrawCommand& stencil = commands[index + 1];
    if (const auto* fill = std::get_if<DrawFill>(&stencil)) {
        const AffineTransform pixels = toPixels(fill->world);
        if (!axisAligned(pixels) || !finite(pixels)) return false;
        rect = pixelBox(fill->local, pixels);
    } else if (const auto* quad = std::get_if<DrawQuad>(&stencil)) {
        // Only when the whole rectangle counts, not its pixels' alpha.
        const AffineTransform pixels = toPixels(quad->world);
        if (begin.alphaThreshold < 1 || !axisAligned(pixels) || !finite(pixels)) return false;
        rect = pixelBox(quad->local, pixels);
    } else {
        return false;
    }
    return true;
}

// Gives a pixel box, cut to the frame, that may be larger than what is drawn but is meant not to
// be smaller. Clip markers add nothing, while the stencils and contents of nested clips both count
// in full.
SDL_Rect SdlRenderer::boundsOf(const DrawList& list, std::size_t from, std::size_t to) const {
    const auto& commands = list.commands();
    // The box starts inside out, so the first point sets all four sides. If no usable point
    // arrives, x1 stays below x0 and the result is empty.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const auto add = [&](const Vec2& p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    // All four corners are needed, since in a turned rectangle any of them may be the outermost.
    const auto addRect = [&](const Rect& local, const AffineTransform& world) {
        const AffineTransform pixels = toPixels(world);
        add(pixels.apply(Vec2(local.getMinX(), local.getMinY())));
        add(pixels.apply(Vec2(local.getMaxX(), local.getMinY())));
        add(pixels.apply(Vec2(local.getMaxX(), local.getMaxY())));
        add(pixels.apply(Vec2(local.getMinX(), local.getMaxY())));
    };
    for (std::size_t i = from; i < to && i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        if (const auto* quad = std::get_if<DrawQuad>(&command)) {
            addRect(quad->local, quad->world);
        } else if (const auto* fill = std::get_if<DrawFill>(&command)) {
            addRect(fill->local, fill->world);
        } else if (const auto* triangles = std::get_if<DrawTriangles>(&command)) {
            for (const DrawVertex& v : triangles->vertices) add(designToPixels_.apply(v.position));
        } else if (const auto* text = std::get_if<DrawText>(&command)) {
            // Rendered glyphs may pass the measured box a little: allow a
            // font size around it, and the outline and shadow.
            const float pad = text->fontSize + text->outlineWidth + std::fabs(text->shadowOffset.x) +
                              std::fabs(text->shadowOffset.y);
            const float lineHeight = std::max(text->lineHeight, text->fontSize);
            for (const DrawTextLine& line : text->lines) {
                // The box hangs down from the line's origin and is then padded on all sides. With
                // font size 20, line height 24, origin y 100 and no outline or shadow, pad is 20
                // and the box runs from y 56 to 120.
                addRect(Rect(line.origin.x - pad, line.origin.y - lineHeight - pad, line.width + 2 * pad,
                             lineHeight + 2 * pad),
                        text->world);
            }
        }
    }
    if (x1 < x0) return SDL_Rect{0, 0, 0, 0};
    // Rounds outwards so partly covered pixels are included: 1.2 to 3.1 becomes 1 to 4.
    const SDL_Rect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
    const SDL_Rect frame{0, 0, frameWidth_, frameHeight_};
    SDL_Rect both{0, 0, 0, 0};
    if (!SDL_IntersectRect(&box, &frame, &both)) return SDL_Rect{0, 0, 0, 0};
    return both;
}

// Each entry is already cut to the one below it, so the top of the stack is the complete clip. An
// empty result is pushed as well, because each push is matched by a pop.
void SdlRenderer::pushClipRect(const SDL_Rect& rect) {
    SDL_Rect clipped = rect;
    if (!clipRects_.empty()) {
        if (!SDL_IntersectRect(&clipRects_.back(), &rect, &clipped)) clipped = SDL_Rect{0, 0, 0, 0};
    }
    clipRects_.push_back(clipped);
    applyClipRect();
}

void SdlRenderer::popClipRect() {
    if (!clipRects_.empty()) clipRects_.pop_back();
    applyClipRect();
}

// Draws one whole clip and returns the index after its end marker, so that drawRange() does not
// visit the nested commands again.
std::size_t SdlRenderer::drawClip(const DrawList& list, std::size_t index) {
    const ClipParts parts = clipParts(list, index);
    const std::size_t next = parts.end + 1;
    // Steps over the content marker, but not past the end when the clip has no content part.
    const std::size_t contentFrom = std::min(parts.content + 1, parts.end);
    const auto& begin = std::get<DrawClipBegin>(list.commands()[index]);
    SDL_FRect box{};
    if (rectStencil(list, index, parts, box)) {
        pushClipRect(roundedBox(box));
        drawRange(list, contentFrom, parts.end);
        popClipRect();
        return next;
    }
    // Only the stencil's bounds need the per-pixel test: outside them an
    // ordinary clip shows nothing and an inverted one shows everything.
    const SDL_Rect frame = clipRects_.empty() ? SDL_Rect{0, 0, frameWidth_, frameHeight_} : clipRects_.back();
    SDL_Rect region{0, 0, 0, 0};
    const SDL_Rect stencil = boundsOf(list, index + 1, parts.content);
    if (!SDL_IntersectRect(&stencil, &frame, &region)) region = SDL_Rect{0, 0, 0, 0};
    if (begin.inverted) {
        // The bands tile the frame around the region without overlapping, as translucent content
        // drawn twice would come out too strong. For a 100 by 100 frame and a region at (20, 30)
        // of 40 by 10, they are 100x30 above, 100x60 below, 20x10 left and 40x10 right.
        const SDL_Rect bands[4] = {
            {frame.x, frame.y, frame.w, region.w > 0 ? region.y - frame.y : frame.h},  // above (all without a stencil)
            {frame.x, region.y + region.h, frame.w, region.w > 0 ? frame.y + frame.h - region.y - region.h : 0},
            {frame.x, region.y, region.x - frame.x, region.w > 0 ? region.h : 0},       // left
            {region.x + region.w, region.y, frame.x + frame.w - region.x - region.w, region.w > 0 ? region.h : 0},
        };
        for (const SDL_Rect& band : bands) {
            if (band.w <= 0 || band.h <= 0) continue;
            pushClipRect(band);
            drawRange(list, contentFrom, parts.end);
            popClipRect();
        }
    }
    if (region.w > 0 && region.h > 0) {
        // Where the content draws nothing the result is transparent anyway, so cutting the region
        // to it saves reading back and testing those pixels.
        const SDL_Rect content = boundsOf(list, contentFrom, parts.end);
        SDL_Rect shown{0, 0, 0, 0};
        if (SDL_IntersectRect(&region, &content, &shown)) composeRegion(list, index, parts, shown);
    }
    return next;
}

// Draws the stencil into one target and the content into another, reads both back, erases the
// content pixels the clip hides and blends the rest onto the current target. The region must be
// non-empty and inside the frame, which drawClip() ensures. Nested clips enter here again during
// the drawRange() calls, so the target, the pool count and the stencil flag are remembered and
// restored.
void SdlRenderer::composeRegion(const DrawList& list, std::size_t index, const ClipParts& parts,
                                const SDL_Rect& region) {
    const auto& begin = std::get<DrawClipBegin>(list.commands()[index]);
    SDL_Texture* outer = SDL_GetRenderTarget(renderer_);
    const std::size_t targetsBefore = targetsInUse_;
    SDL_Texture* mask = takeTarget();
    SDL_Texture* content = mask != nullptr ? takeTarget() : nullptr;
    if (content == nullptr) {
        // No render targets: the content unclipped rather than lost.
        targetsInUse_ = targetsBefore;
        pushClipRect(region);
        drawRange(list, std::min(parts.content + 1, parts.end), parts.end);
        popClipRect();
        return;
    }
    ++targetClips_;
    const bool outerStencilPass = stencilPass_;
    // Everything below draws only over the region.
    pushClipRect(region);
    setTarget(mask);
    // With a threshold of 1 or more only the shapes count; below that the stencil is drawn
    // normally so its real alpha can be tested.
    stencilPass_ = begin.alphaThreshold >= 1;
    drawRange(list, index + 1, parts.content);
    setTarget(content);
    // The content needs its real colours and alpha even when this clip is itself part of an outer
    // stencil.
    stencilPass_ = false;
    drawRange(list, std::min(parts.content + 1, parts.end), parts.end);
    stencilPass_ = outerStencilPass;

    // Nested clips use the same two buffers, but are finished with them once the drawing above
    // returns, so the buffers may be filled only from this point.
    const std::size_t count = static_cast<std::size_t>(region.w) * static_cast<std::size_t>(region.h);
    maskPixels_.resize(count);
    contentPixels_.resize(count);
    const int pitch = region.w * 4;
    SDL_SetRenderTarget(renderer_, mask);
    const bool readMask =
        SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_ARGB8888, maskPixels_.data(), pitch) == 0;
    SDL_SetRenderTarget(renderer_, content);
    const bool readContent =
        SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_ARGB8888, contentPixels_.data(), pitch) == 0;
    // The outer target must be back before popClipRect(), which applies the outer clip to
    // whichever target is current.
    SDL_SetRenderTarget(renderer_, outer);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    popClipRect();
    // Both targets can be handed back already, since from here on only the copies in memory are
    // used.
    targetsInUse_ = targetsBefore;
    if (!readMask || !readContent) {
        Log::print("Clipping: cannot read the targets: %s", SDL_GetError());
        return;
    }
    // threshold >= 1: the stencil was drawn as plain coverage.
    const Uint32 limit =
        begin.alphaThreshold >= 1 ? 0 : static_cast<Uint32>(std::clamp(begin.alphaThreshold, 0.0f, 1.0f) * 255);
    for (std::size_t i = 0; i < count; ++i) {
        // With a threshold of 0.5 the limit is 127, so a mask alpha of 128 is covered and 127 is
        // not. With plain coverage the limit is 0 and any alpha counts.
        const bool covered = (maskPixels_[i] >> 24) > limit;
        Uint32& pixel = contentPixels_[i];
        const Uint32 alpha = pixel >> 24;
        // An ordinary clip drops uncovered pixels and an inverted one drops covered pixels.
        // Dropping alpha 0 also protects the division below.
        if (covered == begin.inverted || alpha == 0) {
            pixel = 0;
            continue;
        }
        // Without this the final copy would multiply by alpha a second time and darken soft edges.
        // A colour of 200 at alpha 128 was stored as about 100, and (100 * 255 + 64) / 128 brings
        // back 199. The cap catches rounding that would pass 255.
        if (alpha < 255) {
            // Blending onto a transparent target left the colour times alpha.
            auto undo = [alpha](Uint32 c) { return std::min<Uint32>(255, (c * 255 + alpha / 2) / alpha); };
            pixel = (alpha << 24) | (undo((pixel >> 16) & 0xFF) << 16) | (undo((pixel >> 8) & 0xFF) << 8) |
                    undo(pixel & 0xFF);
        }
    }
    if (!composed_) {
        composed_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          std::max(frameWidth_, 1), std::max(frameHeight_, 1)));
        if (!composed_) return;
        SDL_SetTextureBlendMode(composed_.get(), SDL_BLENDMODE_BLEND);
    }
    // The texture has the size of the frame, so the region has the same coordinates in it as on
    // the target, and only that part is uploaded and copied.
    SDL_UpdateTexture(composed_.get(), &region, contentPixels_.data(), pitch);
    SDL_RenderCopy(renderer_, composed_.get(), &region, &region);
}

// The pool works as a stack: the first targetsInUse_ entries are taken, and callers give theirs
// back by resetting that count. A texture is created only when all are taken, so the pool grows to
// what the deepest nesting needs. A reused target still holds old pixels until setTarget() clears
// it.
SDL_Texture* SdlRenderer::takeTarget() {
    if (targetsInUse_ == targets_.size()) {
        SdlTexturePtr made(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             std::max(frameWidth_, 1), std::max(frameHeight_, 1)));
        if (!made) {
            Log::print("Clipping: no render target: %s", SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
        targets_.push_back(std::move(made));
    }
    return targets_[targetsInUse_++].get();
}

// Selecting a target here also wipes it, so this cannot be used to return to one already drawn on;
// composeRegion() calls SDL directly for that.
void SdlRenderer::setTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A fresh target starts transparent, clipped like the frame.
    if (target != nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    applyClipRect();
}

// Carries the top of the clip stack over to SDL, and so has to run after each change of the stack
// or switch of target that drawing follows.
void SdlRenderer::applyClipRect() {
    if (clipRects_.empty() || clipRects_.back().w <= 0 || clipRects_.back().h <= 0) {
        // An empty clip draws nothing (drawCommand checks); SDL would take it as "no clip".
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_RenderSetClipRect(renderer_, &clipRects_.back());
    }
}

}  // namespace vg
