// Frames that repeat the last one are neither drawn nor shown again, and of
// a changed frame only the regions where its commands changed are drawn:
// the pictures stay exactly those of drawing every frame whole.
#include <gtest/gtest.h>

#include <vector>

#include "SdlTestSupport.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlFrameCache.h"

namespace {

// The rectangle goes into local and world is left at its default, so callers place a fill by these
// numbers alone. The label below is placed through its world transform instead.
vg::DrawFill fill(float x, float y, float w, float h, vg::Color4B color) {
    vg::DrawFill f;
    f.local = vg::Rect(x, y, w, h);
    f.color = color;
    return f;
}

vg::DrawText text(const std::string& line, float x, float y) {
    vg::DrawText t;
    t.fontName = "arial.ttf";
    t.fontSize = 24;
    t.lineHeight = 28;
    t.color = {255, 255, 255, 255};
    // The line sits at the label's own origin and world carries the place, so moving a label
    // changes its transform while its lines stay equal.
    t.lines.push_back({line, vg::Vec2(0, 0), 60});
    t.world = vg::AffineTransform::translation(x, y);
    return t;
}

// A background, a half-transparent board, a clipped strip and a label whose
// text and place the callers vary.
vg::DrawList battleLike(const std::string& label, float labelX, vg::Color4B strip = {0, 0, 255, 255}) {
    vg::DrawList list;
    // The expected prefixes below count on this order of eight commands: the clip takes indexes 2
    // to 6 with the strip at 5, and the label comes last at 7. A command added or moved here
    // shifts those numbers.
    list.add(fill(0, 0, 960, 640, {40, 90, 160, 255}));
    list.add(fill(100, 100, 400, 300, {200, 180, 120, 128}));
    list.add(vg::DrawClipBegin{});
    list.add(fill(600, 100, 200, 100, {255, 255, 255, 255}));
    list.add(vg::DrawClipContent{});
    list.add(fill(550, 50, 300, 200, strip));
    list.add(vg::DrawClipEnd{});
    list.add(text(label, labelX, 500));
    return list;
}

// sharedPrefix counts the leading commands two frames have in common, but falls back to before a
// clip's begin when the difference lies inside it. The changed strip is at index 5, yet just
// indexes 0 and 1 count as shared, so the clip is drawn again together with its stencil.
TEST(SdlFrameCacheTest, SharedPrefixStopsAtTheFirstDifferenceAndTakesClipsWhole) {
    const auto commands = [](const vg::DrawList& list) { return list.commands(); };
    const vg::DrawList base = battleLike("100", 300);
    const struct {
        const char* what;
        vg::DrawList other;
        std::size_t shared;
    } cases[] = {
        {"the same frame", battleLike("100", 300), 8},
        {"the label's text", battleLike("101", 300), 7},
        {"the label's place", battleLike("100", 301), 7},
        {"inside the clip: the clip is not shared", battleLike("100", 300, {0, 0, 254, 255}), 2},
        {"one command fewer",
         [] {
             vg::DrawList l = battleLike("100", 300);
             vg::DrawList shorter;
             // Comparing i + 1 with the size leaves off the last command, here the label, and
             // would not wrap around on an empty list as size() - 1 does.
             for (std::size_t i = 0; i + 1 < l.size(); ++i) shorter.add(l.commands()[i]);
             return shorter;
         }(),
         7},
        {"nothing", vg::DrawList{}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vg::SdlFrameCache::sharedPrefix(commands(base), commands(c.other)), c.shared) << c.what;
        // Asked both ways round, since either frame may be the longer one: seven commands against
        // eight give 7 in both orders.
        EXPECT_EQ(vg::SdlFrameCache::sharedPrefix(commands(c.other), commands(base)), c.shared) << c.what;
    }
}

TEST(SdlFrameCacheTest, ChangedBoxesAreJoinedIntoAFewWithoutOverlaps) {
    const auto areaOf = [](const std::vector<SDL_Rect>& boxes) {
        long long area = 0;
        // The summed area tells which boxes were joined, where the count alone would not. Squares
        // of 10 at (0, 0) and (5, 5) become one box of 15 x 15, so 225.
        for (const SDL_Rect& r : boxes) area += static_cast<long long>(r.w) * r.h;
        return area;
    };
    const struct {
        const char* what;
        std::vector<SDL_Rect> boxes;
        std::size_t count;
        long long area;
    } cases[] = {
        {"apart, within the limit", {{0, 0, 10, 10}, {500, 500, 10, 10}}, 2, 200},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 1, 225},
        {"empty ones dropped", {{0, 0, 0, 10}, {3, 3, 4, 0}, {7, 7, 2, 2}}, 1, 4},
        // The two side by side, then the first pair with its neighbour along the top.
        {"six apart, the cheapest joins",
         {{0, 0, 10, 10}, {12, 0, 10, 10}, {300, 0, 10, 10}, {600, 0, 10, 10}, {0, 300, 10, 10}, {0, 600, 10, 10}},
         4,
         3400},
        {"nothing", {}, 0, 0},
    };
    for (const auto& c : cases) {
        // At most 4 boxes may remain, so the six squares need two joins. Those at x 0 and 12
        // become 22 x 10, covering 20 pixels for nothing. Joining that box with the one at x 300
        // gives 310 x 10 and wastes 2780, less than the 2900 of the next best pairs. 3100 and
        // three squares of 100 make 3400.
        const std::vector<SDL_Rect> joined = vg::SdlFrameCache::joined(c.boxes, 4);
        EXPECT_EQ(joined.size(), c.count) << c.what;
        EXPECT_EQ(areaOf(joined), c.area) << c.what;
    }
}

TEST(SdlFrameCacheTest, SoftwareOpenGlIsToldFromAGraphicsCard) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    // The decision rests on the renderer name alone, and an empty name counts as a graphics card.
    for (const auto& c : cases) EXPECT_EQ(vg::SdlBackend::isSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
}

class SdlFrameReuseTest : public ::testing::Test {
protected:
    static std::shared_ptr<vg::SdlBackend> makeBackend() {
        vg::SdlBackend::Options options;
        options.offscreen = true;
        options.fontMapPath = SWIPEQUEST_SOURCE_DIR "/config/fonts.json";
        return vg::SdlBackend::create(options);
    }
    static vg::ScreenMetrics metricsOf(const vg::SdlBackend& backend) {
        // The design size equals the first fill of battleLike, so that background covers the whole
        // design area.
        return vg::ScreenMetrics(backend.getFrameSize(), vg::Size(960, 640), vg::ResolutionPolicy::NoBorder);
    }
    // The backend's last frame as a surface.
    vg::SdlSurfacePtr picture(vg::SdlBackend& backend, const std::string& name) {
        // The picture travels through a PNG file that a later call with the same name overwrites.
        // The surface returned is already in memory and is not touched by that.
        const std::string path = temp_.path() + name;
        if (!backend.saveScreenshot(path)) return nullptr;
        return vg::SdlSurfacePtr(IMG_Load(path.c_str()));
    }
    static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
        // A missing picture counts as different, so two failed screenshots cannot pass as equal.
        if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y) {
            for (int x = 0; x < a->w; ++x) {
                const SDL_Color p = pixelAt(a, x, y);
                const SDL_Color q = pixelAt(b, x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
            }
        }
        return true;
    }

    TempDir temp_;
};

TEST_F(SdlFrameReuseTest, AnUnchangedFrameIsNeitherDrawnNorShownUntilTheWindowNeedsIt) {
    auto backend = makeBackend();
    ASSERT_NE(backend, nullptr);
    const vg::ScreenMetrics metrics = metricsOf(*backend);
    backend->present(battleLike("100", 300), metrics);
    backend->present(battleLike("100", 300), metrics);
    backend->present(battleLike("100", 300), metrics);
    EXPECT_EQ(backend->presentCount(), 3u);
    EXPECT_EQ(backend->drawnCount(), 1u);
    EXPECT_EQ(backend->shownCount(), 1u);

    // The window lost its pixels: shown again, from the frame already drawn.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    // The event only waits in SDL's queue here. The backend learns of it in pollEvents, which
    // therefore has to run before the next present.
    SDL_PushEvent(&exposed);
    std::vector<vg::InputEvent> events;
    backend->pollEvents(metrics, events);
    backend->present(battleLike("100", 300), metrics);
    EXPECT_EQ(backend->drawnCount(), 1u);
    EXPECT_EQ(backend->shownCount(), 2u);

    backend->present(battleLike("101", 300), metrics);
    EXPECT_EQ(backend->drawnCount(), 2u);
    EXPECT_EQ(backend->shownCount(), 3u);
}

TEST_F(SdlFrameReuseTest, FramesBuiltOnKeptCommandsLookExactlyAsDrawnWhole) {
    // Frames changing at the end, inside the clip, back at the end, then
    // unchanged: each compared with a backend that draws only that frame.
    const std::vector<vg::DrawList> frames = {
        battleLike("100", 300),
        battleLike("101", 300),
        battleLike("101", 320, {255, 0, 0, 255}),
        battleLike("102", 320, {255, 0, 0, 255}),
        battleLike("102", 320, {255, 0, 0, 255}),
    };
    // This backend lives through the whole loop, so each frame builds on what the earlier ones
    // left. Frame 2 is the hardest: the label moves from 300 to 320 and the strip turns red, so
    // the label's old place has to be restored as well.
    auto reusing = makeBackend();
    ASSERT_NE(reusing, nullptr);
    const vg::ScreenMetrics metrics = metricsOf(*reusing);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        reusing->present(frames[i], metrics);
        vg::SdlSurfacePtr kept = picture(*reusing, "kept.png");
        // A new backend for each frame has no earlier frame to reuse, which makes its picture the
        // reference.
        auto whole = makeBackend();
        ASSERT_NE(whole, nullptr);
        whole->present(frames[i], metrics);
        vg::SdlSurfacePtr fresh = picture(*whole, "whole.png");
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(samePixels(kept.get(), fresh.get())) << "frame " << i;
    }
    // The last frame repeats the one before it, so five presents draw four times. Taking the
    // screenshots in between must not add to the count.
    EXPECT_EQ(reusing->drawnCount(), frames.size() - 1);
}

}  // namespace
