/*
 * Checks the path from picture bytes to draw commands: sizes read from file headers, sprite sheets
 * registered in the frame cache, sprites and animations built on them, and the draw list the
 * headless driver records after a step. The fixture writes small header-only pictures and one
 * sheet into a temporary folder, and the tests load them by name. Frames and textures live in
 * shared caches, which the temporary folder's destructor empties so that one test's frames do not
 * reach the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/actions/Animate.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/render/PictureHeader.h"
#include "platform/scene/ClippingNode.h"
#include "platform/scene/MotionStreak.h"
#include "platform/scene/NineSliceSprite.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Label.h"
#include "tests/platform/TempPictures.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

namespace {

// The unknown "extra" entry is there on purpose: a sheet with keys the loader does not know must
// still load.
const char* kSheet = R"({
  "format": "swipequest-sheet", "version": 1, "texture": "login.png", "size": [1024, 512],
  "frames": {
    "menu_background.png": { "rect": [0, 0, 960, 640] },
    "login_button_container.png": { "rect": [962, 0, 60, 40] }
  }, "extra": "ignored" })";

class SpriteTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        pictures_.write("login.png", TempPictures::png(1024, 512));
        pictures_.write("hit_1.png", TempPictures::png(64, 32));
        pictures_.write("U.N..jpg", TempPictures::jpeg(90, 60));
        pictures_.write("login.plist", kSheet);
    }
    SpriteFrameCache& frames() { return SpriteFrameCache::getInstance(); }

    // Built before SetUp runs, so the folder is already on the search path when the files are
    // written.
    TempPictures pictures_;
};

}  // namespace

TEST(PictureHeaderTest, SizesFromPngAndJpegHeaders) {
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
        Size size;
    };
    // The cuts fall just before data the parser needs. Twenty bytes of PNG are the signature (8),
    // the chunk length and type (8) and the width (4), so the height is missing. Twenty-four bytes
    // of JPEG are the start marker (2), the JFIF block (18) and the frame header's marker and
    // length (4), so both dimensions are missing.
    const std::vector<Case> cases = {
        {"png", TempPictures::png(270, 200), true, {270, 200}},
        {"jpeg after a JFIF block", TempPictures::jpeg(960, 260), true, {960, 260}},
        {"truncated png", TempPictures::png(10, 10).substr(0, 20), false, {}},
        {"truncated jpeg", TempPictures::jpeg(10, 10).substr(0, 24), false, {}},
        {"zero-sized png", TempPictures::png(0, 5), false, {}},
        {"not a picture", "GIF89a....", false, {}},
        {"empty", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = PictureHeader::parseSize(c.bytes);
        EXPECT_EQ(size.has_value(), c.readable);
        // Guards the dereference; a wrong has_value was already reported above and the loop goes
        // on to the next case.
        if (size) {
            EXPECT_EQ(*size, c.size);
        }
    }
    EXPECT_FALSE(PictureHeader::readSize("/nonexistent/picture.png").has_value());
    // Every cut and every flipped byte of a header is read safely (the sanitizers watch).
    for (const std::string& whole : {TempPictures::png(300, 200), TempPictures::jpeg(300, 200)}) {
        // The bound is inclusive, so both the empty string and the whole header are tried. Results
        // are ignored, since a cut may or may not leave a readable size.
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) PictureHeader::parseSize(whole.substr(0, cut));
        for (std::size_t i = 0; i < whole.size(); ++i) {
            std::string bent = whole;
            // Flips all eight bits, which also spoils markers and lengths. The JFIF length 0x0010,
            // for example, becomes 0x00EF, or 239, far beyond the 39 bytes of the string.
            bent[i] = static_cast<char>(~bent[i]);
            PictureHeader::parseSize(bent);
        }
    }
}

TEST_F(SpriteTest, SheetsRegisterTheirFramesAndMissingNamesGiveNone) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("login.plist"));
    EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded("login.plist"));
    SpriteFrame* button = frames().getSpriteFrameByName("login_button_container.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getRect(), Rect(962, 0, 60, 40));
    EXPECT_EQ(button->getTexture()->getContentSizeInPixels(), Size(1024, 512));
    EXPECT_EQ(frames().getSpriteFrameByName("nickname_Frame.png"), nullptr);

    Sprite* sprite = Sprite::createWithSpriteFrameName("login_button_container.png");
    EXPECT_EQ(sprite->getContentSize(), Size(60, 40));
    // A sprite made from a sheet reports its frame name here; one made from a picture file reports
    // the file name, as the animation test shows.
    EXPECT_EQ(sprite->getDumpFrame(), "login_button_container.png");
    // The sprite is in no scene, so the test holds its own reference while the sheet is removed.
    RefPtr<Sprite> keep(sprite);
    frames().removeSpriteFramesFromFile("login.plist");
    EXPECT_EQ(frames().getSpriteFrameByName("login_button_container.png"), nullptr);
    EXPECT_EQ(keep->getTexture()->getKey(), "login.png");  // a sprite keeps what it shows
}

TEST_F(SpriteTest, ABadSheetRegistersNothing) {
    struct Case {
        const char* name;
        std::string text;
    };
    // A valid frame list shared by the cases, so that each of them fails for the one header field
    // it spoils.
    const std::string frame = R"("frames": { "a.png": { "rect": [0, 0, 10, 10] } })";
    const std::vector<Case> cases = {
        {"not JSON", "{ nope"},
        {"wrong format", R"({"format": "other", "version": 1, "texture": "login.png", "size": [1024, 512], )" + frame + "}"},
        {"wrong version", R"({"format": "swipequest-sheet", "version": 2, "texture": "login.png", "size": [1024, 512], )" + frame + "}"},
        {"no texture", R"({"format": "swipequest-sheet", "version": 1, "size": [1024, 512], )" + frame + "}"},
        {"bad size", R"({"format": "swipequest-sheet", "version": 1, "texture": "login.png", "size": [1024], )" + frame + "}"},
        {"a bad rect among good ones",
         R"({"format": "swipequest-sheet", "version": 1, "texture": "login.png", "size": [1024, 512],
             "frames": { "a.png": { "rect": [0, 0, 10, 10] }, "b.png": { "rect": [0, 0, -1, 10] } } })"},
        {"picture missing",
         R"({"format": "swipequest-sheet", "version": 1, "texture": "gone.png", "size": [4, 4], )" + frame + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same file name; write() purges the engine's cached look-ups each
        // time.
        pictures_.write("bad.plist", c.text);
        EXPECT_FALSE(frames().addSpriteFramesWithFile("bad.plist"));
        // In the bad-rect case a.png itself is valid and comes before the faulty b.png, so its
        // absence shows that a sheet is taken whole or not at all.
        EXPECT_EQ(frames().getSpriteFrameByName("a.png"), nullptr);
        EXPECT_FALSE(frames().isSpriteFramesWithFileLoaded("bad.plist"));
    }
    EXPECT_FALSE(frames().addSpriteFramesWithFile("never-written.plist"));
}

TEST_F(SpriteTest, SpritesFromFilesRectanglesAndMissingPictures) {
    Sprite* whole = Sprite::create("hit_1.png");
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With a rectangle the sprite takes the rectangle's size, 45 x 30, and not the picture's 90 x
    // 60.
    Sprite* part = Sprite::create("U.N..jpg", Rect(0, 0, 45, 30));
    EXPECT_EQ(part->getContentSize(), Size(45, 30));
    // A missing picture still gives a sprite, empty and without a texture, so callers get no null.
    // SpriteFrame::create differs: it returns null.
    Sprite* missing = Sprite::create("no_such_picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(missing->getTexture(), nullptr);
    Sprite* missingFrame = Sprite::createWithSpriteFrameName("no_such_frame.png");
    ASSERT_NE(missingFrame, nullptr);
    EXPECT_EQ(SpriteFrame::create("no_such_picture.png", Rect(0, 0, 1, 1)), nullptr);

    // Swapped at run time; a missing one leaves the sprite as it was.
    whole->setTexture("U.N..jpg");
    EXPECT_EQ(whole->getContentSize(), Size(90, 60));
    whole->setTexture("no_such_picture.png");
    EXPECT_EQ(whole->getContentSize(), Size(90, 60));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("login.plist"));
    // Frame names resolve only through the cache, so the sheet has to be loaded before this call.
    whole->setSpriteFrame("menu_background.png");
    EXPECT_EQ(whole->getContentSize(), Size(960, 640));
    whole->setSpriteFrame("no_such_frame.png");
    EXPECT_EQ(whole->getDumpFrame(), "menu_background.png");

    whole->setPosition(480, 320);
    whole->setFlippedX(true);
    scene_->addChild(whole);
    scene_->addChild(missing);
    driver_.step();
    const auto& commands = driver_.backend().getLastDrawList().commands();
    ASSERT_EQ(commands.size(), 1u);  // the empty sprite draws nothing
    // std::get throws if the command is of another kind, so this line also checks that a sprite
    // becomes a quad.
    const auto& quad = std::get<DrawQuad>(commands[0]);
    EXPECT_EQ(quad.source, Rect(0, 0, 960, 640));
    EXPECT_TRUE(quad.flipX);
    // The anchor is the centre, so the lower corner lies at (480 - 960 / 2, 320 - 640 / 2) = (0,
    // 0). The flip travels as a flag and leaves the transform alone.
    EXPECT_EQ(quad.world.apply(Vec2(0, 0)), Vec2(0, 0));
}

TEST_F(SpriteTest, FrameAnimationsAndTheirReverse) {
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "slide_" + std::to_string(i) + ".png";
        // The widths 10, 20 and 30 make three distinct pictures.
        pictures_.write(name, TempPictures::png(10 * i, 10));
    }
    RefPtr<Animation> animation(Animation::create());
    for (int i = 1; i <= 3; ++i) animation->addSpriteFrameWithFile("slide_" + std::to_string(i) + ".png");
    animation->addSpriteFrameWithFile("slide_9.png");  // missing: skipped
    animation->setDelayPerUnit(0.1f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    Sprite* sprite = Sprite::create();
    scene_->addChild(sprite);
    sprite->runAction(Animate::create(animation.get()));
    std::vector<std::string> shown;
    for (int frame = 0; frame < 4; ++frame) {
        driver_.step(0.1);
        shown.push_back(sprite->getDumpFrame());
    }
    // Each look comes after a step: at 0.1 s the first frame's time is already over and slide_2
    // shows, at 0.2 s slide_3. The action ends at 0.3 s and the last frame stays.
    EXPECT_EQ(shown, (std::vector<std::string>{"slide_2.png", "slide_3.png", "slide_3.png", "slide_3.png"}));
    sprite->runAction(Animate::create(animation.get())->reverse());
    // Half a frame into the reversed run, its first frame, slide_3, is still showing.
    driver_.step(0.05);
    EXPECT_EQ(sprite->getDumpFrame(), "slide_3.png");
    // Brings the total to 0.35 s, past the 0.3 s the three frames take, so the run has ended on
    // slide_1.
    driver_.advance(0.3);
    EXPECT_EQ(sprite->getDumpFrame(), "slide_1.png");
}

TEST_F(SpriteTest, ProgressBarsClampTheirPercentageAndShowTheirPart) {
    struct Case {
        float set;
        float read;
        Vec2 midpoint;
        Vec2 rate;
        Rect shown;
    };
    // An axis with change rate 1 shows percentage / 100 of its length, starting at midpoint x (1 -
    // that part); an axis with rate 0 stays full. So 25 with midpoint 1 shows 0.25 starting at
    // 0.75. Values outside 0 to 100 are clamped first: 150 shows everything, and -5 an empty part
    // at the midpoint.
    const std::vector<Case> cases = {
        {50, 50, {0, 0.5f}, {1, 0}, Rect(0, 0, 0.5f, 1)},      // grows rightwards from the left
        {25, 25, {1, 0.5f}, {1, 0}, Rect(0.75f, 0, 0.25f, 1)}, // grows leftwards from the right
        {150, 100, {0, 0}, {0, 1}, Rect(0, 0, 1, 1)},
        {-5, 0, {0.5f, 0.5f}, {1, 1}, Rect(0.5f, 0.5f, 0, 0)},
    };
    for (const auto& c : cases) {
        ProgressBar* bar = ProgressBar::create(Sprite::create("hit_1.png"));
        bar->setType(ProgressBar::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.set);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.read);
        EXPECT_EQ(bar->getShownFraction(), c.shown);
        // The bar keeps the full picture's size at any percentage, so layout does not shift as it
        // fills.
        EXPECT_EQ(bar->getContentSize(), Size(64, 32));
    }
}

TEST_F(SpriteTest, DrawablesProduceTheirCommands) {
    // The centre rectangle leaves borders of 16 points left and right and 8 above and below in the
    // 64 x 32 picture.
    NineSliceSprite* panel = NineSliceSprite::create("hit_1.png", Rect(16, 8, 32, 16));
    panel->setPreferredSize(Size(300, 100));
    scene_->addChild(panel);
    ProgressBar* radial = ProgressBar::create(Sprite::create("hit_1.png"));
    radial->setPercentage(30);
    scene_->addChild(radial);
    Sprite* stencil = Sprite::create("hit_1.png");
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    clip->addChild(Label::createWithTTF("spotlight", "W12_0.ttc", 20));
    scene_->addChild(clip);
    MotionStreak* streak = MotionStreak::create(0.1f, 3, 20, Color3B(255, 255, 255), "hit_1.png");
    scene_->addChild(streak);
    for (int i = 0; i < 5; ++i) {
        // Moving the node before each step gives every frame a new position for the trail.
        streak->setPosition(100.0f + 20 * i, 100);
        driver_.step();
    }
    const auto& c = driver_.backend().getLastDrawList().commands();
    // Commands follow the order in which the nodes were added: one for the panel, one for the
    // radial bar, five for the clip (begin, stencil, content marker, label, end) and one for the
    // streak.
    ASSERT_EQ(c.size(), 8u);
    const auto& nine = std::get<DrawTriangles>(c[0]);
    // Nine slices share a grid of 4 x 4 = 16 vertices, and 9 quads x 2 triangles x 3 corners give
    // 54 indices.
    EXPECT_EQ(nine.vertices.size(), 16u);
    EXPECT_EQ(nine.indices.size(), 54u);
    // The first and last vertices are opposite corners, so their distance in x is the preferred
    // width and not the picture's 64.
    EXPECT_NEAR(nine.vertices[15].position.x - nine.vertices[0].position.x, 300, 1e-3);
    EXPECT_FALSE(std::get<DrawTriangles>(c[1]).indices.empty());
    EXPECT_TRUE(std::get<DrawClipBegin>(c[2]).inverted);
    EXPECT_TRUE(std::holds_alternative<DrawQuad>(c[3]));
    EXPECT_TRUE(std::holds_alternative<DrawClipContent>(c[4]));
    EXPECT_TRUE(std::holds_alternative<DrawText>(c[5]));
    EXPECT_TRUE(std::holds_alternative<DrawClipEnd>(c[6]));
    EXPECT_FALSE(std::get<DrawTriangles>(c[7]).indices.empty());
    // The streak needs two points; with a 0.1 s fade only the latest few frames remain.
    EXPECT_GE(streak->getPointCount(), 2u);
    EXPECT_LE(streak->getPointCount(), 7u);
}
