// The nickname popup and the country picker with the real model, the real
// reply handler of "setNick.php" and the real art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/TradingFixture.h"
#include "model/base/CurrentLanguage.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/kit/LinkLabel.h"
#include "panels/kit/TextEntry.h"
#include "panels/kit/Toast.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/IMEDispatcher.h"
#include "popups/NicknameLayer.h"
#include "popups/SelectCountryLayer.h"

namespace {

using namespace tradingfixture;

const std::string kHan = "\xe4\xb8\xad";  // one CJK character, 3 bytes

// Covers the way of a nickname from the field through the confirm question to the server and back.
// The popup holds the typed name and the picked country, and the model takes them over only when
// the server accepts, so most tests compare the two.
class NicknameLayerTest : public TradingFixture {
protected:
    void SetUp() override {
        TradingFixture::SetUp();
        // CurrentLanguage is shared beyond this test, so its country list is kept here and put
        // back in TearDown. The RefPtr holds the list alive in between.
        saved_ = CurrentLanguage::getInstance()->countryList;
        CurrentLanguage::getInstance()->setCountryType(0);
        startTrading(0);
        // Known old values, so that a model written too early or after a refusal shows up.
        play_->engine->nickName = "Old";
        play_->engine->countryName = "USA";
    }
    void TearDown() override {
        // The text entry is closed while its popup still exists, before the fixture takes the
        // scene down. A test that stopped at an ASSERT may have left it open.
        if (NicknameLayer* popup = shown()) popup->getEntry()->close();
        TradingFixture::TearDown();
        CurrentLanguage::getInstance()->countryList = saved_;
    }
    vg::RefPtr<vg::Array> saved_;
    NicknameLayer* shown() const { return dynamic_cast<NicknameLayer*>(popupOf(play_, "nicknameLayer")); }
    SelectCountryLayer* picker() const {
        return dynamic_cast<SelectCountryLayer*>(popupOf(play_, "selectCountryLayer"));
    }
    NicknameLayer* openWith(const std::string& typed) {
        play_->openNickNameLayer();
        NicknameLayer* popup = shown();
        // The popup opens with the saved nickname in its field, and this replaces it.
        if (popup) popup->getEntry()->setText(typed);
        return popup;
    }
    // The confirm button, then the question's yes.
    void confirmAndYes() {
        driver_.tap(shown()->buttonPoint(NicknameLayer::kConfirmTag));
        auto* dialog = dynamic_cast<ConfirmDialog*>(popupOf(play_, "ConfirmDialog"));
        // Inside a helper an ASSERT leaves only the helper, so the calling test goes on and has to
        // check for itself what was sent. It also requires the void return type.
        ASSERT_NE(dialog, nullptr);
        driver_.tap(dialog->buttonPoint(ConfirmDialog::kConfirmTag));
    }
    std::vector<std::vector<std::string>> nicknamesSent() const {
        std::vector<std::vector<std::string>> sent;
        for (std::size_t i = 0; i < server_->requests.size(); ++i)
            if (server_->requests[i] == "saveNickDataToServer") sent.push_back(server_->arguments[i]);
        return sent;
    }
    bool rankingAsked() const {
        for (const std::string& request : server_->requests)
            if (request == "saveRankDataToServer") return true;
        return false;
    }
    void tapLink() {
        LinkLabel* link = shown()->getLink();
        // The link's position is given in its parent's space, so the parent converts it.
        driver_.tap(link->getParent()->convertToWorldSpace(link->getPosition()));
    }
    void answerNick(const vg::HttpResponse& response) { link_->onHttpSaveNickDataConnectComplete(response); }
    bool alerted(const std::string& key) const {
        const std::string wanted = CurrentLanguage::getInstance()->getStringForKey(key);
        for (const std::string& queued : play_->alertQueue)
            if (queued == wanted) return true;
        return false;
    }
    static bool shows(vg::Sprite* flag, const std::string& picture) {
        // A missing flag or texture gives an empty key, which matches no picture name. The key may
        // have a folder in front, so only its end is compared, and the size check comes first
        // because the subtraction would wrap around on a shorter key.
        const std::string key = flag && flag->getTexture() ? flag->getTexture()->getKey() : "";
        return key.size() >= picture.size() && key.compare(key.size() - picture.size(), picture.size(), picture) == 0;
    }
};

TEST_F(NicknameLayerTest, AnAcceptedNicknameReachesTheModelOnlyWithTheServersYes) {
    ASSERT_NE(openWith("Hero"), nullptr);
    shown()->showCountry("JPN");
    confirmAndYes();
    // The request carries the country first and the nickname second.
    ASSERT_EQ(nicknamesSent(), (std::vector<std::vector<std::string>>{{"JPN", "Hero"}}));
    EXPECT_TRUE(shown()->isWaiting());
    EXPECT_TRUE(services_->busy);
    EXPECT_EQ(play_->engine->nickName, "Old") << "nothing is written before the answer";
    EXPECT_EQ(play_->engine->countryName, "USA");
    // A direct call, as the button would make it, is turned down while the first request is
    // unanswered.
    EXPECT_FALSE(shown()->confirm()) << "one request at a time";

    answerNick(vg::HttpResponse{true, 200, "{\"errorcode\":0}"});
    EXPECT_EQ(play_->engine->nickName, "Hero");
    EXPECT_EQ(play_->engine->countryName, "JPN");
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(play_->nicknameSet);
    EXPECT_TRUE(rankingAsked());
}

TEST_F(NicknameLayerTest, ARefusalOrFailureLeavesTheModelAndKeepsThePopupForAnotherTry) {
    struct Case {
        vg::HttpResponse reply;
        const char* alert;
    };
    // Error code 1 means a refusal, and its errorstr chooses between two alerts. Other codes, a
    // failed request and a body that is no JSON share the third alert.
    const Case cases[] = {
        {{true, 200, "{\"errorcode\":1,\"errorstr\":\"WordError\"}"}, "ServerConnect_2"},
        {{true, 200, "{\"errorcode\":1,\"errorstr\":\"Taken\"}"}, "Engine_cpp_50"},
        {{true, 200, "{\"errorcode\":7}"}, "Engine_cpp_54"},
        {{true, 500, "busy"}, "Engine_cpp_54"},
        {{true, 200, "not json"}, "Engine_cpp_54"},
        {{}, "Engine_cpp_54"},
    };
    for (const Case& c : cases) {
        play_->alertQueue.clear();
        // Cleared in each round so that exactly one request is expected, and so that rankingAsked
        // sees only this round.
        server_->requests.clear();
        server_->arguments.clear();
        ASSERT_NE(openWith("Bad" + kHan), nullptr);
        confirmAndYes();
        ASSERT_EQ(nicknamesSent().size(), 1u) << c.alert;
        answerNick(c.reply);
        EXPECT_TRUE(alerted(c.alert)) << c.alert;
        EXPECT_EQ(play_->engine->nickName, "Old") << c.alert;
        EXPECT_EQ(play_->engine->countryName, "USA") << c.alert;
        EXPECT_FALSE(play_->nicknameSet) << c.alert;
        EXPECT_FALSE(services_->busy) << c.alert;
        EXPECT_FALSE(rankingAsked()) << c.alert;
        ASSERT_NE(shown(), nullptr) << c.alert;
        EXPECT_EQ(shown()->getEntry()->getText(), "Bad" + kHan);
        EXPECT_FALSE(shown()->isWaiting());
    }
    // Another try goes out again.
    confirmAndYes();
    // One request from the last round and one from this try. A popup still waiting after a failure
    // would have left the count at 1.
    EXPECT_EQ(nicknamesSent().size(), 2u);
}

TEST_F(NicknameLayerTest, NicknamesAreCutAtTwelveBytesOnCharacterBoundaries) {
    struct Case {
        std::string text;
        std::string kept;
    };
    // Fifteen letters are cut to 12, and four characters of 3 bytes fit exactly. With "ab" in
    // front the fourth would end at byte 14, so only three stay: 2 + 9 = 11 bytes, one below the
    // limit, because no character is split.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKL"},
        {kHan + kHan + kHan + kHan, kHan + kHan + kHan + kHan},
        {"ab" + kHan + kHan + kHan + kHan, "ab" + kHan + kHan + kHan},
    };
    for (const Case& c : cases) {
        // The saved nickname as the field shows it.
        play_->engine->nickName = c.text;
        play_->openNickNameLayer();
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->getEntry()->getText(), c.kept) << c.text;
        // The same text typed as one chunk into an empty field.
        shown()->getEntry()->setText("");
        // The entry has to be open to receive text from the dispatcher. The text arrives as one
        // chunk, so the limit must keep the part that fits and not refuse the chunk as a whole.
        ASSERT_TRUE(shown()->getEntry()->open());
        vg::IMEDispatcher::getInstance().dispatchInsertText(c.text);
        EXPECT_EQ(shown()->getEntry()->getText(), c.kept) << c.text;
        shown()->getEntry()->close();
        shown()->close();
    }
}

TEST_F(NicknameLayerTest, AnEmptyFieldWarnsAndSendsNothing) {
    ASSERT_NE(openWith(""), nullptr);
    driver_.tap(shown()->buttonPoint(NicknameLayer::kConfirmTag));
    // The question is not even asked: the warning is a toast, and the popup sends no request.
    EXPECT_EQ(popupOf(play_, "ConfirmDialog"), nullptr);
    ASSERT_NE(Toast::current(play_), nullptr);
    EXPECT_EQ(Toast::current(play_)->getString(),
              CurrentLanguage::getInstance()->getStringForKey("nicknameLayer_cpp_4"));
    EXPECT_TRUE(nicknamesSent().empty());
}

TEST_F(NicknameLayerTest, TheQuestionsCancelKeepsThePopupAndSendsNothing) {
    ASSERT_NE(openWith("Hero"), nullptr);
    driver_.tap(shown()->buttonPoint(NicknameLayer::kConfirmTag));
    auto* dialog = dynamic_cast<ConfirmDialog*>(popupOf(play_, "ConfirmDialog"));
    ASSERT_NE(dialog, nullptr);
    driver_.tap(dialog->buttonPoint(ConfirmDialog::kCancelTag));
    EXPECT_EQ(popupOf(play_, "ConfirmDialog"), nullptr);
    EXPECT_TRUE(nicknamesSent().empty());
    ASSERT_NE(shown(), nullptr);
    // Waiting begins with the request and not with the question, so a cancel leaves the popup
    // ready for another confirm.
    EXPECT_FALSE(shown()->isWaiting());
}

TEST_F(NicknameLayerTest, ThePickerShowsEveryListedFlagAndAPickChangesThePopupNotTheModel) {
    ASSERT_NE(openWith("Hero"), nullptr);
    EXPECT_EQ(shown()->getCodeLabel()->getString(), "USA");
    EXPECT_TRUE(shows(shown()->getFlag(), "USA.jpg"));
    tapLink();
    ASSERT_NE(picker(), nullptr);
    const std::vector<std::string> codes = picker()->codes();
    ASSERT_EQ(codes.size(), 30u);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A flag's tag is the first tag plus its index in codes(), so buttons, labels and codes
        // must keep the same order for a tap to pick the right country.
        ASSERT_NE(picker()->button(SelectCountryLayer::kFirstFlagTag + static_cast<int>(i)), nullptr) << codes[i];
        EXPECT_EQ(picker()->codeLabel(i)->getString(), codes[i]);
    }
    // Its close button picks nothing.
    driver_.tap(picker()->buttonPoint(SelectCountryLayer::kCloseTag));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(shown()->shownCountry(), "USA");

    tapLink();
    ASSERT_NE(picker(), nullptr);
    const std::size_t japan = 7;
    // Makes sure that index 7 is still JPN before the tap, so a changed list stops the test here
    // and not at a confusing later check.
    ASSERT_EQ(codes[japan], "JPN");
    driver_.tap(picker()->buttonPoint(SelectCountryLayer::kFirstFlagTag + static_cast<int>(japan)));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(shown()->getCodeLabel()->getString(), "JPN");
    EXPECT_TRUE(shows(shown()->getFlag(), "JPN.jpg"));
    EXPECT_EQ(play_->engine->countryName, "USA") << "only a nickname the server accepts writes the model";
}

TEST_F(NicknameLayerTest, RowsOfFiveAndUnknownCountriesShowTheUnitedNationsFlag) {
    struct Rows {
        std::size_t countries, rows;
    };
    // Rows are countries divided by five, rounded up: 12 need 3 rows with the last one partly
    // filled, 10 need exactly 2, and none need 0.
    for (const Rows r : {Rows{15, 3}, Rows{12, 3}, Rows{10, 2}, Rows{1, 1}, Rows{0, 0}})
        EXPECT_EQ(SelectCountryLayer::rowsFor(r.countries), r.rows) << r.countries;

    // None of these is a listed code, and "usa" shows that letter case counts. The popup falls
    // back to a known code, so the unknown text never becomes part of the picture's name.
    for (const char* bad : {"XYZ", "", "../../etc/passwd", "usa"}) {
        play_->engine->countryName = bad;
        play_->openNickNameLayer();
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->shownCountry(), "U.N.") << bad;
        // The picture name has two dots in a row because the code itself ends in one.
        EXPECT_TRUE(shows(shown()->getFlag(), "U.N..jpg")) << bad;
        shown()->close();
    }
}

}  // namespace
