/*
 * Builds help pages on a bare background and checks their layout and the sprite sheets they hold.
 * A page adds its nodes to the background it is given and leases a common sheet plus its own, and
 * the leases end with the page object. The tests therefore steer the sheets by the lifetime of the
 * pages, while the nodes stay on the background until they are removed.
 */
#include <optional>
#include <string>

#include "battle/GameStyle.h"
#include "panels/kit/HelpPage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "tests/panels/KitFixture.h"

namespace {

class HelpPageTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        // The sprite has no parent here, so the fixture's reference keeps it alive for the whole
        // test.
        background_ = vg::RefPtr<vg::Sprite>(vg::Sprite::create("helpBg.png"));
        size_ = background_->getContentSize();
    }
    vg::RefPtr<vg::Sprite> background_;
    vg::Size size_;
};

}  // namespace

TEST_F(HelpPageTest, FourPicturesInTwoRowsAndTheTextOnTheStrip) {
    // A line height of 0 marks a page whose line height is not checked.
    const struct {
        const char* name;
        HelpPage::Layout layout;
        const char* sheet;
        const char* firstPicture;
        float textSize, textY, lineHeight;
    } cases[] = {
        {"ancients", HelpPage::ancients(), "ancient_help.plist", "help_1.png", 20, 0.17f, 25},
        {"heroes", HelpPage::heroes(), "hero_help.plist", "HeroHelp_1.png", 20, 0.19f, 25},
        {"relics", HelpPage::relics(), "relic_help.plist", "relicHelp_1.png", 20, 0.17f, 0},
        {"cards", HelpPage::cards(), "card_help.plist", "cardHelp_1.png", 18, 0.175f, 0},
    };
    ASSERT_GT(size_.width, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The nodes of the previous pass are still there and would spoil the count of six: four
        // pictures, the strip and the text.
        background_->removeAllChildren();
        // Lives for one pass, so its leases are back before the next page is built and the counts
        // are 1 each time.
        const HelpPage page(c.layout, background_.get(), size_);
        EXPECT_EQ(SheetLease::count("help.plist"), 1);
        EXPECT_EQ(SheetLease::count(c.sheet), 1);
        EXPECT_EQ(background_->getChildrenCount(), 6u);
        EXPECT_EQ(c.layout.pictures[0], c.firstPicture);

        const float w = page.picture(0)->getContentSize().width;
        ASSERT_GT(w, 0);  // drawn from the leased sheet
        // The width left beside two pictures is cut into fifths: two on the left, one between, two
        // on the right. With a page of 640 and pictures of 200, 240 are free, so the left edges
        // are at 96 and 344, and 96 remain on the right.
        const float free = size_.width - 2 * w;
        const vg::Vec2 expected[] = {{2 * free / 5, 0.8f * size_.height},
                                     {3 * free / 5 + w, 0.8f * size_.height},
                                     {2 * free / 5, 0.46f * size_.height},
                                     {3 * free / 5 + w, 0.46f * size_.height}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            vg::Sprite* shown = page.picture(i);
            EXPECT_EQ(shown->getSpriteFrame(),
                      vg::SpriteFrameCache::getInstance().getSpriteFrameByName(c.layout.pictures[i]));
            // Anchored at the left edge, so the x values above are edges and not centres.
            EXPECT_EQ(shown->getAnchorPoint(), vg::Vec2(0, 0.5f));
            EXPECT_FLOAT_EQ(shown->getPosition().x, expected[i].x);
            EXPECT_FLOAT_EQ(shown->getPosition().y, expected[i].y);
        }
        EXPECT_EQ(page.picture(4), nullptr);
        EXPECT_EQ(page.strip()->getPosition(), vg::Vec2(0.5f * size_.width, 0.17f * size_.height));
        EXPECT_GT(page.strip()->getContentSize().width, 0);

        vg::Label* text = page.text();
        EXPECT_FALSE(text->getString().empty());
        EXPECT_EQ(text->getString(), gamestyle::text(c.layout.textKey));
        EXPECT_FLOAT_EQ(text->getFontSize(), c.textSize);
        EXPECT_EQ(text->getTextColor(), gamestyle::bodyText());
        EXPECT_EQ(text->getAnchorPoint(), vg::Vec2(0, 0.5f));
        EXPECT_FLOAT_EQ(text->getPosition().x, expected[0].x + 20);
        EXPECT_FLOAT_EQ(text->getPosition().y, c.textY * size_.height);
        if (c.lineHeight > 0) {
            EXPECT_FLOAT_EQ(text->getLineHeight(), c.lineHeight);
        }
        // Wrapped with the same margin on the right.
        EXPECT_LE(text->getPosition().x + text->getContentSize().width, size_.width - text->getPosition().x + 0.01f);
    }
    EXPECT_EQ(SheetLease::count("help.plist"), 0);
}

TEST_F(HelpPageTest, TwoPagesShareTheCommonSheetUntilBothHaveGone) {
    // Built inside the optional, so reset() can end one page's life while the other goes on.
    std::optional<HelpPage> ancients(std::in_place, HelpPage::ancients(), background_.get(), size_);
    std::optional<HelpPage> heroes(std::in_place, HelpPage::heroes(), background_.get(), size_);
    EXPECT_EQ(SheetLease::count("help.plist"), 2);
    vg::SpriteFrameCache& frames = vg::SpriteFrameCache::getInstance();

    ancients.reset();
    // The second page still leases the common sheet, so its frames stay, while the frames of the
    // first page's own sheet are gone.
    EXPECT_TRUE(frames.getSpriteFrameByName("helpDesc.png"));
    EXPECT_FALSE(frames.getSpriteFrameByName("help_1.png"));
    EXPECT_TRUE(frames.getSpriteFrameByName("HeroHelp_1.png"));

    heroes.reset();
    EXPECT_FALSE(frames.getSpriteFrameByName("helpDesc.png"));
    EXPECT_FALSE(frames.getSpriteFrameByName("HeroHelp_1.png"));
}

TEST_F(HelpPageTest, MissingPicturesAndNoBackgroundBuildWithoutFailing) {
    HelpPage::Layout odd = HelpPage::relics();
    odd.sheets = {"never_drawn.plist"};
    odd.pictures = {"nope_1.png", "nope_2.png", "nope_3.png", "nope_4.png"};
    odd.textKey = "no_such_key";
    const HelpPage page(odd, background_.get(), size_);
    // Pictures without a frame still get their nodes, so the count does not change.
    EXPECT_EQ(background_->getChildrenCount(), 6u);
    EXPECT_FLOAT_EQ(page.picture(1)->getPosition().x, 0.6f * size_.width);  // no width: fifths of the page
    EXPECT_EQ(page.text()->getString(), "");

    const HelpPage bare(HelpPage::heroes(), nullptr, size_);
    EXPECT_EQ(bare.text(), nullptr);
    EXPECT_EQ(bare.picture(0), nullptr);
    // Without a background no nodes are made, yet the sheet is leased all the same.
    EXPECT_EQ(SheetLease::count("hero_help.plist"), 1);
}
