/*
 * Finds which parts of the frame must be drawn again by comparing the new draw list with the last
 * one. compare skips the commands both lists share at the start, then walks the rest item by item,
 * where a clip with all it holds is one item, and collects the boxes of the old and new drawing
 * wherever an item differs. joined then merges such boxes into a few for the caller to redraw. The
 * stored list must match what was last drawn, so each result of compare has to be acted on.
 */
#include "platform/backend/sdl/SdlFrameCache.h"

#include <algorithm>
#include <limits>

namespace vg {

namespace {

bool sameLines(const std::vector<DrawTextLine>& a, const std::vector<DrawTextLine>& b) {
    // The form of std::equal with both ends also compares the lengths, so lists of different size
    // are unequal and neither is read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DrawTextLine& x, const DrawTextLine& y) {
        return x.text == y.text && x.origin == y.origin && x.width == y.width;
    });
}

bool sameVertices(const std::vector<DrawVertex>& a, const std::vector<DrawVertex>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DrawVertex& x, const DrawVertex& y) {
        return x.position == y.position && x.u == y.u && x.v == y.v && x.color == y.color;
    });
}

// Compares a visited command with other. std::get throws if other holds another kind, so
// sameCommand checks the kinds first.
struct SameAs {
    const DrawCommand& other;

    bool operator()(const DrawQuad& a) const {
        const auto& b = std::get<DrawQuad>(other);
        // Textures are compared by identity, not by their pixels.
        return a.texture.get() == b.texture.get() && a.source == b.source && a.local == b.local && a.world == b.world &&
               a.color == b.color && a.flipX == b.flipX && a.flipY == b.flipY;
    }
    bool operator()(const DrawFill& a) const {
        const auto& b = std::get<DrawFill>(other);
        return a.local == b.local && a.world == b.world && a.color == b.color;
    }
    bool operator()(const DrawTriangles& a) const {
        const auto& b = std::get<DrawTriangles>(other);
        return a.texture.get() == b.texture.get() && a.indices == b.indices && sameVertices(a.vertices, b.vertices);
    }
    bool operator()(const DrawText& a) const {
        const auto& b = std::get<DrawText>(other);
        return a.fontName == b.fontName && a.fontSize == b.fontSize && a.lineHeight == b.lineHeight &&
               a.color == b.color && a.outlineWidth == b.outlineWidth && a.outlineColor == b.outlineColor &&
               a.shadow == b.shadow && a.shadowColor == b.shadowColor && a.shadowOffset == b.shadowOffset &&
               a.shadowBlur == b.shadowBlur && a.world == b.world && sameLines(a.lines, b.lines);
    }
    bool operator()(const DrawClipBegin& a) const {
        const auto& b = std::get<DrawClipBegin>(other);
        return a.inverted == b.inverted && a.alphaThreshold == b.alphaThreshold;
    }
    bool operator()(const DrawClipContent&) const { return true; }
    bool operator()(const DrawClipEnd&) const { return true; }
};

}  // namespace

bool SdlFrameCache::sameCommand(const DrawCommand& a, const DrawCommand& b) {
    if (a.index() != b.index()) return false;
    return std::visit(SameAs{b}, a);
}

// Counts only commands up to a point outside any clip. For quad, clip begin, quad, clip end with a
// change in the inner quad, the result is 1 and not 2, so compare starts at the clip's beginning
// and treats it as a whole.
std::size_t SdlFrameCache::sharedPrefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
    const std::size_t count = std::min(a.size(), b.size());
    std::size_t shared = 0;
    int depth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!sameCommand(a[i], b[i])) break;
        if (std::holds_alternative<DrawClipBegin>(a[i])) {
            ++depth;
        } else if (std::holds_alternative<DrawClipEnd>(a[i]) && depth > 0) {
            --depth;
        }
        if (depth == 0) shared = i + 1;
    }
    return shared;
}

namespace {

// Where the item starting at i ends: past its ClipEnd for a clip, else i + 1.
std::size_t itemEnd(const std::vector<DrawCommand>& commands, std::size_t i) {
    if (!std::holds_alternative<DrawClipBegin>(commands[i])) return i + 1;
    int depth = 0;
    for (std::size_t k = i; k < commands.size(); ++k) {
        if (std::holds_alternative<DrawClipBegin>(commands[k])) ++depth;
        // Nested clips raise the depth, so begin, begin, end, end is one item of four commands. A
        // clip that is never closed runs to the end of the list.
        if (std::holds_alternative<DrawClipEnd>(commands[k]) && --depth == 0) return k + 1;
    }
    return commands.size();
}

long long areaOf(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

// Empty boxes go first, as they need no drawing and would distort the unions.
std::vector<SDL_Rect> SdlFrameCache::joined(std::vector<SDL_Rect> boxes, std::size_t most) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
                boxes.end());
    // Many small changes: one box around them all.
    constexpr std::size_t kManyBoxes = 48;
    if (boxes.size() > kManyBoxes) {
        SDL_Rect all = boxes.front();
        for (const SDL_Rect& box : boxes) all = unionOf(all, box);
        return {all};
    }
    // Boxes that overlap would draw their common part twice: always joined.
    for (bool joinedAny = true; joinedAny;) {
        joinedAny = false;
        for (std::size_t a = 0; a < boxes.size() && !joinedAny; ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                if (SDL_HasIntersection(&boxes[a], &boxes[b])) {
                    // The grown box may now touch one already passed, so the search starts over.
                    // Each join removes a box, so it ends.
                    boxes[a] = unionOf(boxes[a], boxes[b]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
                    joinedAny = true;
                    break;
                }
            }
        }
    }
    // Then the joins that add the least area, down to the limit.
    while (boxes.size() > std::max<std::size_t>(most, 1)) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                // The pixels drawn in vain after a join: two 10 x 10 boxes with a gap of 10
                // between them side by side make 30 x 10, so 300 - 100 - 100 = 100.
                const long long growth = areaOf(unionOf(boxes[a], boxes[b])) - areaOf(boxes[a]) - areaOf(boxes[b]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        boxes[bestA] = unionOf(boxes[bestA], boxes[bestB]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return boxes;
}

std::vector<SDL_Rect> SdlFrameCache::compare(const DrawList& list, const Size& frameSize, const ScreenMetrics& metrics,
                                             const Bounds& bounds) {
    const auto& now = list.commands();
    const auto& before = last_.commands();
    const Vec2 origin = metrics.designToFrame(Vec2(0, 0));
    // A new size, scale or origin moves even unchanged commands on the screen, so the lists can be
    // compared only when all of these match.
    const bool comparable = valid_ && frameSize == lastSize_ && metrics.getScaleX() == lastScaleX_ &&
                            metrics.getScaleY() == lastScaleY_ && origin == lastOrigin_;
    std::vector<SDL_Rect> changed;
    if (!comparable) {
        changed.push_back(SDL_Rect{0, 0, static_cast<int>(frameSize.width), static_cast<int>(frameSize.height)});
    } else {
        std::size_t i = sharedPrefix(now, before);
        // The stored list already equals this one, so it can stay.
        if (i == now.size() && i == before.size()) return {};
        while (i < now.size() || i < before.size()) {
            // Both lists are measured from i on. The one that has ended gives an empty range.
            if (i >= now.size() || i >= before.size()) {
                // Commands only one frame has: wherever they drew.
                changed.push_back(bounds(list, i, now.size()));
                changed.push_back(bounds(last_, i, before.size()));
                break;
            }
            const std::size_t end = itemEnd(now, i);
            if (end != itemEnd(before, i)) {
                // The two frames no longer line up: everything from here on.
                changed.push_back(bounds(list, i, now.size()));
                changed.push_back(bounds(last_, i, before.size()));
                break;
            }
            for (std::size_t k = i; k < end; ++k) {
                if (!sameCommand(now[k], before[k])) {
                    // The old place is needed too: a quad that moved must be cleared where it was.
                    // The box covers the whole item, since a change to a clip can affect all it
                    // holds.
                    changed.push_back(bounds(list, i, end));
                    changed.push_back(bounds(last_, i, end));
                    break;
                }
            }
            i = end;
        }
    }
    // Stored last, because the boxes above still measure the old list.
    last_ = list;
    lastSize_ = frameSize;
    lastScaleX_ = metrics.getScaleX();
    lastScaleY_ = metrics.getScaleY();
    lastOrigin_ = origin;
    valid_ = true;
    return changed;
}

}  // namespace vg
