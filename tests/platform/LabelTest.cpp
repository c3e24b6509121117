/*
 * Checks text handling from the bottom up: the fixed character widths of the headless metrics,
 * UTF-8 stepping, line wrapping, and then labels that turn these into a content size and a draw
 * command. An ASCII character is half the font size wide, other characters are the full size and a
 * line is 1.2 times the size high, so the expected numbers can be worked out by hand. Tests that
 * look at drawing add the label to the fixture's scene and step the driver before they read the
 * draw list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/text/HeadlessFontMetrics.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

TEST(HeadlessFontMetricsTest, FixedWidthsPerCharacter) {
    struct Case {
        const char* text;
        float size;
        float width;
    };
    HeadlessFontMetrics metrics;
    const std::vector<Case> cases = {
        {"", 20, 0},
        {"Hello", 20, 50},          // ASCII: 0.5 x size each
        {"发弹幕", 30, 90},          // CJK: 1.0 x size each
        {"a默认b", 10, 30},
        {"é", 10, 10},              // any non-ASCII character counts as one wide character
        {"\xF0\x9F\x98\x80", 10, 10},  // four bytes, one character
        {"\xE5\x8F", 10, 20},       // a cut-off sequence: each stray byte counts as one
        {"\xFF" "a", 10, 15},       // a stray byte counts alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(metrics.measureWidth("W12_0.ttc", c.size, c.text), c.width);
    }
    EXPECT_FLOAT_EQ(metrics.lineHeight("arial.ttf", 30), 36);
}

TEST(Utf8Test, CharactersAreNeverCut) {
    // The text takes 1 + 3 + 4 + 1 = 9 bytes for its four characters, so the last one starts at
    // byte 8 and the one at byte 1 is 3 bytes long.
    const std::string text = "a发\xF0\x9F\x98\x80z";
    EXPECT_EQ(Utf8::length(text), 4u);
    EXPECT_EQ(Utf8::lastCharStart(text), text.size() - 1);
    EXPECT_EQ(Utf8::lastCharStart(std::string("发")), 0u);
    EXPECT_EQ(Utf8::charLength(text, 1), 3u);
    std::size_t pos = 0;
    EXPECT_EQ(Utf8::next("\xC0\xAF", pos), Utf8::kReplacement);  // overlong form
    // Only the bad lead byte is used up, so a caller that loops on next moves forward and meets
    // the second byte by itself.
    EXPECT_EQ(pos, 1u);
}

TEST(TextLayoutTest, WrappingTable) {
    struct Case {
        const char* name;
        const char* text;
        float wrap;
        std::vector<std::string> lines;
    };
    HeadlessFontMetrics metrics;
    // Size 20: ASCII 10 points a character, CJK 20.
    const std::vector<Case> cases = {
        {"no wrap width", "one two three", 0, {"one two three"}},
        {"fits", "one two", 70, {"one two"}},
        {"breaks after the last space", "one two three", 80, {"one two", "three"}},
        {"spaces at the break are dropped", "one   two", 40, {"one", "two"}},
        {"a word longer than the line breaks inside", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"CJK breaks between characters", "小道消息默认", 60, {"小道消", "息默认"}},
        {"mixed text", "hi 发送 ok", 60, {"hi 发", "送 ok"}},
        {"explicit line breaks", "a\nb c\n\nd", 0, {"a", "b c", "", "d"}},
        {"empty text", "", 50, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // In the mixed text case "hi 发" measures 20 + 10 + 20 = 50, and 送 would make it 70, past
        // the limit of 60, so it opens the next line.
        for (const auto& l : TextLayout::wrap(metrics, "W12_0.ttc", 20, c.text, c.wrap)) {
            lines.push_back(l.text);
            if (c.wrap > 0) {
                EXPECT_LE(l.width, c.wrap);
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

namespace {

using LabelTest = SceneFixture;

}  // namespace

TEST_F(LabelTest, ContentSizeIsTheMeasuredText) {
    Label* label = Label::createWithTTF("Level 12", "W12_0.ttc", 30);
    EXPECT_EQ(label->getContentSize(), Size(120, 36));
    label->setString("默认");
    EXPECT_EQ(label->getContentSize(), Size(60, 36));
    label->setString("ab\ncdef");
    // The widest line sets the width, 4 x 15 = 60, and two lines of 36 make the height.
    EXPECT_EQ(label->getContentSize(), Size(60, 72));
    label->setLineHeight(50);
    EXPECT_EQ(label->getContentSize(), Size(60, 100));
    label->setString("");
    // An empty string takes no height at all, although wrapping it yields one empty line.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));

    Label* system = Label::createWithSystemFont("Hi", "Arial", 24);
    EXPECT_TRUE(system->isSystemFont());
    EXPECT_FLOAT_EQ(system->getContentSize().width, 24);
}

TEST_F(LabelTest, ABoxWrapsAndAlignsItsLines) {
    // 0.9 x 0.8 of a 400 x 200 board.
    Label* label = Label::createWithTTF("one two three four", "W12_0.ttc", 20, Size(100, 100), TextHAlign::Center,
                                        TextVAlign::Center);
    label->setAnchorPoint(Vec2());
    scene_->addChild(label);
    EXPECT_EQ(label->getContentSize(), Size(100, 100));
    // "one two three" would need 130 points, so the first line ends after "two"; "three four"
    // fills the 100 exactly and still fits.
    ASSERT_EQ(label->getLineCount(), 2u);
    driver_.step();
    const auto& commands = driver_.backend().getLastDrawList().commands();
    ASSERT_EQ(commands.size(), 1u);
    const auto& text = std::get<DrawText>(commands[0]);
    ASSERT_EQ(text.lines.size(), 2u);
    EXPECT_EQ(text.lines[0].text, "one two");
    EXPECT_FLOAT_EQ(text.lines[0].origin.x, 15);  // (100 - 70) / 2
    EXPECT_FLOAT_EQ(text.lines[0].origin.y, 74);  // (100 + 48) / 2
    EXPECT_EQ(text.lines[1].text, "three four");
    EXPECT_FLOAT_EQ(text.lines[1].origin.x, 0);
    EXPECT_FLOAT_EQ(text.lines[1].origin.y, 50);

    label->setAlignment(TextHAlign::Right, TextVAlign::Bottom);
    // A limit of 0 leaves the box width in force: the first line stays 70 wide, so right alignment
    // starts it at 100 - 70 = 30, and the block of 2 x 24 = 48 resting on the bottom puts its
    // first origin at 48.
    label->setMaxLineWidth(0);
    driver_.step();
    const auto& moved = std::get<DrawText>(driver_.backend().getLastDrawList().commands()[0]);
    EXPECT_FLOAT_EQ(moved.lines[0].origin.x, 30);
    EXPECT_FLOAT_EQ(moved.lines[0].origin.y, 48);
}

TEST_F(LabelTest, AWrapWidthWithoutABoxAndTheDrawnColours) {
    Label* label = Label::createWithTTF("abc def ghi", "arial.ttf", 20);
    label->setMaxLineWidth(75);
    // The whole text is 110 wide, so it breaks into "abc def" at 70 and "ghi", with two lines of
    // 24.
    EXPECT_EQ(label->getContentSize(), Size(70, 48));
    label->setTextColor(Color4B(61, 26, 0, 255));
    label->setColor(Color3B(255, 255, 0));
    label->setOpacity(128);
    label->enableOutline(Color4B(255, 255, 255, 255), 2);
    label->enableShadow();
    scene_->addChild(label);
    driver_.step();
    const auto& text = std::get<DrawText>(driver_.backend().getLastDrawList().commands()[0]);
    // The alpha is the opacity of 128 applied to the text colour's 255. Multiplying by the node
    // colour (255, 255, 0) leaves 61, 26, 0 as they are, since the blue is zero already.
    EXPECT_EQ(text.color, Color4B(61, 26, 0, 128));
    EXPECT_FLOAT_EQ(text.outlineWidth, 2);
    EXPECT_TRUE(text.shadow);
    EXPECT_EQ(text.fontName, "arial.ttf");
}
