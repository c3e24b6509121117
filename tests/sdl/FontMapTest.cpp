/*
 * Checks the way from a font name to an open font: the map turns a name into a file path and face
 * index read from JSON, and the font cache opens that file at a given size and keeps it. Most
 * tests start from the shipped JSON, and those that open fonts need its files installed.
 */
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/backend/sdl/FontMap.h"
#include "platform/backend/sdl/TtfFontCache.h"

namespace {

// A failed load is reported but does not stop the caller, since a fatal assertion cannot be used
// in a function that returns a value.
vg::FontMap shippedMap() {
    vg::FontMap map;
    EXPECT_TRUE(map.loadFile(SWIPEQUEST_SOURCE_DIR "/config/fonts.json"));
    return map;
}

TEST(FontMapTest, ShippedMappingNamesInstalledFiles) {
    const vg::FontMap map = shippedMap();
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"W12_0.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
        {"fonts/W12_0.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
        {"arial.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},          // system font
        {"nothing.ttf", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},  // unknown: system font
    };
    for (const auto& c : cases) {
        const auto face = map.resolve(c.name);
        EXPECT_EQ(face.path, c.path) << c.name;
        EXPECT_EQ(face.index, 0) << c.name;
    }
}

TEST(FontMapTest, BadMappingsAreRefusedAndKeepTheOldOne) {
    const char* bad[] = {
        "",
        "[1, 2]",
        "{\"fonts\": 3}",
        "{\"fonts\": {\"a.ttf\": {}}}",
        "{\"fonts\": {\"a.ttf\": {\"path\": \"\"}}}",
        "{\"fonts\": {\"a.ttf\": {\"path\": \"a\", \"index\": -1}}}",
        "{\"fonts\": {\"a.ttf\": {\"path\": \"a\"}}, \"system\": \"b.ttf\"}",
    };
    // Each text gets a fresh map with one entry, which must survive the refusal. The last text is
    // the hardest: its font entry is good and only the system entry after it is wrong.
    for (const char* text : bad) {
        vg::FontMap map;
        map.add("keep.ttf", {"/keep", 2});
        EXPECT_FALSE(map.loadText(text, "/base/")) << text;
        EXPECT_EQ(map.resolve("keep.ttf").path, "/keep") << text;
    }
    vg::FontMap map;
    EXPECT_TRUE(map.loadText("{\"fonts\": {\"a.ttf\": {\"path\": \"rel/a.ttf\", \"index\": 1}}}", "/base/"));
    EXPECT_EQ(map.resolve("a.ttf").path, "/base/rel/a.ttf");
    EXPECT_EQ(map.resolve("a.ttf").index, 1);
    EXPECT_FALSE(map.loadFile("/nonexistent/fonts.json"));
}

class TtfFontCacheTest : public SdlTest {};

TEST_F(TtfFontCacheTest, GameFontsHaveTheGlyphsOfTheirCaptions) {
    vg::TtfFontCache fonts(shippedMap());
    TTF_Font* cjk = fonts.font("W12_0.ttc", 20);
    ASSERT_NE(cjk, nullptr);
    for (const char* caption : {"发弹幕", "大字报", "小道消息", "默认", "发送"}) {
        int w = 0;
        int h = 0;
        ASSERT_EQ(TTF_SizeUTF8(cjk, caption, &w, &h), 0) << caption;
        EXPECT_GT(w, 20) << caption;
    }
    // A missing glyph can have a width too, so measuring is not enough; these code points are 发, 弹
    // and 默 from the captions.
    for (Uint32 glyph : {0x53D1u, 0x5F39u, 0x9ED8u}) EXPECT_TRUE(TTF_GlyphIsProvided32(cjk, glyph));
    TTF_Font* latin = fonts.font("arial.ttf", 20);
    ASSERT_NE(latin, nullptr);
    EXPECT_NE(latin, cjk);
    // Cached per name, size and outline.
    EXPECT_EQ(fonts.font("arial.ttf", 20), latin);
    // The outline is a setting of the TTF_Font itself, so sharing one font would put the outline
    // on plain text too.
    EXPECT_NE(fonts.font("arial.ttf", 20, 2), latin);
    EXPECT_EQ(TTF_GetFontOutline(fonts.font("arial.ttf", 20, 2)), 2);
    EXPECT_NE(fonts.font("arial.ttf", 0), nullptr);
}

TEST_F(TtfFontCacheTest, UnopenableFontFallsBackToTheSystemFont) {
    vg::FontMap map = shippedMap();
    map.add("broken.ttf", {dir_ + "missing.ttf", 0});
    vg::TtfFontCache fonts(map);
    EXPECT_NE(fonts.font("broken.ttf", 16), nullptr);

    // An empty map has no system font to fall back on, so the result is null and callers have to
    // expect that.
    vg::FontMap empty;
    vg::TtfFontCache none(empty);
    EXPECT_EQ(none.font("arial.ttf", 16), nullptr);
}

}  // namespace
