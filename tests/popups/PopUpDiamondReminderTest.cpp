// The diamond reminder at the zone milestones, on the real scene.
#include <gtest/gtest.h>

#include "panels/PopupFixture.h"
#include "panels/kit/SheetLease.h"
#include "platform/system/UserDefault.h"
#include "popups/PopUpDiamondReminder.h"

namespace {

// Checks when the scene opens the diamond reminder and what it says. checkDiamondReminderLayer
// decides from the highest zone, the next zone and the zone recorded in user defaults, while
// openReminderDiamondLayer opens a reminder for the zone it is given. The record outlasts a single
// call, so the first test writes it before each case.
class PopUpDiamondReminderTest : public PopupFixture {
protected:
    PopUpDiamondReminder* shown() const {
        return dynamic_cast<PopUpDiamondReminder*>(openOfKind(PopupKind::DiamondReminder));
    }
};

TEST_F(PopUpDiamondReminderTest, ShownAtItsZonesWithTheirTextsOnceInARow) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        int highest, next, stored;
        bool shown;
        const char* key;
    };
    // The stored number is the zone of the last reminder. For 35 and 36 a stored 0 or 71 lets it
    // open and a stored 36 stops it, so only the same zone twice in a row is held back.
    const Case cases[] = {
        {35, 36, 0, true, "PopupLayer_cpp_9"},   {70, 71, 36, true, "PopupLayer_cpp_10"},
        {101, 102, 71, true, "PopupLayer_cpp_11"}, {35, 36, 36, false, nullptr},  // shown last: not again
        {35, 36, 71, true, "PopupLayer_cpp_9"},   {35, 37, 0, false, nullptr},     // next must be highest + 1
        {48, 49, 0, false, nullptr},              {98, 99, 0, false, nullptr},
        {148, 149, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        vg::UserDefault::getInstance().setIntegerForKey("RecordHighestZone", c.stored);
        play_->checkDiamondReminderLayer(c.highest, c.next);
        PopUpDiamondReminder* popup = shown();
        ASSERT_EQ(popup != nullptr, c.shown) << c.highest << " " << c.next;
        if (!popup) continue;
        EXPECT_EQ(popup->getZone(), c.highest + 1);
        EXPECT_TRUE(shows(popup->getRoot(), text(c.key)));
        // Showing the reminder records its zone, which is what stops the repeat: after 35 and 36
        // the record reads 36.
        EXPECT_EQ(vg::UserDefault::getInstance().getIntegerForKey("RecordHighestZone", 0), c.highest + 1);
        EXPECT_TRUE(touchEnabled()) << "it holds no scene state";
        press(popup, PopUpDiamondReminder::kCloseTag);
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(PopUpDiamondReminderTest, TheSecondModeNamesTheZoneAndANewOneReplacesTheOld) {
    ASSERT_NE(start(), nullptr);
    play_->openReminderDiamondLayer(80);
    PopUpDiamondReminder* first = shown();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shows(first->getRoot(), PopUpDiamondReminder::reminderText(80, 2)));
    EXPECT_NE(PopUpDiamondReminder::reminderText(80, 2).find("80"), std::string::npos);
    // The open reminder holds a lease on this sheet; other holders may add to the count, so only a
    // lower bound is checked.
    EXPECT_GE(SheetLease::count("wechat.plist"), 1);
    play_->openReminderDiamondLayer(90);
    // A single entry proves that the reminder for zone 90 took the place of the one for 80 and was
    // not stacked on it. The old pointer must not be used from here on.
    EXPECT_EQ(play_->popups().openPopups(), std::vector<PopupKind>{PopupKind::DiamondReminder});
    EXPECT_EQ(shown()->getZone(), 90);
    EXPECT_EQ(PopUpDiamondReminder::reminderText(50, 1), "");
}

}  // namespace
