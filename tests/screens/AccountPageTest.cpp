/*
 * Runs the login and register pages headless and checks what a player would see: alerts, field
 * contents, the form's position and its layout. Each test shows a page as the running scene,
 * enters text either straight into a field or through the keyboard dispatcher, and then searches a
 * dump of the scene for the resulting text or frame. Three parameterised suites cover the
 * registration rules, the character limit and the layout, while the single tests cover refused
 * characters, login result codes and the logout alert. Art paths and sheets have to be loaded
 * before a page is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/base/CurrentLanguage.h"
#include "platform/TempWritableDir.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/system/FileUtils.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"
#include "services/screens/GameApplication.h"
#include "services/screens/LoginPage.h"
#include "services/screens/RegisterPage.h"

namespace {

// Expected texts come from the same language table as the pages, so the tests name keys and not
// wording.
std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

// Gives each test the game's art paths, the language and the three sheets the forms draw from,
// with a headless driver to move time on.
class AccountPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search paths belong to the whole process, so they are kept here and put back in
        // TearDown for the tests that follow.
        saved_ = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        CurrentLanguage::getInstance()->setLanguageType();
        // Sheets are named without a folder and are found through the search paths, so this has to
        // come after setting them.
        for (const char* sheet : {"login.plist", "common_setting.plist", "progressbar.plist"}) {
            vg::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        }
    }
    void TearDown() override {
        // The page goes first, while the art paths it was built with still hold.
        vg::Director::getInstance().clearScenes();
        vg::FileUtils::getInstance().setSearchPaths(saved_);
    }
    template <class Page>
    Page* show(vg::Scene* scene) {
        // One step after running the scene makes it current and draws it once. The page is taken
        // to be the scene's first child; the cast gives null when that child is of another type.
        vg::Director::getInstance().runWithScene(scene);
        driver_.step();
        return dynamic_cast<Page*>(scene->getChildren().front().get());
    }
    bool shows(const std::string& part) const {
        // Each call takes a new dump, so the answer is for the scene at that moment and not for an
        // earlier frame.
        const vg::SceneDump dump = driver_.dump();
        return !dump.findAllWithText(part).empty();
    }
    // Types one chunk into the field as the keyboard would.
    void typeInto(AccountPage* page, int tag, const std::string& chunk) {
        vg::TextField* field = page->fieldWithTag(tag);
        // The dispatcher delivers text to the attached field, so without this the chunk would not
        // reach the field under test.
        field->attachWithIME();
        vg::IMEDispatcher::getInstance().dispatchInsertText(chunk);
    }

    // Declared before the driver, so the directory exists before the driver is made and is removed
    // after it is gone.
    TempWritableDir home_;
    vg::HeadlessDriver driver_;
    std::vector<std::string> saved_;
};

// Each row: the three entries of the register page and the alert it shows.
struct RegisterCase {
    const char* name;
    const char* account;
    const char* password;
    const char* again;
    // A language key, looked up when the test runs because the language is only set in SetUp.
    const char* alertKey;
};

class RegisterRules : public AccountPageTest, public ::testing::WithParamInterface<RegisterCase> {};

// The entries are set straight into the fields, past the keyboard checks, so only the rules run by
// the register button decide. A progress layer that is still null is the sign that no request was
// started.
TEST_P(RegisterRules, TheFirstFailingRuleIsShownAndNothingIsSent) {
    const RegisterCase& c = GetParam();
    RegisterPage* page = show<RegisterPage>(RegisterPage::scene());
    ASSERT_NE(page, nullptr);
    page->fieldWithTag(0)->setString(c.account);
    page->fieldWithTag(1)->setString(c.password);
    page->fieldWithTag(2)->setString(c.again);
    page->registerProcessCallback();
    EXPECT_TRUE(shows(text(c.alertKey)));
    EXPECT_EQ(page->getProgressLayer(), nullptr);
}

// The rows also fix the order of the rules. With account "me" and both passwords empty, two rules
// fail, and the alert has to be the password's (_5), not the repetition's (_6). "pass1" and
// "pass2" pass all the emptiness rules and fail on the comparison.
INSTANTIATE_TEST_SUITE_P(
    Entries, RegisterRules,
    ::testing::Values(RegisterCase{"EmptyAccount", "", "pass", "pass", "RegisterPage_cpp_4"},
                      RegisterCase{"EmptyPasswordAndRepetition", "me", "", "", "RegisterPage_cpp_5"},
                      RegisterCase{"EmptyRepetition", "me", "pass", "", "RegisterPage_cpp_6"},
                      RegisterCase{"OneCharacterDiffers", "me", "pass1", "pass2", "RegisterPage_cpp_7"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each row: a page and its fields. Both pages take the same number of
// characters in every field, so what is typed at registration logs in.
struct LimitCase {
    const char* name;
    // A function and not a scene, because the table is built before SetUp has loaded the sheets;
    // the test calls it once they are there.
    vg::Scene* (*scene)();
    std::vector<int> tags;
};

// Google Test finds this by the argument's type and prints the row's name in failures instead of
// the struct's raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FieldLimits : public AccountPageTest, public ::testing::WithParamInterface<LimitCase> {};

// Each field is filled in three ways: a chunk of exactly the limit, one chunk of 20 characters,
// and 20 chunks of one. All three have to leave the same first characters. The string is only
// useful while it is longer than kMaxChars.
TEST_P(FieldLimits, EveryFieldKeepsItsFirstCharactersUpToTheLimitAndSaysSo) {
    const LimitCase& c = GetParam();
    AccountPage* page = show<AccountPage>(c.scene());
    ASSERT_NE(page, nullptr);
    const std::string limitText = vg::formatText(text("AccountPage_cpp_1"), static_cast<int>(AccountPage::kMaxChars));
    const std::string typed = "abcdefghijklmnopqrst";  // 20 characters at once
    for (int tag : c.tags) {
        SCOPED_TRACE(tag);
        page->fieldWithTag(tag)->setString("");
        typeInto(page, tag, typed.substr(0, AccountPage::kMaxChars));
        EXPECT_EQ(page->fieldWithTag(tag)->getString(), typed.substr(0, AccountPage::kMaxChars));
        EXPECT_FALSE(shows(limitText)) << "exactly at the limit says nothing";
        page->fieldWithTag(tag)->setString("");
        typeInto(page, tag, typed);
        EXPECT_EQ(page->fieldWithTag(tag)->getString(), typed.substr(0, AccountPage::kMaxChars));
        EXPECT_TRUE(shows(limitText));
        // A second is enough for the message to go, which also shows that it needs no tap to
        // close.
        driver_.advance(1.0);
        EXPECT_FALSE(shows(limitText)) << "the message fades away";
        page->fieldWithTag(tag)->setString("");
        // Here the field is already full when the later characters arrive, so each of them is
        // turned away alone and the start of the text stays.
        for (char one : typed) typeInto(page, tag, std::string(1, one));
        EXPECT_EQ(page->fieldWithTag(tag)->getString(), typed.substr(0, AccountPage::kMaxChars));
        // The last round showed the message again. It has to be gone before the next field, whose
        // first check expects no message.
        driver_.advance(1.0);
    }
    EXPECT_EQ(page->openAlertCount(), 0u) << "the limit opens no alert";
}

// The tags are field numbers counted from 0: two fields at login, and a third at registration for
// the repeated password.
INSTANTIATE_TEST_SUITE_P(Pages, FieldLimits,
                         ::testing::Values(LimitCase{"Login", [] { return LoginPage::scene(false); }, {0, 1}},
                                           LimitCase{"Register", [] { return RegisterPage::scene(); }, {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountPageTest, RegisterFieldsTakeChineseOnlyInTheAccount) {
    RegisterPage* page = show<RegisterPage>(RegisterPage::scene());
    ASSERT_NE(page, nullptr);
    // One Chinese character, sent as its three UTF-8 bytes in a single chunk.
    typeInto(page, 0, "\xe5\x90\x8d");
    EXPECT_EQ(page->fieldWithTag(0)->getString(), "\xe5\x90\x8d");
    EXPECT_FALSE(shows(text("RegisterPage_cpp_13"))) << "Chinese is accepted in the account";
    for (int tag : {1, 2}) {
        // The chunk mixes two allowed letters with a Chinese character. It is refused as a whole:
        // the field stays empty and does not keep "ab".
        typeInto(page, tag, "ab\xe5\x90\x8d");
        EXPECT_EQ(page->fieldWithTag(tag)->getString(), "") << tag;
    }
    EXPECT_TRUE(shows(text("RegisterPage_cpp_13")));
    EXPECT_TRUE(page->fieldWithTag(1)->isSecureTextEntry());
    EXPECT_TRUE(page->fieldWithTag(2)->isSecureTextEntry());
}

TEST_F(AccountPageTest, TheFormAndTitleRiseWhileAFieldHoldsTheKeyboard) {
    LoginPage* page = show<LoginPage>(LoginPage::scene(false));
    ASSERT_NE(page, nullptr);
    // Looks the frame up anew each time, since the form moves between calls. A frame that is not
    // found gives -1, which fails the comparisons below instead of reading a null record.
    auto centreY = [&](const char* frame) {
        const vg::SceneDump dump = driver_.dump();
        const vg::NodeRecord* record = dump.findByFrame(frame);
        return record ? record->worldRect.getMidY() : -1.0f;
    };
    const float formDown = centreY("login_container.png");
    EXPECT_FLOAT_EQ(formDown, 320);
    // The field's position is in its parent's space and the tap needs world coordinates. The extra
    // 20 to the right stays well inside the touch box, which reaches from -60 to 232 around the
    // field's x.
    driver_.tap(page->fieldWithTag(1)->getParent()->convertToWorldSpace(page->fieldWithTag(1)->getPosition()) +
                vg::Vec2(20, 0));
    EXPECT_TRUE(page->fieldWithTag(1)->isAttachedWithIME());
    // Time for the move to end; a check straight after the tap would catch the form on its way.
    driver_.advance(0.4);
    // 0.78 of the height is 499.2, so the form's centre has risen by 179.2 from 320.
    EXPECT_FLOAT_EQ(centreY("login_container.png"), 0.78f * 640);
    // Closing the entry stands for the player leaving the field, and the form has to come back to
    // exactly where it started.
    page->entryWithTag(1)->close();
    driver_.advance(0.4);
    EXPECT_FLOAT_EQ(centreY("login_container.png"), formDown);
}

// Each row: a login result code and the alert the page shows.
TEST_F(AccountPageTest, LoginResultCodesShowTheirAlerts) {
    // Codes 4, 5 and 6 have alerts of their own, while 7 and 2 share one.
    const std::pair<int, const char*> cases[] = {{4, "RegisterPage_cpp_10"},
                                                 {5, "RegisterPage_cpp_11"},
                                                 {6, "RegisterPage_cpp_12"},
                                                 {7, "RegisterPage_cpp_9"},
                                                 {2, "RegisterPage_cpp_9"}};
    for (const auto& [code, key] : cases) {
        // A new page for each code: an alert left open would take the next message too, and the
        // touches would already be off before the code was handled.
        LoginPage* page = show<LoginPage>(LoginPage::scene(false));
        ASSERT_NE(page, nullptr);
        page->getLoginResult(code);
        EXPECT_TRUE(shows(text(key))) << code;
        EXPECT_FALSE(page->getTouchListener()->isEnabled()) << "the alert turns the page's touches off";
        vg::Director::getInstance().clearScenes();
    }
}

TEST_F(AccountPageTest, TheLoginPasswordFieldRefusesChinese) {
    LoginPage* page = show<LoginPage>(LoginPage::scene(false));
    ASSERT_NE(page, nullptr);
    typeInto(page, 0, "\xe5\x90\x8d");
    EXPECT_EQ(page->fieldWithTag(0)->getString(), "\xe5\x90\x8d");
    typeInto(page, 1, "\xe5\x90\x8d");
    EXPECT_EQ(page->fieldWithTag(1)->getString(), "");
    EXPECT_TRUE(shows(text("RegisterPage_cpp_13")));
}

TEST_F(AccountPageTest, RefusedCharactersOpenOneAlertAndNothingIsTypedBehindIt) {
    LoginPage* page = show<LoginPage>(LoginPage::scene(false));
    ASSERT_NE(page, nullptr);
    vg::TextField* field = page->fieldWithTag(1);
    field->attachWithIME();
    // The keyboard sends each character of "名字名" as its own chunk.
    for (const char* chunk : {"\xe5\x90\x8d", "\xe5\xad\x97", "\xe5\x90\x8d"}) {
        vg::IMEDispatcher::getInstance().dispatchInsertText(chunk);
    }
    driver_.step();
    // Three chunks were refused, yet one alert is open and its text is drawn once, so alerts do
    // not pile up on each other.
    EXPECT_EQ(page->openAlertCount(), 1u);
    EXPECT_EQ(driver_.dump().findAllWithText(text("RegisterPage_cpp_13")).size(), 1u);
    EXPECT_FALSE(field->isAttachedWithIME()) << "the alert takes the keyboard away";
    // No field is attached any more, so these allowed letters have nowhere to go and the field
    // stays empty.
    vg::IMEDispatcher::getInstance().dispatchInsertText("abc");
    EXPECT_EQ(field->getString(), "");
    // A later message while it is open shows in the same alert.
    page->getLoginResult(5);
    driver_.step();
    EXPECT_EQ(page->openAlertCount(), 1u);
    EXPECT_TRUE(shows(text("RegisterPage_cpp_11")));
}

TEST_F(AccountPageTest, TheLogoutAlertOpensOverANewLoginPage) {
    // The true argument asks for the logout alert; the other tests pass false to get a plain login
    // page.
    show<LoginPage>(LoginPage::scene(true));
    EXPECT_TRUE(shows(text("LoginPageScene_cpp_1")));
}

// Each row: a page and what its form shows. At 960 x 640 with the game's own
// pictures, labels end before their fields, and rows, buttons and the fields'
// touch boxes (292 x 80 from (-60, -40) of each field) keep apart.
struct FormCase {
    const char* name;
    vg::Scene* (*scene)();
    const char* rowFrame;
    // The order matters: entry i is compared with the field of tag i and the i-th row found in the
    // dump.
    std::vector<const char*> labelKeys;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FormLayout : public AccountPageTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormLayout, NothingOverlapsAt960x640) {
    const FormCase& c = GetParam();
    AccountPage* page = show<AccountPage>(c.scene());
    ASSERT_NE(page, nullptr);
    const vg::SceneDump dump = driver_.dump();
    // Filters by node kind as well as frame, so another kind of node drawn with the same picture
    // does not add to the count.
    auto named = [&](const char* kind, const std::string& frame) {
        std::vector<vg::Rect> rects;
        for (const vg::NodeRecord* r : dump.findAllByFrame(frame)) {
            if (r->kind == kind) rects.push_back(r->worldRect);
        }
        return rects;
    };
    const std::vector<vg::Rect> rows = named("vg::Sprite", c.rowFrame);
    const std::vector<vg::Rect> buttons = named("vg::MenuItemImage", "login_button_container.png");
    // Has to hold before the loop, which indexes rows by label number.
    ASSERT_EQ(rows.size(), c.labelKeys.size());
    ASSERT_EQ(buttons.size(), 2u);
    std::vector<vg::Rect> hitBoxes;
    for (std::size_t i = 0; i < c.labelKeys.size(); ++i) {
        SCOPED_TRACE(c.labelKeys[i]);
        const vg::NodeRecord* label = dump.findByText(text(c.labelKeys[i]));
        vg::TextField* field = page->fieldWithTag(static_cast<int>(i));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(field, nullptr);
        const vg::Vec2 at = field->getParent()->convertToWorldSpace(field->getPosition());
        EXPECT_LT(label->worldRect.getMaxX(), at.x) << "the label ends before its field";
        EXPECT_GE(label->worldRect.getMinX(), rows[i].getMinX());
        EXPECT_TRUE(rows[i].containsPoint(at)) << "the field starts inside its row";
        // A field at (400, 300) gives a box from x 340 to 632 and y 260 to 340.
        hitBoxes.emplace_back(at.x - 60, at.y - 40, 292, 80);
    }
    // True when no two rectangles meet. With same set, both lists are one list, and j starts at i
    // + 1 so that no rectangle is compared with itself: three rows give the pairs 0-1, 0-2 and
    // 1-2.
    auto apart = [](const std::vector<vg::Rect>& a, const std::vector<vg::Rect>& b, bool same) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (std::size_t j = same ? i + 1 : 0; j < b.size(); ++j) {
                if (a[i].intersectsRect(b[j])) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(apart(rows, rows, true));
    EXPECT_TRUE(apart(buttons, buttons, true));
    EXPECT_TRUE(apart(rows, buttons, false));
    EXPECT_TRUE(apart(hitBoxes, hitBoxes, true));
    // An overlap here would let one tap fall on both a field and a button.
    EXPECT_TRUE(apart(hitBoxes, buttons, false));
    for (const vg::Rect& row : rows) {
        EXPECT_TRUE(row.getMinX() >= 0 && row.getMaxX() <= 960 && row.getMinY() >= 0 && row.getMaxY() <= 640);
    }
}

// Both pages draw the same button picture but have row pictures of their own, with two rows at
// login and three at registration.
INSTANTIATE_TEST_SUITE_P(Pages, FormLayout,
                         ::testing::Values(FormCase{"Login",
                                                    [] { return LoginPage::scene(false); },
                                                    "login_text_container.png",
                                                    {"account", "passWord"}},
                                           FormCase{"Register",
                                                    [] { return RegisterPage::scene(); },
                                                    "register_text_container.png",
                                                    {"account", "passWord", "RegisterPage_cpp_1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
