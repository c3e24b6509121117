// The monster card book with the real model, data and art: paging of 8, 16
// and 91 cards, stars for 0-16 copies, swipes of 0.09 and 0.11 of the page
// width both ways, and the help page on the first opening only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base/RecordAccess.h"
#include "panels/PopUpHelpLayer.h"
#include "panels/MonsterCardLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/Array.h"
#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/TableViewCell.h"

namespace {

using namespace recordAccess;

// The help page opens by itself until a stored flag says it was seen. The fixture sets that flag
// before each test, so the book opens with nothing over it, and clears it afterwards.
class MonsterCardLayerTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        explained(true);
    }
    void TearDown() override {
        // A test that stops at a failed assertion skips its own reset, and the sink would go on
        // writing to a local vector that no longer exists.
        vg::Log::setSink({});
        explained(false);
        PopupFixture::TearDown();
    }
    static void explained(bool seen) { vg::UserDefault::getInstance().setBoolForKey(MonsterCardLayer::kExplainedKey, seen); }
    MonsterCardLayer* openBook() { return MonsterCardLayer::open(play_); }
    // A swipe across the list's middle by that share of the page width (right > 0).
    void swipe(MonsterCardLayer* book, float share) {
        // Both ends are worked out in the list's own space and then converted, so the share stays
        // a share of the page width at any scale. A negative share drags to the left and leads to
        // the next page.
        const vg::Size size = book->getList()->getViewSize();
        const vg::Vec2 middle = book->getList()->convertToWorldSpace(vg::Vec2(size.width / 2, size.height / 2));
        const vg::Vec2 to = book->getList()->convertToWorldSpace(vg::Vec2(size.width / 2 + share * size.width, size.height / 2));
        driver_.swipe(middle, to, 4);
        // The page settles after the finger lifts, so the offset is only worth reading once that
        // movement is over.
        advance(1.0);
    }
    // The offset runs negative to the right: on a page 500 wide, -500 is page 1. Rounding keeps a
    // tiny float error from giving the page before.
    int restingPage(MonsterCardLayer* book) const {
        const float width = book->getList()->getViewSize().width;
        return static_cast<int>(std::lround(-book->getList()->getContentOffset().x / width));
    }
};

TEST_F(MonsterCardLayerTest, BooksOf8_16And91CardsPage) {
    const struct {
        // With 8 cards to a page, 91 cards make 11 full pages and 3 cards on a twelfth. A full
        // last page counts 8 and not 0, as with 16 cards, while an empty book has no page at all.
        int cards, pages, last;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {8, 1, 8}, {9, 2, 1}, {16, 2, 8}, {91, 12, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(MonsterCardLayer::pageCount(c.cards), c.pages) << c.cards;
        EXPECT_EQ(MonsterCardLayer::cardsOnLastPage(c.cards), c.last) << c.cards;
    }
}

TEST_F(MonsterCardLayerTest, StarsFor0To16Copies) {
    // Indexed by the number of copies. Stars come at 1, 3, 6, 10 and 15 copies, each costing one
    // copy more than the last, and a 16th copy adds nothing.
    const int expected[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5};
    for (int copies = 0; copies <= 16; ++copies) EXPECT_EQ(MonsterCardLayer::stars(copies), expected[copies]) << copies;
}

TEST_F(MonsterCardLayerTest, ASwipeOfATenthOrMoreTurnsOnePage) {
    const float w = 500;
    // At a width of 500 the limit is 50: a swipe of 45 stays, while 50 and 55 turn the page. With
    // 12 pages, a swipe beyond page 0 or page 11 stays there.
    const struct {
        int from;
        float swipe;
        int page;
    } cases[] = {{1, -0.09f * w, 1}, {1, 0.09f * w, 1}, {1, -0.11f * w, 2}, {1, 0.11f * w, 0},
                 {1, -0.1f * w, 2},  {1, 0.1f * w, 0},  {0, 0.5f * w, 0},   {11, -0.5f * w, 11}, {0, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(MonsterCardLayer::restingPage(c.from, c.swipe, w, 12), c.page) << c.from << " " << c.swipe;
}

TEST_F(MonsterCardLayerTest, TheRealBookPagesBySwipes) {
    ASSERT_NE(start(), nullptr);
    MonsterCardLayer* book = openBook();
    ASSERT_NE(book, nullptr);
    const int cards = static_cast<int>(play_->engine->getMonsterCardInfo()->count());
    ASSERT_GT(cards, 8) << "the real table has more than one page";
    EXPECT_EQ(book->getPages(), MonsterCardLayer::pageCount(cards));
    // These swipes build on each other: each starts from the page the one before came to rest on,
    // so their order matters.
    swipe(book, -0.09f);
    EXPECT_EQ(restingPage(book), 0);
    swipe(book, -0.11f);
    EXPECT_EQ(restingPage(book), 1);
    EXPECT_EQ(book->getShownPage(), 1);
    swipe(book, 0.09f);
    EXPECT_EQ(restingPage(book), 1);
    swipe(book, 0.11f);
    EXPECT_EQ(restingPage(book), 0);
    EXPECT_EQ(book->getShownPage(), 0);
    swipe(book, 0.5f);
    EXPECT_EQ(restingPage(book), 0) << "no page before the first";
}

TEST_F(MonsterCardLayerTest, CardsShowTheirCopiesAndStars) {
    ASSERT_NE(start(), nullptr);
    vg::Array* table = play_->engine->getMonsterCardInfo();
    // The counts go into the model before the book is opened, because the cells take them from
    // there when they are built.
    setNumber(dictAt(table, 1), "cardNumber", 2);
    setNumber(dictAt(table, 2), "cardNumber", 16);
    MonsterCardLayer* book = openBook();
    ASSERT_NE(book, nullptr);
    vg::TableViewCell* page = book->getList()->cellAtIndex(0);
    ASSERT_NE(page, nullptr);
    const auto& pictures = page->getChildren();
    ASSERT_GE(pictures.size(), 3u);
    // The first card was given no copies: it shows the default picture and has no count text.
    EXPECT_EQ(dynamic_cast<vg::Sprite*>(pictures[0].get())->getShownName(), "defaultCard.png");
    EXPECT_TRUE(texts(pictures[0].get()).empty());
    EXPECT_EQ(texts(pictures[1].get()), std::vector<std::string>{"2/15"});
    // The text stops at 15, the number needed for the fifth star, though the model holds 16.
    EXPECT_EQ(texts(pictures[2].get()), std::vector<std::string>{"15/15"});
    // A star is a sprite child of the picture, and a lit one has a child of its own; an unlit star
    // has none and is not counted.
    auto lit = [](const vg::Node* picture) {
        int count = 0;
        for (const auto& star : picture->getChildren())
            if (dynamic_cast<const vg::Sprite*>(star.get()) && !star->getChildren().empty()) ++count;
        return count;
    };
    EXPECT_EQ(lit(pictures[1].get()), 1);
    EXPECT_EQ(lit(pictures[2].get()), 5);
}

TEST_F(MonsterCardLayerTest, CopiesOutOfRangeShowWithinTheirRangeAndAreLoggedOnce) {
    ASSERT_NE(start(), nullptr);
    std::vector<std::string> logged;
    // Other code may log while the book opens, so only lines that name this class are kept.
    vg::Log::setSink([&](const std::string& line) {
        if (line.find("MonsterCardLayer") != std::string::npos) logged.push_back(line);
    });
    vg::Array* table = play_->engine->getMonsterCardInfo();
    setNumber(dictAt(table, 0), "cardNumber", -3);
    setNumber(dictAt(table, 1), "cardNumber", 99);
    // Entry 9 is the second card of the second page, out of sight until the swipe below.
    setNumber(dictAt(table, 9), "cardNumber", 1000);
    MonsterCardLayer* book = openBook();
    ASSERT_NE(book, nullptr);
    const auto& pictures = book->getList()->cellAtIndex(0)->getChildren();
    ASSERT_GE(pictures.size(), 2u);
    EXPECT_EQ(dynamic_cast<vg::Sprite*>(pictures[0].get())->getShownName(), "defaultCard.png");
    EXPECT_EQ(texts(pictures[1].get()), std::vector<std::string>{"15/15"});
    swipe(book, -0.2f);
    EXPECT_EQ(restingPage(book), 1);
    vg::Log::setSink({});
    // Three counts are out of range, -3, 99 and 1000, and two of them show on the first page, yet
    // there is one line in all, even after the second page came up.
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(MonsterCardLayerTest, TheHelpOpensOnTheFirstOpeningOnly) {
    ASSERT_NE(start(), nullptr);
    // Undoes what SetUp stored, so the next opening is a first one.
    explained(false);
    ASSERT_NE(openBook(), nullptr);
    EXPECT_NE(openOfKind(PopupKind::CardHelp), nullptr);
    EXPECT_TRUE(vg::UserDefault::getInstance().getBoolForKey(MonsterCardLayer::kExplainedKey, false));
    // Both are closed before the book opens again, or the help still open from the first time
    // would be found by the next check.
    openOfKind(PopupKind::CardHelp)->close();
    openOfKind(PopupKind::CardBook)->close();
    MonsterCardLayer* again = openBook();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(openOfKind(PopupKind::CardHelp), nullptr);
    press(again, MonsterCardLayer::kHelpTag);
    EXPECT_NE(openOfKind(PopupKind::CardHelp), nullptr) << "the help button opens it";
}

}  // namespace
