/*
 * Draws short command lists through the renderer onto a small software surface and checks single
 * pixels of the result. The fixture opens the session first, then builds the SDL renderer, the
 * font cache and the drawer on top of it, and takes them down with the dependents first. Tests
 * fill a list, pass it to the draw helper, which also flushes SDL, and then look up colours by
 * design point. Several tests reuse one surface for many lists, so they count on each draw
 * starting from a cleared frame. The last tests look at what outlives a single draw: rendered text
 * lines and texture handles.
 */
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/backend/sdl/FontMap.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/TtfFontCache.h"

namespace {

using vg::AffineTransform;
using vg::Color4B;
using vg::Rect;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Draws lists onto a 96 x 64 surface at one pixel per design point, so a
// design point (x, y) is the pixel (x, 63 - y) counted from the top.
class SdlRendererTest : public SdlTest {
protected:
    void SetUp() override {
        // The base opens the SDL session and makes the picture folder. Both are needed below, by
        // the renderer and by the white picture.
        SdlTest::SetUp();
        renderer_ = surfaceRenderer(kWidth, kHeight);
        ASSERT_NE(renderer_, nullptr);
        vg::FontMap map;
        ASSERT_TRUE(map.loadFile(SWIPEQUEST_SOURCE_DIR "/config/fonts.json"));
        fonts_ = std::make_unique<vg::TtfFontCache>(map);
        drawer_ = std::make_unique<vg::SdlRenderer>(renderer_.get(), *fonts_);
        // White with a black left column.
        white_ = texture("white.png", 8, 8, {255, 255, 255, 255});
    }
    void TearDown() override {
        // Dependents go first: the texture may hold a handle made by the drawer, and the drawer
        // was given the fonts and the raw renderer. The session closes last. Resetting a pointer
        // that a test has already emptied does nothing.
        white_.reset();
        drawer_.reset();
        fonts_.reset();
        renderer_.reset();
        SdlTest::TearDown();
    }

    vg::RefPtr<vg::Texture2D> texture(const std::string& name, int w, int h, SDL_Color fill) {
        // The file is written with the same size as the texture states, so source rectangles in
        // texture units match the picture's pixels.
        const std::string path = writePicture(name, w, h, fill);
        return vg::makeRef<vg::Texture2D>(name, path, vg::Size(w, h));
    }

    void draw(const vg::DrawList& list) {
        // Equal frame and design sizes make the scale 1 in both directions, which is what lets the
        // tests name exact pixels.
        drawer_->draw(list, vg::ScreenMetrics(vg::Size(kWidth, kHeight), vg::Size(kWidth, kHeight),
                                              vg::ResolutionPolicy::ExactFit));
        // SDL may hold draw calls back in a batch. Without the flush the surface could still show
        // the state before them.
        SDL_RenderFlush(renderer_.get());
    }
    // The colour at a design point.
    SDL_Color at(float x, float y) {
        // Design y counts up from the bottom and surface rows count down from the top, so y 14 is
        // row 63 - 14 = 49. Fractions are cut off: 39.5 reads row 24.
        return pixelOf(target_.get(), static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    }
    static bool isColor(const SDL_Color& c, Uint8 r, Uint8 g, Uint8 b) {
        // Each channel may be off by 8, which leaves room for rounding in blending and scaling.
        // Alpha is not compared.
        return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
    }

    // Unchanged, the quad covers 8 x 8 points from (x, y), with the black column over the first
    // point in x. That column shows which way the picture is turned.
    vg::DrawQuad quad(float x, float y) {
        vg::DrawQuad q;
        q.texture = white_;
        q.source = Rect(0, 0, 8, 8);
        q.local = Rect(0, 0, 8, 8);
        q.world = AffineTransform::translation(x, y);
        return q;
    }
    static vg::DrawFill fill(Rect r, Color4B c) {
        vg::DrawFill f;
        f.local = r;
        f.color = c;
        return f;
    }

    vg::SdlRendererPtr renderer_;
    std::unique_ptr<vg::TtfFontCache> fonts_;
    std::unique_ptr<vg::SdlRenderer> drawer_;
    vg::RefPtr<vg::Texture2D> white_;
};

TEST_F(SdlRendererTest, QuadsAreTintedFlippedScaledAndRotated) {
    struct Case {
        const char* what;
        std::function<void(vg::DrawQuad&)> change;
        float x, y;          // a design point to look at
        Uint8 r, g, b;       // the colour expected there
    };
    // The transforms map x to a * x + c * y + tx and y to b * x + d * y + ty. With {0, -1, 1, 0,
    // 30, 40} the left column, x from 0 to 1, lands at y 39 to 40, hence the probe at 39.5. With
    // the skew {1, 0, 0.5, 1, 10, 10} the probe (11, 17.5) goes back to x = 1 - 3.75 = -2.75,
    // outside the picture, though an unskewed quad would cover it.
    const Case cases[] = {
        {"plain body", [](vg::DrawQuad&) {}, 14, 14, 255, 255, 255},
        {"plain left column", [](vg::DrawQuad&) {}, 10, 14, 0, 0, 0},
        {"outside", [](vg::DrawQuad&) {}, 19, 14, 30, 30, 30},
        {"tint", [](vg::DrawQuad& q) { q.color = {255, 0, 0, 255}; }, 14, 14, 255, 0, 0},
        {"half opacity over the grey", [](vg::DrawQuad& q) { q.color = {255, 255, 255, 128}; }, 14, 14, 143, 143, 143},
        {"invisible", [](vg::DrawQuad& q) { q.color = {255, 255, 255, 0}; }, 14, 14, 30, 30, 30},
        {"flip x moves the column right", [](vg::DrawQuad& q) { q.flipX = true; }, 17, 14, 0, 0, 0},
        {"flip x body", [](vg::DrawQuad& q) { q.flipX = true; }, 10, 14, 255, 255, 255},
        {"negative x scale mirrors", [](vg::DrawQuad& q) { q.world = AffineTransform{-1, 0, 0, 1, 18, 10}; }, 17, 14, 0, 0, 0},
        {"scale 2 covers twice", [](vg::DrawQuad& q) { q.world = AffineTransform{2, 0, 0, 2, 10, 10}; }, 24, 24, 255, 255, 255},
        // 90 degrees clockwise (y up) about the origin, then to (30, 40):
        // the picture's left column becomes its top row.
        {"rotated body", [](vg::DrawQuad& q) { q.world = AffineTransform{0, -1, 1, 0, 30, 40}; }, 34, 35, 255, 255, 255},
        {"rotated column on top", [](vg::DrawQuad& q) { q.world = AffineTransform{0, -1, 1, 0, 30, 40}; }, 34, 39.5f, 0, 0, 0},
        {"rotated outside", [](vg::DrawQuad& q) { q.world = AffineTransform{0, -1, 1, 0, 30, 40}; }, 34, 42, 30, 30, 30},
        // Skewed (a turn about the y axis under a turned parent): triangles.
        {"skewed body", [](vg::DrawQuad& q) { q.world = AffineTransform{1, 0, 0.5f, 1, 10, 10}; }, 16, 14, 255, 255, 255},
        {"skewed away", [](vg::DrawQuad& q) { q.world = AffineTransform{1, 0, 0.5f, 1, 10, 10}; }, 11, 17.5f, 30, 30, 30},
        {"turned and flipped: the column leaves the top", [](vg::DrawQuad& q) { q.world = AffineTransform{0, -1, 1, 0, 30, 40}; q.flipX = true; }, 34, 39.5f, 255, 255, 255},
        {"part of the texture", [](vg::DrawQuad& q) { q.source = Rect(4, 0, 4, 8); }, 10, 14, 255, 255, 255},
    };
    for (const auto& c : cases) {
        vg::DrawList list;
        // The grey ground tells an undrawn place from the black column. It also gives the half
        // opacity case its number: 255 * 128 / 255 + 30 * 127 / 255 is about 143.
        list.add(fill(Rect(0, 0, kWidth, kHeight), {30, 30, 30, 255}));
        vg::DrawQuad q = quad(10, 10);
        // Every case starts from a fresh quad at (10, 10), so no change carries over to the next
        // one.
        c.change(q);
        list.add(q);
        draw(list);
        const SDL_Color got = at(c.x, c.y);
        EXPECT_TRUE(isColor(got, c.r, c.g, c.b))
            << c.what << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST_F(SdlRendererTest, FillsTrianglesAndBrokenCommands) {
    vg::DrawList list;
    // The square is centred on its own origin, so the turn below is about its middle and the
    // translation puts that middle at (70, 30).
    vg::DrawFill rotated = fill(Rect(-5, -5, 10, 10), {0, 0, 255, 255});
    // An eighth of a turn. The corners now reach 5 * 1.414 = 7.07 points up, down and sideways, so
    // (70, 36) lies inside and (65, 35), which the unturned square would touch, lies outside.
    rotated.world = AffineTransform{0.7071f, -0.7071f, 0.7071f, 0.7071f, 70, 30};
    list.add(fill(Rect(5, 5, 20, 10), {0, 255, 0, 255}));
    list.add(rotated);
    vg::DrawTriangles tri;
    const Color4B red{255, 0, 0, 255};
    tri.vertices = {{{40, 40}, 0, 0, red}, {{60, 40}, 0, 0, red}, {{50, 60}, 0, 0, red}};
    tri.indices = {0, 1, 2};
    list.add(tri);
    vg::DrawTriangles broken = tri;
    broken.indices = {0, 1, 7};  // past the vertices: drawn not at all
    // Stretches the triangle to the left, so that at y 42 it would begin near x 5. Any drawing of
    // the broken command would then show at (20, 42), which the good triangle leaves free.
    broken.vertices[0].position = {0, 40};
    list.add(broken);
    vg::DrawQuad missing = quad(80, 50);
    missing.texture = vg::makeRef<vg::Texture2D>("nothing.png", dir_ + "nothing.png", vg::Size(8, 8));
    list.add(missing);
    draw(list);
    EXPECT_TRUE(isColor(at(15, 10), 0, 255, 0));
    EXPECT_TRUE(isColor(at(30, 10), 0, 0, 0));
    EXPECT_TRUE(isColor(at(70, 30), 0, 0, 255));
    EXPECT_TRUE(isColor(at(70, 36), 0, 0, 255));   // a corner of the turned square points up
    EXPECT_TRUE(isColor(at(65, 35), 0, 0, 0));     // beside it: outside the diamond
    EXPECT_TRUE(isColor(at(50, 45), 255, 0, 0));
    EXPECT_TRUE(isColor(at(20, 42), 0, 0, 0));
    EXPECT_TRUE(isColor(at(83, 53), 0, 0, 0));
}

TEST_F(SdlRendererTest, TextLinesAreDrawnWithOutlineAndShadowInsideTheirBox) {
    vg::DrawText text;
    text.fontName = "arial.ttf";
    text.fontSize = 20;
    text.lineHeight = 24;
    text.color = {255, 255, 255, 255};
    // Each position is the top left of a line, and the line reaches 24 points down from it: the
    // first takes y 40 to 16, the second 16 to -8, partly below the surface.
    text.lines = {{"HH", vg::Vec2(10, 40), 28}, {"默认", vg::Vec2(10, 16), 40}};
    struct Case {
        const char* what;
        float outline;
        bool shadow;
    };
    for (const Case& c : {Case{"plain", 0, false}, Case{"outline", 2, false}, Case{"shadow", 0, true}}) {
        vg::DrawText t = text;
        // The font is picked by the first letter of the case's name, so a new case beginning with
        // p would also get arial.ttf.
        t.fontName = c.what[0] == 'p' ? "arial.ttf" : "W12_0.ttc";
        t.outlineWidth = c.outline;
        t.outlineColor = {255, 0, 0, 255};
        t.shadow = c.shadow;
        t.shadowColor = {0, 0, 255, 255};
        vg::DrawList list;
        list.add(t);
        draw(list);
        int white = 0, red = 0, blue = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const SDL_Color p = at(x, y);
                const bool lit = p.r > 0 || p.g > 0 || p.b > 0;
                // The two line boxes, grown by the outline or shadow.
                const bool inBox = x >= 6 && x <= 58 && y >= -10 && y <= 44;
                if (lit && !inBox) ++outside;
                if (isColor(p, 255, 255, 255)) ++white;
                // Blended edge pixels fall between these limits and count for neither colour. Just
                // strong outline or shadow pixels are taken.
                if (p.r > 200 && p.g < 60 && p.b < 60) ++red;
                if (p.b > 200 && p.r < 60 && p.g < 60) ++blue;
            }
        }
        EXPECT_GT(white, 40) << c.what;
        EXPECT_EQ(outside, 0) << c.what;
        // Compared as truth values, so the check works both ways: an outline must show its red,
        // and a text without one must not have more than 20 such pixels.
        EXPECT_EQ(red > 20, c.outline > 0) << c.what;
        EXPECT_EQ(blue > 10, c.shadow) << c.what;
        // Both lines are there: glyph pixels in each line box.
        int top = 0, bottom = 0;
        for (int x = 10; x < 58; ++x) {
            for (int y = 18; y < 40; ++y) top += at(x, y).g > 200 ? 1 : 0;
            // The second box starts below the surface. Testing y >= 0 first keeps the lookup from
            // asking for a row past the last one.
            for (int y = -8; y < 16; ++y) bottom += y >= 0 && at(x, y).g > 200 ? 1 : 0;
        }
        EXPECT_GT(top, 10) << c.what;
        EXPECT_GT(bottom, 10) << c.what;
    }
}

TEST_F(SdlRendererTest, RenderedLinesAreKeptWhileShownAndLetGoAfter) {
    vg::DrawText text;
    text.fontName = "arial.ttf";
    text.fontSize = 16;
    text.lineHeight = 20;
    text.lines = {{"steady", vg::Vec2(0, 60), 40}, {"", vg::Vec2(0, 40), 40}};
    for (int frame = 0; frame < 300; ++frame) {
        vg::DrawList list;
        // The same text object is changed in place, so after the loop it still holds the steady
        // line and "counter 299".
        text.lines[1].text = "counter " + std::to_string(frame);  // a new line every frame
        list.add(text);
        draw(list);
    }
    // The steady line and the counters of the last 120 or so frames.
    EXPECT_LE(drawer_->textCache().size(), 125u);
    // The lower bound makes sure that lines which are no longer shown are kept for a while and not
    // dropped at once.
    EXPECT_GE(drawer_->textCache().size(), 100u);
    // Lines shown again are the ones already rendered.
    const std::size_t before = drawer_->textCache().size();
    for (int frame = 0; frame < 5; ++frame) {
        vg::DrawList again;
        again.add(text);
        draw(again);
    }
    // Older counters may age out during these five frames, so the size can shrink. It must not
    // grow, as both lines are already in the cache.
    EXPECT_LE(drawer_->textCache().size(), before);
}

TEST_F(SdlRendererTest, ClippingByRectangleInvertedAndAlpha) {
    // Left half opaque, right half transparent.
    vg::SdlSurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888));
    // Clears the picture to fully transparent, so that after the next fill just the left four
    // columns have any alpha.
    SDL_FillRect(half.get(), nullptr, 0);
    SDL_Rect left{0, 0, 4, 8};
    SDL_FillRect(half.get(), &left, SDL_MapRGBA(half->format, 255, 255, 255, 255));
    IMG_SavePNG(half.get(), (dir_ + "half.png").c_str());
    auto halfTexture = vg::makeRef<vg::Texture2D>("half.png", dir_ + "half.png", vg::Size(8, 8));

    struct Case {
        const char* what;
        bool inverted;
        // At 1 the stencil clips by its rectangle, even when it is a picture with transparent
        // parts. At 0 the picture's own alpha decides.
        float threshold;
        bool quadStencil;
        // Whether the clip needs a render target of its own. An upright rectangle that is not
        // inverted does without one; the inverted and the alpha cases do not.
        bool expectTargets;
        // Which of three probes show the content: inside the stencil's left
        // half, its right half, and outside it.
        bool left, right, outside;
    };
    const Case cases[] = {
        {"rectangle", false, 1, false, false, true, true, false},
        {"inverted rectangle", true, 1, false, true, false, false, true},
        {"picture as a rectangle", false, 1, true, false, true, true, false},
        {"picture by alpha", false, 0, true, true, true, false, false},
        {"picture by alpha, inverted", true, 0, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        vg::DrawList list;
        vg::DrawClipBegin begin;
        begin.inverted = c.inverted;
        begin.alphaThreshold = c.threshold;
        list.add(begin);
        if (c.quadStencil) {
            vg::DrawQuad q = quad(0, 0);
            q.texture = halfTexture;
            // Scaled by 4, the opaque half covers x 20 to 36 and the transparent half x 36 to 52.
            // The probes at x 28 and 44 sit in the middle of each.
            q.world = AffineTransform{4, 0, 0, 4, 20, 20};  // 32 x 32 at (20, 20)
            list.add(q);
        } else {
            list.add(fill(Rect(20, 20, 32, 32), {255, 255, 255, 255}));
        }
        list.add(vg::DrawClipContent{});
        // The content covers the whole surface in one colour, so where green is missing the clip
        // took it away.
        list.add(fill(Rect(0, 0, kWidth, kHeight), {0, 200, 0, 255}));
        list.add(vg::DrawClipEnd{});
        draw(list);
        EXPECT_EQ(at(28, 36).g == 200, c.left) << c.what;
        EXPECT_EQ(at(44, 36).g == 200, c.right) << c.what;
        EXPECT_EQ(at(70, 10).g == 200, c.outside) << c.what;
        EXPECT_EQ(drawer_->lastTargetClipCount() > 0, c.expectTargets) << c.what;
        // The stencil itself is never drawn.
        EXPECT_EQ(at(28, 36).r, 0) << c.what;
    }
}

TEST_F(SdlRendererTest, NestedAndUnbalancedClipsStayInBounds) {
    vg::DrawList list;
    list.add(vg::DrawClipEnd{});  // stray end: ignored
    list.add(vg::DrawClipBegin{});
    list.add(fill(Rect(10, 10, 40, 40), {255, 255, 255, 255}));
    list.add(vg::DrawClipContent{});
    // The inner clip is inverted and cuts a hole from (20, 20) to (30, 30) into the outer one,
    // which spans 10 to 50. Content has to pass both, so (15, 15) is blue while (25, 25) and (60,
    // 60) stay black.
    list.add(vg::DrawClipBegin{true, 1});
    list.add(fill(Rect(20, 20, 10, 10), {255, 255, 255, 255}));
    list.add(vg::DrawClipContent{});
    list.add(fill(Rect(0, 0, kWidth, kHeight), {0, 0, 255, 255}));
    list.add(vg::DrawClipEnd{});
    // The outer clip is left open: it ends with the frame.
    draw(list);
    EXPECT_EQ(at(15, 15).b, 255);  // inside outer, outside inner
    EXPECT_EQ(at(25, 25).b, 0);    // the inner hole
    EXPECT_EQ(at(60, 60).b, 0);    // outside outer

    // An empty rectangle clips everything away.
    vg::DrawList empty;
    empty.add(vg::DrawClipBegin{});
    empty.add(fill(Rect(10, 10, 0, 0), {255, 255, 255, 255}));
    empty.add(vg::DrawClipContent{});
    empty.add(fill(Rect(0, 0, kWidth, kHeight), {0, 0, 255, 255}));
    empty.add(vg::DrawClipEnd{});
    draw(empty);
    // An empty stencil must not be taken for no clip at all, which would turn the whole surface
    // blue.
    EXPECT_EQ(at(10, 10).b, 0);
}

TEST_F(SdlRendererTest, JpegPicturesAreCopiedWholeYetStillFade) {
    // A surface of 24 bits has no alpha channel, as is true of any JPEG.
    vg::SdlSurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24));
    SDL_FillRect(picture.get(), nullptr, SDL_MapRGB(picture->format, 0, 0, 250));
    ASSERT_EQ(IMG_SaveJPG(picture.get(), (dir_ + "blue.jpg").c_str(), 95), 0);
    auto blue = vg::makeRef<vg::Texture2D>("blue.jpg", dir_ + "blue.jpg", vg::Size(8, 8));
    for (const Uint8 alpha : {Uint8{255}, Uint8{128}}) {
        vg::DrawList list;
        list.add(fill(Rect(0, 0, kWidth, kHeight), {200, 0, 0, 255}));
        vg::DrawQuad q = quad(10, 10);
        q.texture = blue;
        q.color = {255, 255, 255, alpha};
        list.add(q);
        draw(list);
        const SDL_Color got = at(14, 14);
        // At alpha 128 about half of each colour remains: 250 * 128 / 255 is near 125 for the blue
        // and 200 * 127 / 255 near 100 for the red beneath. The margin of 8 also takes up what
        // JPEG compression changes.
        EXPECT_NEAR(got.b, alpha == 255 ? 250 : 125, 8) << int(alpha);
        EXPECT_NEAR(got.r, alpha == 255 ? 0 : 100, 8) << int(alpha);
    }
}

TEST_F(SdlRendererTest, TexturesOutlivingTheRendererAreSafe) {
    vg::DrawList list;
    list.add(quad(10, 10));
    draw(list);
    // The first draw loads the picture and leaves the result in the texture's backend slot, which
    // the following steps then meet in other hands.
    ASSERT_NE(white_->getBackendHandle(), nullptr);
    SDL_Texture* first = drawer_->textureOf(*white_);
    EXPECT_NE(first, nullptr);
    // A second renderer reloads instead of using the first one's texture.
    drawer_ = std::make_unique<vg::SdlRenderer>(renderer_.get(), *fonts_);
    draw(list);
    EXPECT_TRUE(isColor(at(14, 14), 255, 255, 255));
    // A slot someone else filled is never taken for a texture of ours.
    white_->setBackendHandle(std::make_shared<int>(5));
    draw(list);
    EXPECT_TRUE(isColor(at(14, 14), 255, 255, 255));
    // This turns the order of TearDown around on purpose: there the texture goes before the drawer
    // and the SDL renderer.
    drawer_.reset();
    renderer_.reset();
    white_.reset();  // frees its handle after the renderer is gone
}

}  // namespace
