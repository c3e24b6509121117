/*
 * Checks how text fields take typed input, mask and measure it, and share the one on-screen
 * keyboard. The headless driver types chunks of text and presses keys; the attached field asks its
 * delegate, Page, about each piece and then takes or refuses it. Page logs these questions
 * together with the keyboard notices, so a test can check their order as well as the resulting
 * text. A field must be attached before typed text reaches it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/KeyListener.h"
#include "platform/scene/Scene.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"

namespace {

using vg::TextField;

// The login page's rules: passwords refuse multi-byte text, every field
// refuses pieces over 12 bytes; it records what it was asked.
struct Page : vg::TextFieldDelegate, vg::IMEDelegate {
    // Both fields share one Page, so this holds the calls for both in the order they came.
    std::vector<std::string> log;
    bool refuseLineFeed = false;
    bool refuseDelete = false;
    bool refuseAttach = false;

    // In the text field callbacks true means refuse, not accept.
    bool onTextFieldAttachWithIME(TextField*) override { return refuseAttach; }
    bool onTextFieldInsertText(TextField* field, const std::string& text) override {
        log.push_back("insert " + text);
        // Decided before the other rules, so a line feed depends on the flag alone.
        if (text == "\n") return refuseLineFeed;
        bool multiByte = false;
        // In UTF-8 every byte of a multi-byte character is 0x80 or more. The loop variable is
        // unsigned because a signed char would be negative there and never pass the test.
        for (unsigned char c : text) multiByte = multiByte || c >= 0x80;
        if (field->isSecureTextEntry() && multiByte) return true;
        // Counts bytes, not characters, and only those of this piece, not of the whole field.
        return text.size() > 12;
    }
    bool onTextFieldDeleteBackward(TextField*, const std::string& removed) override {
        log.push_back("delete " + removed);
        return refuseDelete;
    }
    void keyboardWillShow(vg::IMEKeyboardNotificationInfo& info) override {
        log.push_back("will-show");
        EXPECT_GT(info.end.size.height, 0);
    }
    void keyboardWillHide(vg::IMEKeyboardNotificationInfo&) override { log.push_back("will-hide"); }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = vg::RefPtr<vg::Scene>(vg::Scene::create());
        vg::Director::getInstance().runWithScene(scene.get());
        account = vg::RefPtr<TextField>(TextField::create("", "W12_0.ttc", 24));
        password = vg::RefPtr<TextField>(TextField::create("", "W12_0.ttc", 24));
        password->setSecureTextEntry(true);
        for (auto* field : {account.get(), password.get()}) {
            field->setDelegate(&page);
            scene->addChild(field);
        }
    }
    // Declared first, so it is built before SetUp creates the scene and outlives the references
    // held below.
    vg::HeadlessDriver driver;
    vg::RefPtr<vg::Scene> scene;
    Page page;
    vg::RefPtr<TextField> account, password;
};

TEST_F(TextFieldTest, ChunksAreTakenOrRefusedByTheDelegate) {
    struct Case { bool secure; std::string chunk; std::string text; };
    // A refused chunk is dropped whole, not cut to the 12 bytes allowed. In the last case 0xC3
    // opens a two-byte character but "(" cannot continue it, so the lone byte becomes U+FFFD (EF
    // BF BD) and "(" is kept.
    const Case cases[] = {
        {false, "abc", "abc"},
        {false, "汉字", "汉字"},
        {false, "thirteen_byte", ""},        // 13 bytes at once: refused
        {true, "pw12", "pw12"},
        {true, "密码", ""},                   // multi-byte into a password
        {false, "\xC3(", "\xEF\xBF\xBD("},  // a malformed byte is replaced, never kept
    };
    for (const auto& c : cases) {
        TextField* field = c.secure ? password.get() : account.get();
        field->setString("");
        ASSERT_TRUE(field->attachWithIME());
        driver.typeText(c.chunk);
        EXPECT_EQ(field->getString(), c.text) << c.chunk;
        field->detachWithIME();
    }
    // The same text typed a character at a time is taken.
    account->setString("");
    account->attachWithIME();
    // Each chunk is now one byte, so the 12-byte limit never applies and all 13 characters arrive.
    for (char c : std::string("thirteen_byte")) driver.typeText(std::string(1, c));
    EXPECT_EQ(account->getString(), "thirteen_byte");
}

TEST_F(TextFieldTest, ALineFeedIsItsOwnChunkAndClosesTheKeyboard) {
    account->attachWithIME();
    EXPECT_TRUE(vg::Director::getInstance().getEventDispatcher().isTextInputActive());
    page.log.clear();
    driver.typeText("ab\ncd");
    // The driver's text is split at the line feed. Accepting that piece closes the keyboard, so
    // "cd" finds no field and the delegate is not even asked about it.
    EXPECT_EQ(page.log, (std::vector<std::string>{"insert ab", "insert \n", "will-hide"}));
    EXPECT_EQ(account->getString(), "ab");
    EXPECT_FALSE(account->isAttachedWithIME());
    EXPECT_FALSE(vg::Director::getInstance().getEventDispatcher().isTextInputActive());
    driver.typeText("lost");
    EXPECT_EQ(account->getString(), "ab") << "no keyboard, no text";

    page.refuseLineFeed = true;
    account->attachWithIME();
    driver.typeText("\n");
    EXPECT_TRUE(account->isAttachedWithIME()) << "a refused line feed keeps the keyboard";
    EXPECT_EQ(account->getString(), "ab");
}

TEST_F(TextFieldTest, BackspaceDeletesWholeCharactersUnlessRefusedAndNeverReachesKeyListeners) {
    int backKeys = 0;
    auto* keys = vg::KeyListener::create();
    // Counts releases only, so the presses sent without a release below cannot change it.
    keys->onKeyReleased = [&](vg::KeyCode key, vg::Event*) { backKeys += key == vg::KeyCode::Backspace; };
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene.get());

    account->setString("a汉");
    account->attachWithIME();
    page.log.clear();
    driver.keyPressed(vg::KeyCode::Backspace);
    driver.keyReleased(vg::KeyCode::Backspace);
    EXPECT_EQ(account->getString(), "a");
    // The character takes three bytes in UTF-8, yet one Backspace removes it whole and the
    // delegate sees it complete.
    EXPECT_EQ(page.log, std::vector<std::string>{"delete 汉"});
    page.refuseDelete = true;
    driver.keyPressed(vg::KeyCode::Backspace);
    EXPECT_EQ(account->getString(), "a");
    page.refuseDelete = false;
    driver.keyPressed(vg::KeyCode::Backspace);
    driver.keyPressed(vg::KeyCode::Backspace);  // empty: nothing to ask
    EXPECT_EQ(account->getString(), "");
    // Three questions for four presses: the character, then "a" refused, then "a" allowed. The
    // press on the empty field asks nothing.
    EXPECT_EQ(page.log.size(), 3u);
    EXPECT_EQ(backKeys, 0);

    account->detachWithIME();
    driver.keyReleased(vg::KeyCode::Backspace);
    // This release comes after the field has let go of the keyboard, so it goes to the listener.
    EXPECT_EQ(backKeys, 1) << "without a keyboard Backspace is a key again";
}

TEST_F(TextFieldTest, MaskedTextPlaceholderAndMeasuredWidth) {
    auto placeholder = vg::RefPtr<TextField>(TextField::create("name", "arial.ttf", 20));
    placeholder->setPlaceHolderColor(vg::Color4B(200, 200, 200, 255));
    placeholder->setTextColor(vg::Color4B(0, 0, 0, 255));
    EXPECT_EQ(placeholder->getDisplayedString(), "name");
    // The qualified call reads the colour the label currently draws with: the placeholder's while
    // the field is empty, the text colour once it has content.
    EXPECT_EQ(placeholder->Label::getTextColor(), vg::Color4B(200, 200, 200, 255));
    EXPECT_EQ(placeholder->getString(), "");
    placeholder->setString("ab");
    EXPECT_EQ(placeholder->getDisplayedString(), "ab");
    EXPECT_EQ(placeholder->Label::getTextColor(), vg::Color4B(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(placeholder->getContentSize().width, 20) << "two ASCII characters at 0.5 x 20";

    // Setting the text from code bypasses the delegate, so a password takes a multi-byte character
    // here that Page would refuse if it were typed.
    password->setString("pw汉");
    EXPECT_EQ(password->getString(), "pw汉");
    // One dot (E2 97 8F) for each character, not each byte: the text has five bytes but three
    // characters.
    EXPECT_EQ(password->getDisplayedString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_EQ(password->getCharCount(), 3u);
    EXPECT_FLOAT_EQ(password->getContentSize().width, 72) << "three dots at 1.0 x 24";
}

TEST_F(TextFieldTest, KeyboardNoticesReachEveryDelegateAndAttachMayBeRefused) {
    page.log.clear();
    ASSERT_TRUE(account->attachWithIME());
    EXPECT_EQ(page.log, std::vector<std::string>{"will-show"});
    ASSERT_TRUE(password->attachWithIME()) << "moving to another field keeps the keyboard up";
    // The log still holds just the first will-show: switching fields sends neither a hide nor a
    // second show.
    EXPECT_EQ(page.log.size(), 1u);
    EXPECT_TRUE(password->isAttachedWithIME());
    EXPECT_FALSE(account->isAttachedWithIME());
    driver.typeText("x");
    EXPECT_EQ(password->getString(), "x");
    EXPECT_EQ(account->getString(), "");
    password->detachWithIME();
    EXPECT_EQ(page.log.back(), "will-hide");

    page.refuseAttach = true;
    EXPECT_FALSE(account->attachWithIME());
    EXPECT_EQ(vg::IMEDispatcher::getInstance().getAttachedDelegate(), nullptr);

    // A field that leaves the scene gives the keyboard back.
    page.refuseAttach = false;
    account->attachWithIME();
    // The fixture still holds a reference, so the field lives on; leaving the scene is enough to
    // detach it.
    account->removeFromParent();
    EXPECT_EQ(vg::IMEDispatcher::getInstance().getAttachedDelegate(), nullptr);
    EXPECT_FALSE(vg::Director::getInstance().getEventDispatcher().isTextInputActive());
}

}  // namespace
