// The diamond price tag: its number rules, and the diamond and price centred
// on a button with the old price struck through during a sale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/BattleFixture.h"
#include "model/StoreItemHandle.h"
#include "panels/kit/DiamondPriceTag.h"
#include "platform/scene/Label.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"

namespace {

class DiamondPriceTagTest : public BattleFixture {
protected:
    // The store items live in a shared object and the tests overwrite item 16, so the table is set
    // up anew both before and after each test.
    void SetUp() override {
        BattleFixture::SetUp();
        StoreItemHandle::getInstance()->InitAllStoreItem();
    }
    void TearDown() override {
        StoreItemHandle::getInstance()->InitAllStoreItem();
        BattleFixture::TearDown();
    }
};

TEST_F(DiamondPriceTagTest, PriceAndBadgeTexts) {
    EXPECT_EQ(DiamondPriceTag::priceText(400), "400");
    EXPECT_EQ(DiamondPriceTag::priceText(0), "0");
    struct Case {
        int discount;
        const char* badge;
    };
    // A discount that is a multiple of ten loses its zero: 80 becomes 8, while 85 stays 85. So 50
    // and 5 give the same badge.
    for (const Case& c : {Case{80, "Sale 8"}, Case{85, "Sale 85"}, Case{50, "Sale 5"}, Case{5, "Sale 5"},
                          Case{95, "Sale 95"}}) {
        EXPECT_EQ(DiamondPriceTag::badgeText(c.discount), c.badge) << c.discount;
    }
}

TEST_F(DiamondPriceTagTest, ShownListAndSalePrices) {
    struct Case {
        float list;
        int discount;
        bool saleRunning;
        int shown;
        bool sale;
    };
    // The sale price is list times discount over 100 with the fraction cut off: 401 at 85 is
    // 340.85, shown as 340. The list price is cut the same way, 399.9 to 399. A discount of 100 is
    // no sale even while one is running, and without a running sale the discount is ignored.
    const Case cases[] = {
        {500.0f, 80, true, 400, true},    {500.0f, 80, false, 500, false}, {500.0f, 100, true, 500, false},
        {401.0f, 85, true, 340, true},    {399.9f, 100, true, 399, false},
    };
    for (const Case& c : cases) {
        // Each case writes the same item again, so the prices must be read after this line.
        StoreItemHandle::getInstance()->addStoreItem(16, c.discount, c.list);
        const DiamondPriceTag::Prices prices = DiamondPriceTag::salePrices(16, c.saleRunning);
        EXPECT_EQ(prices.shown, c.shown) << c.list << "/" << c.discount;
        EXPECT_EQ(prices.list, static_cast<int>(c.list)) << c.list;
        EXPECT_EQ(prices.sale, c.sale) << c.list << "/" << c.discount;
        // The new-hero popup shows the list price whatever the sale.
        EXPECT_EQ(DiamondPriceTag::listPrices(16).shown, static_cast<int>(c.list));
        EXPECT_FALSE(DiamondPriceTag::listPrices(16).sale);
    }
    // An item that is not in the store gives a price of 0 and no sale.
    EXPECT_EQ(DiamondPriceTag::salePrices(9999, true).shown, 0);
    EXPECT_FALSE(DiamondPriceTag::salePrices(9999, true).sale);
}

TEST_F(DiamondPriceTagTest, DiamondAndPriceSitCentredOnTheButtonAndASaleStrikesTheListPrice) {
    for (const float iconHeight : {0.0f, 28.0f}) {
        vg::Node* button = vg::Node::create();
        // The size is fixed so that the places can be worked out: the row stands at 0.92 * 60 =
        // 55.2, and the right margin is measured from 200.
        button->setContentSize(vg::Size(200, 60));
        DiamondPriceTag::Look look;
        look.heightFraction = 0.92f;
        // The picture's own size, or a diamond shrunk to a height of points.
        look.iconHeight = iconHeight;
        StoreItemHandle::getInstance()->addStoreItem(16, 80, 500.0f);
        DiamondPriceTag tag = DiamondPriceTag::attach(button, DiamondPriceTag::salePrices(16, false), look);
        ASSERT_NE(tag.diamond(), nullptr);
        ASSERT_NE(tag.price(), nullptr);
        if (iconHeight > 0.0f) {
            EXPECT_FLOAT_EQ(tag.diamond()->getContentSize().height * tag.diamond()->getScaleY(), iconHeight);
        }
        EXPECT_EQ(tag.price()->getString(), "500");
        // The old price label exists from the start and is only hidden, so a later sale can show
        // it on the same tag.
        EXPECT_FALSE(tag.oldPrice()->isVisible());
        EXPECT_EQ(DiamondPriceTag::makeBadge(DiamondPriceTag::salePrices(16, false)), nullptr);

        // Equal margins alone would allow a gap or an overlap in the middle, so the price must
        // also begin where the diamond ends. Positions are taken as centres, and the diamond's
        // width is scaled because the look may shrink it.
        auto expectCentred = [&] {
            const float iconHalf = 0.5f * tag.diamond()->getContentSize().width * tag.diamond()->getScaleX();
            const float priceHalf = 0.5f * tag.price()->getContentSize().width;
            const float leftMargin = tag.diamond()->getPositionX() - iconHalf;
            const float rightMargin = 200.0f - (tag.price()->getPositionX() + priceHalf);
            EXPECT_NEAR(leftMargin, rightMargin, 0.01f);
            EXPECT_NEAR(tag.price()->getPositionX() - priceHalf, tag.diamond()->getPositionX() + iconHalf, 0.01f);
            EXPECT_FLOAT_EQ(tag.diamond()->getPosition().y, 0.92f * 60.0f);
            EXPECT_FLOAT_EQ(tag.price()->getPosition().y, 0.92f * 60.0f);
        };
        expectCentred();

        // The same tag is updated in place, so the diamond and the new price text have to be
        // centred again, which the second call of the check below confirms.
        tag.show(DiamondPriceTag::salePrices(16, true));
        EXPECT_EQ(tag.price()->getString(), "400");
        EXPECT_TRUE(tag.oldPrice()->isVisible());
        EXPECT_EQ(tag.oldPrice()->getString(), "500");
        const float lineWidth = tag.strike()->getContentSize().width;
        if (lineWidth > 0.0f) {
            EXPECT_NEAR(tag.strike()->getScaleX() * lineWidth, tag.oldPrice()->getContentSize().width, 0.01f);
        }
        expectCentred();
        vg::Sprite* badge = DiamondPriceTag::makeBadge(DiamondPriceTag::salePrices(16, true));
        ASSERT_NE(badge, nullptr);
        // Taking the first child of an empty list would be undefined, so this must stop the test
        // first.
        ASSERT_FALSE(badge->getChildren().empty());
        auto* words = dynamic_cast<vg::Label*>(badge->getChildren().front().get());
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getString(), "Sale 8");
    }
}

}  // namespace
