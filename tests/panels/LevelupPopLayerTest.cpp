// The hero level-up popup's layout: the buy buttons' captions over their
// pictures, the texts inside the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/LevelupPopLayer.h"
#include "panels/PopupFixture.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Sprite.h"

namespace {

// Compares positions in a dump of the drawn scene, not in the node tree, so a caption hidden
// behind its button's picture is caught even though the node exists.
class LevelupPopLayerTest : public PopupFixture {
protected:
    // The draw-order index of the node in the dump; -1 when it is not drawn.
    static int drawIndex(const vg::SceneDump& dump, const vg::Node* node) {
        // A later record is drawn over an earlier one, so comparing two indices tells which node
        // is on top.
        const auto& records = dump.records();
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].node == node) return static_cast<int>(i);
        }
        return -1;
    }
    static bool inside(const vg::Rect& inner, const vg::Rect& outer) {
        // Half a unit of slack on each side absorbs rounding in the world rectangles; an edge at
        // 100.4 still counts as inside a limit of 100.
        const float slack = 0.5f;
        return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
               inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
    }
};

TEST_F(LevelupPopLayerTest, CaptionsShowOverTheirButtonsAndTheDescriptionWrapsInsideTheBoard) {
    ASSERT_NE(start(), nullptr);
    play_->infoPopupIndex = 1;  // the clicking hero, whose description is the longest
    // The poor case has to come first: the gold added for the second pass stays in the same game.
    for (bool affordable : {false, true}) {
        SCOPED_TRACE(affordable ? "gold for every button" : "no gold");
        if (affordable) play_->UpdateTotalGold(bigNumbers::big(1e12));
        LevelupPopLayer* pop = LevelupPopLayer::open(play_, nullptr);
        ASSERT_NE(pop, nullptr);
        // One frame has to run before the dump, so that it holds the popup just opened.
        driver_.step();
        const vg::SceneDump dump = driver_.dump();
        const vg::NodeRecord* board = nullptr;
        for (const auto& r : dump.records()) {
            if (r.node == pop->getBackground()) board = &r;
        }
        ASSERT_NE(board, nullptr);

        for (int tag = 0; tag < 3; ++tag) {
            vg::MenuItemImage* button = pop->getBuyButton(tag);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), affordable) << tag;
            // A button has several sprite children; the visible one drawn last is the picture a
            // caption could be hidden by. It stays -1 when none is drawn, which the assertion
            // after the loop stops on before the index is used.
            int picture = -1;
            for (const auto& child : button->getChildren()) {
                if (dynamic_cast<vg::Sprite*>(child.get()) && child->isVisible()) {
                    picture = std::max(picture, drawIndex(dump, child.get()));
                }
            }
            ASSERT_GE(picture, 0) << tag;
            const vg::Rect buttonRect = dump.records()[static_cast<std::size_t>(picture)].worldRect;
            for (int captionTag : {1001, 1002}) {
                const vg::Node* caption = button->getChildByTag(captionTag);
                ASSERT_NE(caption, nullptr) << tag << " " << captionTag;
                const int at = drawIndex(dump, caption);
                EXPECT_GT(at, picture) << "caption " << captionTag << " of button " << tag << " drawn under its picture";
                // EXPECT_GT lets the test go on after a failure, so an undrawn caption arrives
                // here as -1 and must not index the records.
                if (at >= 0) {
                    EXPECT_TRUE(inside(dump.records()[static_cast<std::size_t>(at)].worldRect, buttonRect));
                }
            }
        }

        // Entry 0 of the hero table belongs to infoPopupIndex 1. The text is read from the model,
        // so the check holds for whatever wording is loaded.
        const std::string description =
            recordAccess::textOf(recordAccess::dictAt(play_->heroInfos.get(), 0), "description");
        ASSERT_FALSE(description.empty());
        const vg::NodeRecord* shown = dump.findByText(description);
        ASSERT_NE(shown, nullptr) << dump.toText();
        EXPECT_TRUE(inside(shown->worldRect, board->worldRect))
            << "description (" << shown->worldRect.getMinX() << ", " << shown->worldRect.getMaxX()
            << ") outside the board (" << board->worldRect.getMinX() << ", " << board->worldRect.getMaxX() << ")";
        // The limit is one and a half times a size of 26, so 39 at a uiScale of 1: a single line
        // stays below it and two lines pass it.
        EXPECT_GT(shown->worldRect.size.height, 1.5f * 26 * play_->uiScale) << "on one line";
        // The popup is closed and a frame run, so the next pass does not find this one's nodes in
        // its dump.
        pop->close();
        driver_.step();
    }
}

}  // namespace
