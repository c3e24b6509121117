#include "platform/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "platform/Log.h"
#include "platform/backend/sdl/TtfFontCache.h"
#include "platform/backend/sdl/TtfFontMetrics.h"

namespace vg {

namespace {

// What an engine texture keeps of ours: the SDL texture and a check that
// the renderer that made it still exists.
struct TextureHandle {
    SdlTexturePtr texture;
    int width = 0;
    int height = 0;
    std::weak_ptr<int> owner;
    ~TextureHandle() {
        // SDL frees a renderer's textures with it; freeing one again would
        // touch freed memory.
        if (owner.expired()) (void)texture.release();
    }
};

SDL_Color sdlColor(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

bool axisAligned(const AffineTransform& t) { return t.b == 0 && t.c == 0; }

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

bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

constexpr Color4B kStencilWhite{255, 255, 255, 255};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, TtfFontCache& fonts)
    : renderer_(renderer), fonts_(fonts), text_(renderer, fonts), alive_(std::make_shared<int>(0)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    // Textures in engine objects free themselves only while we live.
    text_.clear();
    composed_.reset();
    targets_.clear();
    alive_.reset();
}

AffineTransform SdlRenderer::toPixels(const AffineTransform& world) const { return designToPixels_ * world; }

SDL_Texture* SdlRenderer::textureOf(const Texture2D& texture) {
    const auto& handle = texture.getBackendHandle();
    if (handle) {
        auto* ours = static_cast<TextureHandle*>(handle.get());
        if (!ours->owner.expired() && ours->owner.lock() == alive_) return ours->texture.get();
    }
    auto made = std::make_shared<TextureHandle>();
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
        } else {
            Log::print("Textures: cannot make a texture of %s: %s", texture.getKey().c_str(), SDL_GetError());
        }
    }
    SDL_Texture* result = made->texture.get();
    // The handle slot is the engine's; a failure is kept too, so it is tried once.
    const_cast<Texture2D&>(texture).setBackendHandle(std::move(made));
    return result;
}

void SdlRenderer::draw(const DrawList& list, const ScreenMetrics& metrics) {
    int width = 0;
    int height = 0;
    SDL_Texture* base = SDL_GetRenderTarget(renderer_);
    if (base != nullptr) {
        SDL_QueryTexture(base, nullptr, nullptr, &width, &height);
    } else {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
    if (width != frameWidth_ || height != frameHeight_) {
        targets_.clear();
        composed_.reset();
        frameWidth_ = width;
        frameHeight_ = height;
    }
    // Design points (y up) to pixels (y down), as ScreenMetrics maps them.
    const Vec2 origin = metrics.designToFrame(Vec2(0, 0));
    designToPixels_ = AffineTransform{metrics.getScaleX(), 0, 0, -metrics.getScaleY(), origin.x, origin.y};
    if (metrics.getFrameSize().width != width && metrics.getFrameSize().width > 0) {
        // The metrics were made for another size: scale to what we draw on.
        const float sx = width / metrics.getFrameSize().width;
        const float sy = height / metrics.getFrameSize().height;
        designToPixels_ = AffineTransform{sx, 0, 0, sy, 0, 0} * designToPixels_;
    }

    targetClips_ = 0;
    clips_.clear();
    clipRects_.clear();
    stencilPass_ = false;
    targetsInUse_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    const auto& commands = list.commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        if (std::holds_alternative<DrawClipBegin>(command)) {
            i = beginClip(list, i);
        } else if (std::holds_alternative<DrawClipContent>(command)) {
            clipContent();
        } else if (std::holds_alternative<DrawClipEnd>(command)) {
            endClip();
        } else {
            drawCommand(command);
        }
    }
    // A list that left clips open still ends on the frame.
    while (!clips_.empty()) endClip();
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.endFrame();
}

void SdlRenderer::drawCommand(const DrawCommand& command) {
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
    if (stencilPass_) {
        fillRect(quad.local, pixels, kStencilWhite);
        return;
    }
    SDL_Texture* texture = textureOf(*quad.texture);
    if (texture == nullptr) return;
    const auto* handle = static_cast<const TextureHandle*>(quad.texture->getBackendHandle().get());
    drawTexture(texture, handle->width, handle->height, quad.source, quad.local, pixels, quad.color, quad.flipX,
                quad.flipY);
}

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
    if (uLength > 0 && vLength > 0 && std::fabs(pixels.a * pixels.c + pixels.b * pixels.d) < 1e-3f * uLength * vLength) {
        // The picture's rows run along (a, b); its columns, top to bottom,
        // along -(c, d), y being down on screen.
        const double angle = std::atan2(pixels.b, pixels.a);
        const double rowsDown = -pixels.c * -std::sin(angle) + -pixels.d * std::cos(angle);
        int flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        if ((rowsDown < 0) != flipY) flip |= SDL_FLIP_VERTICAL;
        const Vec2 centre = pixels.apply(Vec2(local.getMidX(), local.getMidY()));
        const float w = local.size.width * uLength;
        const float h = local.size.height * vLength;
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
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const SDL_Color c = sdlColor(color);
    const Vec2 corners[4] = {pixels.apply(Vec2(local.getMinX(), local.getMaxY())),
                             pixels.apply(Vec2(local.getMaxX(), local.getMaxY())),
                             pixels.apply(Vec2(local.getMaxX(), local.getMinY())),
                             pixels.apply(Vec2(local.getMinX(), local.getMinY()))};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, uv[i]};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
}

void SdlRenderer::fillRect(const Rect& local, const AffineTransform& pixels, const Color4B& color) {
    if (color.a == 0 || local.size.empty() || !finite(pixels)) return;
    if (axisAligned(pixels)) {
        const SDL_FRect box = pixelBox(local, pixels);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &box);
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
    fillRect(fill.local, toPixels(fill.world), stencilPass_ ? kStencilWhite : fill.color);
}

void SdlRenderer::drawTriangles(const DrawTriangles& triangles) {
    const auto& in = triangles.vertices;
    if (in.empty() || triangles.indices.size() < 3) return;
    SDL_Texture* texture = nullptr;
    if (triangles.texture && !stencilPass_) {
        texture = textureOf(*triangles.texture);
        if (texture == nullptr) return;
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    vertices_.clear();
    for (const DrawVertex& v : in) {
        const Vec2 p = designToPixels_.apply(v.position);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, sdlColor(stencilPass_ ? kStencilWhite : v.color),
                                       SDL_FPoint{v.u, v.v}});
    }
    indices_.clear();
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
    if (!(scale > 0.01f)) return;
    const int pixelSize = TtfFontMetrics::pixelSize(text.fontSize * scale);
    const int outline = text.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * scale))) : 0;
    const float toPoints = 1.0f / scale;
    const Color4B fillColor = stencilPass_ ? kStencilWhite : text.color;
    const Color4B edgeColor = stencilPass_ ? kStencilWhite : text.outlineColor;
    // Lines carry their colours; only the opacity is applied here.
    const auto opacity = [](const Color4B& c, std::uint8_t alpha) {
        return Color4B(255, 255, 255, static_cast<std::uint8_t>(c.a * alpha / 255));
    };
    for (const DrawTextLine& line : text.lines) {
        if (line.text.empty()) continue;
        const std::string glyphText = TtfFontMetrics::wellFormed(line.text);
        const SdlTextCache::Line* drawn =
            text_.line(text.fontName, pixelSize, glyphText, sdlColor(fillColor), outline, sdlColor(edgeColor));
        if (drawn == nullptr) continue;
        int fillWidth = 0;
        int fillHeight = 0;
        SDL_QueryTexture(drawn->fill, nullptr, nullptr, &fillWidth, &fillHeight);
        const float w = fillWidth * toPoints;
        const float h = fillHeight * toPoints;
        const float lineHeight = text.lineHeight > 0 ? text.lineHeight : h;
        // The glyph box sits in the middle of the line box.
        const float top = line.origin.y - (lineHeight - h) / 2;
        const Rect glyphs(line.origin.x, top - h, w, h);
        const Rect source(0, 0, static_cast<float>(fillWidth), static_cast<float>(fillHeight));
        if (text.shadow && !stencilPass_) {
            const SdlTextCache::Line* shade = text_.line(text.fontName, pixelSize, glyphText, sdlColor(text.shadowColor));
            if (shade != nullptr) {
                Rect moved = glyphs;
                moved.origin += text.shadowOffset;
                drawTexture(shade->fill, fillWidth, fillHeight, source, moved, pixels,
                            opacity(text.shadowColor, fillColor.a), false, false);
            }
        }
        if (drawn->outline != nullptr) {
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

bool SdlRenderer::rectStencil(const DrawList& list, std::size_t index, SDL_FRect& rect,
                              std::size_t& contentIndex) const {
    const auto& commands = list.commands();
    const auto& begin = std::get<DrawClipBegin>(commands[index]);
    if (begin.inverted || index + 2 >= commands.size() ||
        !std::holds_alternative<DrawClipContent>(commands[index + 2])) {
        return false;
    }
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
    contentIndex = index + 2;
    return true;
}

std::size_t SdlRenderer::beginClip(const DrawList& list, std::size_t index) {
    const auto& begin = std::get<DrawClipBegin>(list.commands()[index]);
    ClipLevel level;
    level.outerStencilPass = stencilPass_;
    level.inverted = begin.inverted;
    level.threshold = begin.alphaThreshold;
    SDL_FRect box{};
    std::size_t contentIndex = 0;
    if (rectStencil(list, index, box, contentIndex)) {
        level.fastRect = true;
        SDL_Rect pixelsBox = roundedBox(box);
        if (!clipRects_.empty()) {
            SDL_Rect both{};
            if (!SDL_IntersectRect(&clipRects_.back(), &pixelsBox, &both)) both = SDL_Rect{0, 0, 0, 0};
            pixelsBox = both;
        }
        clipRects_.push_back(pixelsBox);
        applyClipRect();
        clips_.push_back(level);
        return contentIndex;  // the stencil is done; the content follows
    }
    ++targetClips_;
    level.outer = SDL_GetRenderTarget(renderer_);
    const std::size_t targetsBefore = targetsInUse_;
    level.mask = takeTarget();
    level.content = level.mask != nullptr ? takeTarget() : nullptr;
    if (level.mask == nullptr || level.content == nullptr) {
        targetsInUse_ = targetsBefore;
        // No targets: draw the content unclipped rather than lose it.
        level.fastRect = true;
        clipRects_.push_back(clipRects_.empty() ? SDL_Rect{0, 0, frameWidth_, frameHeight_} : clipRects_.back());
        clips_.push_back(level);
        // Skip the stencil.
        const auto& commands = list.commands();
        std::size_t i = index + 1;
        int depth = 0;
        for (; i < commands.size(); ++i) {
            if (std::holds_alternative<DrawClipBegin>(commands[i])) ++depth;
            if (std::holds_alternative<DrawClipEnd>(commands[i])) --depth;
            if (depth == 0 && std::holds_alternative<DrawClipContent>(commands[i])) break;
        }
        return i;
    }
    clips_.push_back(level);
    setTarget(level.mask);
    stencilPass_ = level.threshold >= 1;
    return index;
}

void SdlRenderer::clipContent() {
    if (clips_.empty()) return;
    ClipLevel& level = clips_.back();
    if (level.fastRect) return;
    setTarget(level.content);
    stencilPass_ = false;
}

void SdlRenderer::endClip() {
    if (clips_.empty()) return;
    const ClipLevel level = clips_.back();
    clips_.pop_back();
    if (level.fastRect) {
        clipRects_.pop_back();
        applyClipRect();
        return;
    }
    compose(level);
    targetsInUse_ -= 2;
    stencilPass_ = level.outerStencilPass;
}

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

void SdlRenderer::applyClipRect() {
    if (clipRects_.empty() || clipRects_.back().w <= 0 || clipRects_.back().h <= 0) {
        // An empty clip draws nothing (drawCommand checks); SDL would take it as "no clip".
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_RenderSetClipRect(renderer_, &clipRects_.back());
    }
}

void SdlRenderer::compose(const ClipLevel& level) {
    const int w = frameWidth_;
    const int h = frameHeight_;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    maskPixels_.resize(count);
    contentPixels_.resize(count);
    const int pitch = w * 4;
    SDL_SetRenderTarget(renderer_, level.mask);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool readMask = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, maskPixels_.data(), pitch) == 0;
    SDL_SetRenderTarget(renderer_, level.content);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool readContent =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, contentPixels_.data(), pitch) == 0;
    SDL_SetRenderTarget(renderer_, level.outer);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    applyClipRect();
    if (!readMask || !readContent) {
        Log::print("Clipping: cannot read the targets: %s", SDL_GetError());
        return;
    }
    // threshold >= 1: the stencil was drawn as plain coverage.
    const Uint32 limit = level.threshold >= 1 ? 0 : static_cast<Uint32>(std::clamp(level.threshold, 0.0f, 1.0f) * 255);
    for (std::size_t i = 0; i < count; ++i) {
        const Uint32 maskAlpha = maskPixels_[i] >> 24;
        const bool covered = maskAlpha > limit;
        Uint32& pixel = contentPixels_[i];
        const Uint32 alpha = pixel >> 24;
        if (covered == level.inverted || alpha == 0) {
            pixel = 0;
            continue;
        }
        if (alpha < 255) {
            // Blending onto a transparent target left the colour times alpha.
            auto undo = [alpha](Uint32 c) { return std::min<Uint32>(255, (c * 255 + alpha / 2) / alpha); };
            pixel = (alpha << 24) | (undo((pixel >> 16) & 0xFF) << 16) | (undo((pixel >> 8) & 0xFF) << 8) |
                    undo(pixel & 0xFF);
        }
    }
    if (!composed_) {
        composed_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
        if (!composed_) return;
        SDL_SetTextureBlendMode(composed_.get(), SDL_BLENDMODE_BLEND);
    }
    SDL_UpdateTexture(composed_.get(), nullptr, contentPixels_.data(), pitch);
    SDL_RenderCopy(renderer_, composed_.get(), nullptr, nullptr);
}

}  // namespace vg
