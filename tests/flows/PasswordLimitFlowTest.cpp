// Registering and logging in with accounts and passwords at and over the
// fields' limit, against the local game server: both pages cut typed text
// the same way, so what was typed at registration logs in when typed again.
#include <gtest/gtest.h>

#include <string>

#include "battle/GamePlay.h"
#include "flows/FlowFixture.h"
#include "platform/base/TextFormat.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/TextField.h"
#include "services/screens/LoginPage.h"
#include "services/screens/RegisterPage.h"

namespace {

using flowtest::text;

// Each row: what the player types as account and password, and what the fields keep.
struct LimitCase {
    const char* name;
    const char* account;
    const char* password;
    const char* keptAccount;
    const char* keptPassword;
    bool told;  // the limit message shows
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class PasswordLimitFlow : public flowtest::FlowFixture, public ::testing::WithParamInterface<LimitCase> {
protected:
    std::string limitText() const {
        return vg::formatText(text("AccountPage_cpp_1"), static_cast<int>(AccountPage::kMaxChars));
    }
    // Types into the page's field and checks what it keeps and says.
    void typeAndCheck(AccountPage* page, int tag, const std::string& typed, const std::string& kept, bool told) {
        SCOPED_TRACE(tag);
        fill(page, tag, typed);
        EXPECT_EQ(page->fieldWithTag(tag)->getString(), kept);
        EXPECT_EQ(shows(limitText()), told);
        // The message fades before the next field is typed in.
        driver_.advance(1.0);
        EXPECT_FALSE(shows(limitText()));
    }
};

TEST_P(PasswordLimitFlow, WhatIsTypedAtRegistrationLogsInWhenTypedAgain) {
    const LimitCase& c = GetParam();
    ASSERT_EQ(std::string(c.keptPassword).size(), AccountPage::kMaxChars);
    launch();
    LoginPage* login = reachLoginPage();
    ASSERT_NE(login, nullptr);
    login->registerProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return running<RegisterPage>() != nullptr; }, 5));
    RegisterPage* page = running<RegisterPage>();
    typeAndCheck(page, 0, c.account, c.keptAccount, c.told);
    typeAndCheck(page, 1, c.password, c.keptPassword, c.told);
    typeAndCheck(page, 2, c.password, c.keptPassword, c.told);
    page->registerProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); }))
        << driver_.dump().toText();
    EXPECT_EQ(vg::SecureStore::getInstance().getString(LoginPage::kPasswordKey), c.keptPassword);

    // A new start: the player types the same account and password again.
    vg::UserDefault::getInstance().setStringForKey("SuccessLoginUsername", "");
    vg::SecureStore::getInstance().remove(LoginPage::kPasswordKey);
    launch();
    login = reachLoginPage();
    ASSERT_NE(login, nullptr);
    typeAndCheck(login, 0, c.account, c.keptAccount, c.told);
    typeAndCheck(login, 1, c.password, c.keptPassword, c.told);
    login->loginProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); }, 20))
        << driver_.dump().toText();
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("SuccessLoginUsername"), c.keptAccount);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PasswordLimitFlow,
                         ::testing::Values(LimitCase{"AtTheLimit", "limit-player-16c", "Pass-word-16-chr",
                                                     "limit-player-16c", "Pass-word-16-chr", false},
                                           LimitCase{"OverTheLimit", "over-limit-player-19",
                                                     "Pass-word-16-chr-and-more", "over-limit-playe",
                                                     "Pass-word-16-chr", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
