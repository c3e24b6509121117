/*
 * Opens popups built on the shared frame in a battle scene and checks what they change there while
 * open and what is left once they close. A bare probe popup goes through the frame variants, and
 * the alert and the confirm dialog are then driven by their buttons and read by their labels. The
 * scene's hitsThisSecond tells whether a swipe got past a popup: it is set to 0 beforehand, so a
 * later value comes from the swipe alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/PopupFixture.h"
#include "panels/kit/AlertLayer.h"
#include "panels/kit/ConfirmDialog.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Sprite.h"

namespace {

using Variant = PopupFrame::Variant;

// The bare frame of a variant, counting the touches that reach it.
class ProbePopup : public PopupFrame {
public:
    static ProbePopup* open(GamePlay* scene, Variant variant) {
        // adopt takes over the reference that new starts with. It ends when this method returns,
        // so the raw pointer handed back is good while the open popup is held elsewhere; a test
        // that reads the popup after closing it needs a RefPtr of its own.
        vg::RefPtr<ProbePopup> popup = vg::RefPtr<ProbePopup>::adopt(new ProbePopup());
        Style style;
        style.variant = variant;
        style.kind = PopupKind::Info;
        popup->openFrame(scene, style);
        return popup.get();
    }
    // Grows when a touch gets to the popup itself, which tells a touch the popup took from one
    // that was lost on the way.
    int touches = 0;

private:
    void touchBegan(vg::Vec2) override { ++touches; }
};

// One row of the variant table: what the scene must look like while a popup of that variant is
// open. closesGate means the scene's touch listener is off, setsPopupOpen that its popupOpen flag
// is on.
struct VariantCase {
    const char* name;
    Variant variant;
    bool closesGate;
    bool setsPopupOpen;
    int dimmerAlpha;
};

class PopupVariantTest : public PopupFixture, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(PopupVariantTest, OpeningHoldsItsSceneStateAndClosingLeavesNothing) {
    ASSERT_NE(start(), nullptr);
    const VariantCase& c = GetParam();
    // Taken before opening: the open popup must add exactly one child to the scene, and closing
    // must bring the count back to this.
    const std::size_t children = play_->getChildrenCount();
    ProbePopup* popup = ProbePopup::open(play_, c.variant);
    EXPECT_EQ(touchEnabled(), !c.closesGate);
    EXPECT_EQ(play_->popupOpen, c.setsPopupOpen);
    EXPECT_EQ(popup->getDimmer()->getOpacity(), c.dimmerAlpha);
    vg::Node* root = popup->getRoot();
    EXPECT_EQ(root->getParent(), play_);
    EXPECT_EQ(root->getLocalZOrder(), 10);
    EXPECT_EQ(play_->getChildrenCount(), children + 1);
    EXPECT_EQ(PopupFrame::openOn(play_), std::vector<PopupFrame*>{popup});

    // A swipe on the monster ends at the popup.
    play_->hitsThisSecond = 0;
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_EQ(play_->hitsThisSecond, 0);
    EXPECT_GT(popup->touches, 0);

    popup->close();
    // The nodes of a closed popup may stay to the end of the frame, so one frame runs before the
    // children are counted.
    driver_.step();
    EXPECT_TRUE(touchEnabled());
    EXPECT_FALSE(play_->popupOpen);
    EXPECT_EQ(play_->getChildrenCount(), children);
    EXPECT_TRUE(PopupFrame::openOn(play_).empty());
    driver_.swipe(inBox(500), inBox(800), 6);
    // The counter is still 0 from before the first swipe, so 1 is this swipe alone, counted as a
    // single hit.
    EXPECT_EQ(play_->hitsThisSecond, 1) << "the swipe reaches the monster again";
}

// Closed, its nodes may stay a while (to the end of the frame, or while
// someone still holds a popup removed by destruction): they take no touch.
TEST_P(PopupVariantTest, AClosedPopupWhoseNodesStayTakesNoTouch) {
    ASSERT_NE(start(), nullptr);
    // Held past the close on purpose: for the variant removed by destruction this reference is
    // what keeps the nodes in place during the swipe.
    vg::RefPtr<ProbePopup> popup(ProbePopup::open(play_, GetParam().variant));
    popup->close();
    // Read now: an attached popup's nodes go at the end of this frame.
    EXPECT_FALSE(popup->getMenu()->isEnabled());
    play_->hitsThisSecond = 0;
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_EQ(play_->hitsThisSecond, 1);
    EXPECT_EQ(popup->touches, 0);
}

// Gate is the one variant that turns the listener off, SecondLevel and Transparent are the two
// that set popupOpen, and Transparent alone has a dimmer of opacity 0. A new variant needs a row
// here to run through both tests.
INSTANTIATE_TEST_SUITE_P(
    Variants, PopupVariantTest,
    ::testing::Values(VariantCase{"Standard", Variant::Standard, false, false, 170},
                      VariantCase{"SecondLevel", Variant::SecondLevel, false, true, 170},
                      VariantCase{"Transparent", Variant::Transparent, false, true, 0},
                      VariantCase{"Gate", Variant::Gate, true, false, 170},
                      VariantCase{"OwnFlag", Variant::OwnFlag, false, false, 170},
                      VariantCase{"RemovedByDestruction", Variant::RemovedByDestruction, false, false, 170},
                      VariantCase{"SelfAdding", Variant::SelfAdding, false, false, 170}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

TEST_F(PopupFixture, TwoGatePopupsKeepTheSceneBlockedUntilBothClose) {
    ASSERT_NE(start(), nullptr);
    ProbePopup* first = ProbePopup::open(play_, Variant::Gate);
    ProbePopup* second = ProbePopup::open(play_, Variant::Gate);
    first->close();
    // The second popup still holds the gate. A close that simply turned the listener back on would
    // fail here, with one popup still open.
    EXPECT_FALSE(touchEnabled());
    play_->hitsThisSecond = 0;
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_EQ(play_->hitsThisSecond, 0);
    second->close();
    EXPECT_TRUE(touchEnabled());
}

TEST_F(PopupFixture, TheAlertShowsTheScenesTextAndAnEmptyOneGivesAnEmptyBoard) {
    ASSERT_NE(start(), nullptr);
    AlertLayer* alert = AlertLayer::show(play_, "The bridge is out.");
    EXPECT_EQ(std::string(play_->alertLayerText->getCString()), "The bridge is out.");
    EXPECT_EQ(texts(alert->getBackground()), std::vector<std::string>{"The bridge is out."});
    EXPECT_FALSE(touchEnabled());
    press(alert, alert->closeButtonTag());
    EXPECT_TRUE(touchEnabled());
    EXPECT_TRUE(PopupFrame::openOn(play_).empty());

    // A null text and an empty one must look the same: one label with an empty string, not a
    // missing label.
    for (bool noText : {false, true}) {
        // Built step by step because show puts its own text into the scene; here the layer has to
        // read the one set on the next line.
        vg::RefPtr<AlertLayer> empty = AlertLayer::create();
        play_->alertLayerText = noText ? nullptr : vg::String::create("");
        empty->initWithSuperScene(play_);
        EXPECT_EQ(texts(empty->getBackground()), std::vector<std::string>{""}) << noText;
        empty->close();
    }
}

// One button press: the tag pressed, whether confirm was blocked first, how often the callback
// must run and whether the dialog must still be there.
struct ConfirmCase {
    const char* name;
    int tag;
    bool blocked;
    int confirms;
    bool stillOpen;
};

class ConfirmDialogTest : public PopupFixture, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmDialogTest, OnlyAnUnblockedConfirmActsAndEveryOtherButtonCloses) {
    ASSERT_NE(start(), nullptr);
    const ConfirmCase& c = GetParam();
    int confirms = 0;
    ConfirmDialog::Options options;
    options.message = "Really?";
    options.confirmCaption = "Yes";
    options.cancelCaption = "No";
    options.confirmed = [&confirms] { ++confirms; };
    ConfirmDialog* dialog = ConfirmDialog::open(PopupHost::of(play_), options);
    EXPECT_EQ(dialog->getMessage()->getString(), "Really?");
    EXPECT_TRUE(shows(dialog->getConfirmButton(), "Yes"));
    EXPECT_TRUE(shows(dialog->button(ConfirmDialog::kCancelTag), "No"));
    if (c.blocked) {
        // Blocking both disables the button and darkens it to 90, 90, 90; cancel keeps working, as
        // the BlockedCancel row shows.
        dialog->blockConfirm();
        EXPECT_FALSE(dialog->getConfirmButton()->isEnabled());
        EXPECT_EQ(dialog->getConfirmButton()->getColor(), vg::Color3B(90, 90, 90));
    }
    press(dialog, c.tag);
    // The press may have closed and freed the dialog, so from here on only the local counter and
    // the scene's list are read.
    EXPECT_EQ(confirms, c.confirms);
    EXPECT_EQ(PopupFrame::openOn(play_).size(), c.stillOpen ? 1u : 0u);
}

// BlockedConfirm is the row that stays open: its tap meets a disabled button, so it neither runs
// the callback nor closes the dialog.
INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmDialogTest,
                         ::testing::Values(ConfirmCase{"Confirm", ConfirmDialog::kConfirmTag, false, 1, false},
                                           ConfirmCase{"Cancel", ConfirmDialog::kCancelTag, false, 0, false},
                                           ConfirmCase{"Close", ConfirmDialog::kCloseTag, false, 0, false},
                                           ConfirmCase{"BlockedConfirm", ConfirmDialog::kConfirmTag, true, 0, true},
                                           ConfirmCase{"BlockedCancel", ConfirmDialog::kCancelTag, true, 0, false}),
                         [](const ::testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

}  // namespace
