/*
 * Types into a TextEntry the way a keyboard does, through the IME dispatcher, and checks the text,
 * the caret, the callbacks and the shift of the popup around it. Each test adds entries through
 * one helper that ties their callbacks to shared counters, then opens an entry, sends chunks and
 * reads the results. An entry has to be open before anything is typed, because the dispatcher
 * sends input to the field that holds the keyboard. The shift takes time, so its checks first move
 * the driver's clock past it.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/KitFixture.h"
#include "panels/kit/TextEntry.h"
#include "platform/scene/Label.h"
#include "platform/scene/Node.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"

namespace {

// One character of three UTF-8 bytes, so limits in bytes and limits in characters treat it
// differently.
const std::string kHan = "\xe5\x90\x8d";

// gtest makes a new fixture object for each test, so the counters start at zero and the list of
// changes starts empty.
class TextEntryTest : public KitFixture {
protected:
    // Without a parent the entry goes straight onto the layer. Entries added in the same test
    // share the counters, so these tell how often something happened and not to which entry.
    TextEntry* add(const TextLimit& limit, vg::Node* parent = nullptr) {
        TextEntry* entry = TextEntry::create(TextEntry::Style(), limit);
        entry->onLimitReached = [this] { ++limits_; };
        entry->onFiltered = [this] { ++filtered_; };
        entry->onChanged = [this](const std::string& text) { changes_.push_back(text); };
        (parent ? parent : layer_)->addChild(entry);
        return entry;
    }
    // What the keyboard sends to whichever field holds it.
    static void type(const std::string& chunk) { vg::IMEDispatcher::getInstance().dispatchInsertText(chunk); }
    static void backspace() { vg::IMEDispatcher::getInstance().dispatchDeleteBackward(); }
    static float caretX(const TextEntry* entry) { return entry->getCaret()->getPositionX(); }

    int limits_ = 0;
    int filtered_ = 0;
    // Gets the text after each change that was accepted; a refused chunk adds nothing here.
    std::vector<std::string> changes_;
};

TEST_F(TextEntryTest, TypingPassesTheLimitAndTheCaretFollowsTheText) {
    TextEntry* entry = add(TextLimit(12, TextLimit::Unit::Bytes, TextLimit::Overflow::Cut));
    EXPECT_FALSE(entry->getCaret()->isVisible());
    ASSERT_TRUE(entry->open());
    EXPECT_TRUE(entry->getCaret()->isVisible());
    EXPECT_FLOAT_EQ(caretX(entry), 0);

    type("ab");
    EXPECT_EQ(entry->getText(), "ab");
    // The caret stands one gap behind the text, except in an empty field, where it stands at 0
    // without the gap.
    EXPECT_FLOAT_EQ(caretX(entry), entry->getField()->getContentSize().width + TextEntry::Style().caretGap);
    type(kHan + kHan + kHan + kHan);  // 12 bytes on 2: three fit
    EXPECT_EQ(entry->getText(), "ab" + kHan + kHan + kHan);
    EXPECT_EQ(limits_, 1);
    // The field holds 2 + 3 * 3 = 11 bytes, so this one fills it to 12 exactly, which does not
    // count as reaching the limit.
    type("c");  // one byte left
    EXPECT_EQ(entry->getText(), "ab" + kHan + kHan + kHan + "c");
    EXPECT_EQ(limits_, 1);
    type("d");
    EXPECT_EQ(limits_, 2) << "a full field tells again";

    backspace();
    EXPECT_EQ(entry->getText(), "ab" + kHan + kHan + kHan) << "one whole character goes";
    EXPECT_FLOAT_EQ(caretX(entry), entry->getField()->getContentSize().width + TextEntry::Style().caretGap);
    // Five characters are left, "ab" and three of kHan, so five presses empty the field although
    // it holds 11 bytes.
    for (int i = 0; i < 5; ++i) backspace();
    EXPECT_EQ(entry->getText(), "");
    EXPECT_FLOAT_EQ(caretX(entry), 0) << "at the field's start when empty";
    EXPECT_EQ(changes_.back(), "");
    EXPECT_EQ(filtered_, 0);
}

TEST_F(TextEntryTest, RefusedChunksAndCharactersLeaveTheTextAsItWas) {
    TextLimit limit(10, TextLimit::Unit::Characters, TextLimit::Overflow::Refuse);
    limit.allowOnly([](char32_t c) { return c < 0x80; });
    TextEntry* entry = add(limit);
    entry->open();
    type("abcdefgh");
    // 8 + 3 characters would be 11 of 10. With Refuse the whole chunk is dropped, even though two
    // of its characters would fit.
    type("xyz");
    EXPECT_EQ(entry->getText(), "abcdefgh");
    EXPECT_EQ(limits_, 1);
    type(kHan);
    EXPECT_EQ(entry->getText(), "abcdefgh");
    EXPECT_EQ(filtered_, 1);
    // A refused character is reported as filtered and does not count as reaching the limit.
    EXPECT_EQ(limits_, 1);
    type("xy");
    EXPECT_EQ(entry->getText(), "abcdefghxy");
    // The two accepted chunks, "abcdefgh" and "xy", are the ones that reported a change.
    EXPECT_EQ(changes_.size(), 2u);
}

TEST_F(TextEntryTest, ALineFeedClosesTheKeyboardAndHidesTheCaret) {
    TextEntry* entry = add(TextLimit());
    entry->open();
    // The line feed acts as the return key: it closes the entry and does not become part of the
    // text.
    type("ok\n");
    EXPECT_EQ(entry->getText(), "ok");
    EXPECT_FALSE(entry->isOpen());
    EXPECT_FALSE(entry->getCaret()->isVisible());
}

TEST_F(TextEntryTest, MaskedEntryShowsDotsAndKeepsTheText) {
    TextEntry* entry = add(TextLimit(16, TextLimit::Unit::Characters));
    entry->setMasked(true);
    entry->open();
    type("pass");
    // Masking changes what the field displays and leaves getText with the real text.
    EXPECT_EQ(entry->getText(), "pass");
    EXPECT_NE(entry->getField()->getDisplayedString().find("\xE2\x97\x8F"), std::string::npos);
    EXPECT_EQ(entry->getField()->getDisplayedString().find("pass"), std::string::npos);
}

TEST_F(TextEntryTest, ThePopupMovesUpWhileTheKeyboardShowsAndBackWhenItHides) {
    const vg::Size visible = vg::Director::getInstance().getVisibleSize();
    vg::Node* panel = vg::Node::create();
    panel->setPosition(visible.width / 2, visible.height / 2);
    layer_->addChild(panel);
    TextEntry* first = add(TextLimit(), panel);
    TextEntry* second = add(TextLimit(), panel);
    first->shiftWithKeyboard(panel);
    second->shiftWithKeyboard(panel, 0.6f);
    const vg::Vec2 down(visible.width / 2, visible.height / 2);

    first->open();
    // The extra 0.05 seconds take the clock past the end of the move, so the final position is
    // read.
    driver_.advance(TextEntry::kShiftSeconds + 0.05);
    EXPECT_FLOAT_EQ(panel->getPositionX(), down.x);
    EXPECT_FLOAT_EQ(panel->getPositionY(), TextEntry::kKeyboardUp * visible.height);

    // Another field takes the keyboard straight away: it stays shown, the caret moves over.
    second->open();
    driver_.advance(TextEntry::kShiftSeconds + 0.05);
    // The panel stays at the first entry's height and does not go to the second one's 0.6, since
    // the keyboard was already up when the second took it.
    EXPECT_FLOAT_EQ(panel->getPositionY(), TextEntry::kKeyboardUp * visible.height);
    EXPECT_FALSE(first->getCaret()->isVisible());
    EXPECT_TRUE(second->getCaret()->isVisible());

    second->close();
    driver_.advance(TextEntry::kShiftSeconds + 0.05);
    EXPECT_FLOAT_EQ(panel->getPositionY(), down.y);

    // Each entry has its own target; a field outside the entries moves nothing.
    second->open();
    driver_.advance(TextEntry::kShiftSeconds + 0.05);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 0.6f * visible.height);
    second->close();
    vg::TextField* other = vg::TextField::create("", "W12_0.ttc", 24);
    layer_->addChild(other);
    other->attachWithIME();
    driver_.advance(TextEntry::kShiftSeconds + 0.05);
    EXPECT_FLOAT_EQ(panel->getPositionY(), down.y);
    // Gives the keyboard back, so no field still holds it when the test ends.
    other->detachWithIME();
}

}  // namespace
