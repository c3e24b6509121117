// The hero upgrade's info popup shows every line of its text: in the view
// at once when it fits, reachable by a drag of its scroll view when long.
#include <gtest/gtest.h>

#include <string>

#include "model/base/RecordAccess.h"
#include "panels/PopupLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/Array.h"
#include "platform/base/String.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;

namespace {

// Each case opens the popup through the game, from a record index looked up by id, and then
// compares boxes in world coordinates. Those coordinates let a label inside the scroll view be
// measured against the view itself.
class UpgradeInfoLayoutTest : public PopupFixture {
protected:
    // A plain scan that gives the index of the first record with this id, or -1. The caller
    // asserts on the -1 before the index is used to open the popup.
    int upgradeWithId(int id) const {
        vg::Array* table = play_->engine->upgradeTable.get();
        for (long i = 0; i < static_cast<long>(table->count()); ++i)
            if (intOf(dictAt(table, i), "id") == id) return static_cast<int>(i);
        return -1;
    }
    // Kind and index are set before openThrough is called, as the call itself names no upgrade. If
    // what opens is not a PopupLayer, the cast gives null.
    PopupLayer* openUpgrade(int index) {
        play_->infoPopupKind = PopupLayer::kUpgrade;
        play_->infoPopupIndex = index;
        return dynamic_cast<PopupLayer*>(openThrough(PopupKind::Info));
    }
    static bool inside(const vg::Rect& outer, const vg::Rect& inner) {
        // Half a unit of slack per edge absorbs rounding: an edge 0.4 outside still counts as
        // inside, one 0.6 outside does not.
        constexpr float kEdge = 0.5f;
        return inner.getMinX() >= outer.getMinX() - kEdge && inner.getMaxX() <= outer.getMaxX() + kEdge &&
               inner.getMinY() >= outer.getMinY() - kEdge && inner.getMaxY() <= outer.getMaxY() + kEdge;
    }
};

// Either makes no claim about the first view, but the drag checks still run when the text turns
// out not to fit.
enum class Fit { AtOnce, ByScrolling, Either };

TEST_F(UpgradeInfoLayoutTest, EveryLineShowsOrScrollsIntoTheView) {
    std::string longText;
    // The table below keeps a bare pointer into longText, so the string must stay unchanged while
    // the cases run.
    for (int i = 0; i < 12; ++i) longText += "A long description of what the upgrade does, sentence by sentence. ";
    const struct {
        const char* name;
        int id;
        const char* description;  // null: the data's
        Fit fit;
    } cases[] = {{"FirstUpgrade", 1, nullptr, Fit::AtOnce},
                 // Its six lines fit the window's type; the text metrics
                 // here may need the drag.
                 {"Ascension", 106, nullptr, Fit::Either},
                 {"LongDescription", 1, longText.c_str(), Fit::ByScrolling}};
    for (const auto& c : cases) {
        ASSERT_NE(start(), nullptr) << c.name;
        const int index = upgradeWithId(c.id);
        ASSERT_GE(index, 0) << c.name;
        if (c.description) setText(play_->engine->getUpgradeInfoByIndex(index), "description", c.description);
        // The reference keeps the popup alive, so isOpen() can still be asked if a drag closed it.
        vg::RefPtr<PopupLayer> popup(openUpgrade(index));
        ASSERT_NE(popup, nullptr) << c.name;
        vg::ScrollView* view = popup->getScrollView();
        vg::Label* name = popup->line("name");
        vg::Label* description = popup->line("description");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(description, nullptr);
        const vg::Rect shown = view->getViewRectInWorld();
        EXPECT_TRUE(inside(shown, name->getWorldBoundingBox())) << "the top shows first: " << c.name;
        if (popup->getBuyButton()) {
            EXPECT_FALSE(shown.intersectsRect(popup->getBuyButton()->getWorldBoundingBox())) << c.name;
        }
        const bool atOnce = inside(shown, description->getWorldBoundingBox());
        if (c.fit != Fit::Either) {
            EXPECT_EQ(atOnce, c.fit == Fit::AtOnce) << c.name;
        }
        if (!atOnce) {
            // A drag up, as a finger would, brings the end of the text in.
            const float height = shown.size.height;
            // For a view 200 high the finger goes from 20 to 180 above its bottom edge, staying
            // within the view.
            driver_.swipe(vg::Vec2(shown.getMidX(), shown.getMinY() + 0.1f * height),
                          vg::Vec2(shown.getMidX(), shown.getMaxY() - 0.1f * height), 12);
            // A text taller than the view is never wholly inside it, so the count of six ends the
            // loop then.
            for (int n = 0; n < 6 && !inside(shown, description->getWorldBoundingBox()); ++n) {
                driver_.swipe(vg::Vec2(shown.getMidX(), shown.getMinY() + 0.1f * height),
                              vg::Vec2(shown.getMidX(), shown.getMaxY() - 0.1f * height), 12);
            }
            advance(1);
            const vg::Rect end = description->getWorldBoundingBox();
            // The bottom edge alone is tested, because the top of a long text may have left the
            // view by now.
            EXPECT_GE(end.getMinY(), shown.getMinY() - 0.5f) << "its last line reached the view: " << c.name;
            EXPECT_TRUE(popup->isOpen()) << "the drag closed nothing";
        }
        popup->close();
        vg::Director::getInstance().clearScenes();
    }
}

}  // namespace
