/*
 * Drives the popup kit's link label and toast with simulated touches and time on the headless
 * driver. The link tests follow one press through began, moved and ended, reading the link's
 * colour, position and click count after the steps that matter. The toast tests advance the clock
 * through the fade, then check that the parent layer holds one toast at most.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/GameStyle.h"
#include "panels/KitFixture.h"
#include "panels/kit/LinkLabel.h"
#include "panels/kit/Toast.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

class LinkLabelTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        link_ = LinkLabel::create("WeChat", 26, [this] { ++clicks_; });
        link_->setPosition(300, 200);
        layer_->addChild(link_);
        driver_.step();
    }
    // A pressed link moves one unit right and one down from where SetUp put it, (300, 200) to
    // (301, 199), besides changing colour.
    bool looksPressed() const {
        return link_->getTextColor() == gamestyle::linkPressed() && link_->getPosition() == vg::Vec2(301, 199);
    }
    bool looksNormal() const {
        return link_->getTextColor() == gamestyle::green() && link_->getPosition() == vg::Vec2(300, 200);
    }

    LinkLabel* link_ = nullptr;
    int clicks_ = 0;
    const vg::Vec2 inside_{300, 200};
    const vg::Vec2 outside_{600, 500};
};

TEST_F(LinkLabelTest, PressingAndReleasingInsideFires) {
    EXPECT_TRUE(looksNormal());
    // The underline is a scaled sprite, so its drawn width is scale times content width; it has to
    // reach past the text.
    EXPECT_GT(link_->getUnderline()->getScaleX() * link_->getUnderline()->getContentSize().width,
              link_->getContentSize().width);
    driver_.touchBegan(1, inside_);
    EXPECT_TRUE(link_->isPressed());
    EXPECT_TRUE(looksPressed());
    driver_.touchEnded(1, inside_);
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(looksNormal());
}

TEST_F(LinkLabelTest, SlidingOffRestoresWithoutFiringAndSlidingBackPressesAgain) {
    driver_.touchBegan(1, inside_);
    driver_.touchMoved(1, outside_);
    EXPECT_FALSE(link_->isPressed());
    EXPECT_TRUE(looksNormal());
    driver_.touchEnded(1, outside_);
    EXPECT_EQ(clicks_, 0);
    EXPECT_TRUE(looksNormal());

    // The second press has its own touch id, and the click count of 0 carries over, so the 1 below
    // belongs to this press alone.
    driver_.touchBegan(2, inside_);
    driver_.touchMoved(2, outside_);
    driver_.touchMoved(2, inside_);
    EXPECT_TRUE(looksPressed());
    driver_.touchEnded(2, inside_);
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(looksNormal());
}

TEST_F(LinkLabelTest, AHiddenLinkOrATouchBesideItDoesNothing) {
    driver_.tap(outside_);
    EXPECT_EQ(clicks_, 0);
    // Hiding the parent layer is enough: the link's own visible flag is left as it was.
    layer_->setVisible(false);
    driver_.touchBegan(1, inside_);
    EXPECT_FALSE(link_->isPressed());
    driver_.touchEnded(1, inside_);
    EXPECT_EQ(clicks_, 0);
    EXPECT_TRUE(looksNormal());
}

class ToastTest : public KitFixture {};

TEST_F(ToastTest, ItFadesOutAndIsRemoved) {
    vg::Label* toast = Toast::show(layer_, "Please write something");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(Toast::current(layer_), toast);
    EXPECT_EQ(toast->getString(), "Please write something");
    const vg::Size visible = vg::Director::getInstance().getVisibleSize();
    EXPECT_FLOAT_EQ(toast->getPositionY(), 0.7f * visible.height);
    driver_.advance(0.4);
    EXPECT_LT(toast->getOpacity(), 255);
    // At 0.4 seconds the toast is only partly faded; by 0.9 in total it has left the layer.
    driver_.advance(0.5);
    EXPECT_EQ(Toast::current(layer_), nullptr);
    EXPECT_TRUE(layer_->getChildren().empty());
}

TEST_F(ToastTest, ANewToastReplacesTheLastAndANullParentIsRefused) {
    Toast::show(layer_, "first");
    vg::Label* second = Toast::show(layer_, "second");
    // The first toast is gone as soon as the second is shown, with no time advanced between them.
    EXPECT_EQ(layer_->getChildren().size(), 1u);
    EXPECT_EQ(Toast::current(layer_), second);
    EXPECT_EQ(Toast::show(nullptr, "nowhere"), nullptr);
}

}  // namespace
