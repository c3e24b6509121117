// The composer and the barrage's confirmation with the real model, the real
// reply handlers of "sendMessage.php", "sendBarrage.php" and the trades, and
// the real art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BarrageShow.h"
#include "battle/SceneButtons.h"
#include "battle/TradingFixture.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/kit/TextEntry.h"
#include "panels/kit/Toast.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/IMEDispatcher.h"
#include "popups/ConfirmSendBarrage.h"
#include "popups/PopUpSendMsgLayer.h"
#include "support/PopupProbe.h"

namespace {

using namespace tradingfixture;

// Follows a text from the composer to the server's answer, for the message types 1 and 2 and for
// the barrage, type 3. A message is sent straight from the composer; a barrage first opens a
// confirmation, which may have to trade diamonds before the text goes out. The fixture's server
// records requests and arguments, and the tests feed the answers to the link's handlers by hand,
// so the states in between can be inspected. The scene's cool-down and the count under
// sendCoolTime in user defaults carry over from one popup to the next.
const std::string kHan = "\xe4\xb8\xad";  // one CJK character, 3 bytes

std::string repeat(const std::string& part, int times) {
    std::string made;
    for (int i = 0; i < times; ++i) made += part;
    return made;
}

std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

class PopUpSendMsgLayerTest : public TradingFixture {
protected:
    // Feeds the model a configuration that holds this one setting, as the text "true" or "false".
    // ConfigData is a singleton, so the value outlasts the test that set it.
    static void openDiamondShop(bool open) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(open ? "true" : "false"), "openStoreDiamond");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
    // The request lists are cleared last, because starting the scene and entering the barrage zone
    // may already have sent something that would upset the counts. The zone is set before it is
    // entered, and it turns up later as the third argument of a sent barrage.
    void SetUp() override {
        TradingFixture::SetUp();
        openDiamondShop(true);
        startTrading(100);
        play_->engine->nickNameKnown = true;
        play_->currentZone = 5;
        play_->enterBarrageZone();
        server_->requests.clear();
        server_->arguments.clear();
    }
    // The entry gives up the keyboard while its popup and scene still exist, since the input
    // dispatcher is shared by the whole process.
    void TearDown() override {
        if (PopUpSendMsgLayer* open = composer()) open->getEntry()->close();
        TradingFixture::TearDown();
        // The shop is on unless a test turns it off.
        openDiamondShop(true);
    }
    PopUpSendMsgLayer* composer() const {
        return dynamic_cast<PopUpSendMsgLayer*>(popupOf(play_, "PopUpSendMsgLayer"));
    }
    ConfirmSendBarrage* confirmation() const {
        return dynamic_cast<ConfirmSendBarrage*>(popupOf(play_, "ConfirmSendBarrage"));
    }
    // Typed text goes to the input dispatcher and not to a particular field, so the entry must be
    // opened before type() is used. Gives null when no composer appeared.
    PopUpSendMsgLayer* openComposer(int type) {
        play_->popups().open(PopupRequest::composer(type));
        PopUpSendMsgLayer* made = composer();
        if (made) made->getEntry()->open();
        return made;
    }
    // The chunk arrives in one insert call, as an input method or a paste would deliver it, so its
    // characters are accepted or refused together.
    static void type(const std::string& chunk) { vg::IMEDispatcher::getInstance().dispatchInsertText(chunk); }
    // Collects the arguments of every call with that name, oldest first. It relies on both server
    // lists growing together, one entry per call, so a test that clears one must clear the other.
    std::vector<std::vector<std::string>> sent(const std::string& request) const {
        std::vector<std::vector<std::string>> found;
        for (std::size_t i = 0; i < server_->requests.size(); ++i)
            if (server_->requests[i] == request) found.push_back(server_->arguments[i]);
        return found;
    }
    std::size_t barragesSent() const { return sent("saveBarrageToServer").size(); }
    // Searches the whole queue and not only its front, because other alerts may be waiting ahead
    // of the wanted one.
    bool alerted(const std::string& wanted) const {
        for (const std::string& queued : play_->alertQueue)
            if (queued == wanted) return true;
        return false;
    }
    // A barrage typed and the send button pressed: the confirmation opens.
    ConfirmSendBarrage* askToSend(const std::string& words, int sentToday) {
        // The count must be stored before the send button is pressed, as the confirmation works
        // out its price and the free barrages left from it.
        vg::UserDefault::getInstance().setIntegerForKey("sendCoolTime", sentToday);
        PopUpSendMsgLayer* made = openComposer(3);
        if (!made) return nullptr;
        type(words);
        driver_.tap(made->buttonPoint(PopUpSendMsgLayer::kSendTag));
        return confirmation();
    }
    // Needs an open confirmation, since the pointer is used without a check.
    void pressYes() { driver_.tap(confirmation()->buttonPoint(ConfirmSendBarrage::kConfirmTag)); }
    // Plays the server's reply through the link's own handler. Until then the barrage counts as
    // under way and the scene stays busy.
    void answerBarrage(const vg::HttpResponse& response) { link_->onHttpSaveBarrageComplete(response); }
};

TEST_F(PopUpSendMsgLayerTest, EachTypeHasItsLimitAndAChunkThatDoesNotFitIsRefusedWhole) {
    struct Case {
        int type;
        int maxChars;
        const char* counterKey;
    };
    const Case cases[] = {
        {1, 30, "PopUpSendMsgLayer_2"}, {2, 10, "PopUpSendMsgLayer_7"}, {3, 15, "PopUpSendMsgLayer_5"}};
    for (const Case& c : cases) {
        PopUpSendMsgLayer* made = openComposer(c.type);
        ASSERT_NE(made, nullptr) << c.type;
        EXPECT_EQ(made->getCounter()->getString(), vg::formatText(text(c.counterKey), c.maxChars)) << c.type;
        // Three-byte and one-byte characters alternate, so a limit counted in bytes would show.
        // For type 2 the loop leaves 8 characters in 16 bytes, which a limit of 10 bytes would
        // have refused.
        for (int i = 0; i < c.maxChars - 2; ++i) type(i % 2 ? "a" : kHan);
        // Three characters meet two free places and none of them is taken. With a limit of 10 the
        // count stays at 8, and the "ab" that follows brings it to 10.
        type("abc");
        EXPECT_EQ(made->charCount(), c.maxChars - 2) << "refused whole: " << c.type;
        type("ab");
        EXPECT_EQ(made->charCount(), c.maxChars) << c.type;
        const std::string full = made->getEntry()->getText();
        type("z");
        EXPECT_EQ(made->getEntry()->getText(), full) << "one more is refused: " << c.type;
        EXPECT_EQ(made->getCounter()->getString(), vg::formatText(text(c.counterKey), 0)) << c.type;
        // Deleting keeps the mode's counter text.
        vg::IMEDispatcher::getInstance().dispatchDeleteBackward();
        EXPECT_EQ(made->getCounter()->getString(), vg::formatText(text(c.counterKey), 1)) << c.type;
        // The keyboard is given up before the popup closes, so that the typing of the next round
        // goes to the new composer.
        made->getEntry()->close();
        made->close();
    }
}

TEST_F(PopUpSendMsgLayerTest, CharactersCountWithoutLineFeedsAndTheBreakEndsOnACharacter) {
    struct Count {
        std::string text;
        std::size_t chars;
    };
    // Characters are counted, not bytes: two CJK characters take six bytes and count as 2. The
    // line feed in "ab\n" adds nothing.
    for (const Count& c : {Count{kHan + kHan, 2}, Count{"ab\n", 2}, Count{"", 0}})
        EXPECT_EQ(PopUpSendMsgLayer::checkCharType(c.text), c.chars) << c.text;
    struct Break {
        std::string text;
        std::string head;
    };
    // The head is the longest start of the text that fits into 54 bytes without cutting a
    // character. Eighteen three-byte characters fill it exactly. With an "a" in front the
    // eighteenth would end at byte 55, so the head stops after 1 + 17 * 3 = 52 bytes.
    const Break breaks[] = {{"abc", "abc"},
                            {repeat(kHan, 18), repeat(kHan, 18)},
                            {repeat(kHan, 20), repeat(kHan, 18)},
                            {"a" + repeat(kHan, 18), "a" + repeat(kHan, 17)}};
    for (const Break& b : breaks) EXPECT_EQ(PopUpSendMsgLayer::newlineStr(b.text, 54), b.head) << b.text;
}

TEST_F(PopUpSendMsgLayerTest, AWideTextBreaksOnceAfterItsFirst54Bytes) {
    PopUpSendMsgLayer* made = openComposer(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->lineWidth(), 400);
    // Twenty characters in one chunk are already wider than the line, yet the text stays whole;
    // the break comes with the next insert.
    type(repeat(kHan, 20));
    ASSERT_GT(made->getEntry()->getTextWidth(), 400.0f);
    EXPECT_FALSE(made->lineBroken());
    const float y = made->getEntry()->getPositionY();
    type(kHan);
    EXPECT_TRUE(made->lineBroken());
    // The first 54 bytes, eighteen characters, stay on the first line. The two left over and the
    // new one make the three behind the line feed, which the character count of 21 leaves out.
    EXPECT_EQ(made->getEntry()->getText(), repeat(kHan, 18) + "\n" + repeat(kHan, 3));
    EXPECT_EQ(made->charCount(), 21);
    EXPECT_LT(made->getEntry()->getPositionY(), y) << "the field moves down as it grows";
    // Nine more make 30, the limit for type 1, so the chunk is still accepted whole. It goes
    // behind the existing break although the text is longer than before.
    type(repeat(kHan, 9));
    EXPECT_EQ(made->getEntry()->getText(), repeat(kHan, 18) + "\n" + repeat(kHan, 12)) << "no second break";
    made->getEntry()->close();
    made->close();

    // A text of at most 54 bytes gets the line feed at its end.
    made = openComposer(1);
    ASSERT_NE(made, nullptr);
    // Sixteen characters are 48 bytes and the "a" makes 49. The head of 54 bytes therefore holds
    // the entire text, and nothing is left to stand behind the break.
    type(repeat(kHan, 16));
    type("a");
    EXPECT_EQ(made->getEntry()->getText(), repeat(kHan, 16) + "a\n");
}

TEST_F(PopUpSendMsgLayerTest, AMessageNeedsTextAndItsPriceThenTheServerCharges) {
    struct Case {
        int type;
        int price;
    };
    for (const Case& c : {Case{1, 10}, Case{2, 20}}) {
        // One diamond short of the price, the closest amount that must still be refused.
        play_->engine->diamond = c.price - 1;
        PopUpSendMsgLayer* made = openComposer(c.type);
        ASSERT_NE(made, nullptr);
        // The field is empty and the diamonds are short as well. The toast about the text, and not
        // the shop, shows that the text is checked first.
        driver_.tap(made->buttonPoint(PopUpSendMsgLayer::kSendTag));
        ASSERT_NE(Toast::current(play_), nullptr);
        EXPECT_EQ(Toast::current(play_)->getString(), text("PopUpSendMsgLayer_1"));
        type("hello");
        // The tag of this button comes back as the second argument of the message request below.
        driver_.tap(made->buttonPoint(13));
        driver_.tap(made->buttonPoint(PopUpSendMsgLayer::kSendTag));
        EXPECT_NE(popupOf(play_, "StoreDiamond"), nullptr) << c.type;
        EXPECT_TRUE(sent("saveMessageToServer").empty()) << c.type;
        play_->popups().close(PopupKind::DiamondShop);

        // The composer stayed open behind the shop with its text and its choice, so once the
        // diamonds are there the same button sends without further typing.
        play_->engine->diamond = c.price;
        driver_.tap(made->buttonPoint(PopUpSendMsgLayer::kSendTag));
        ASSERT_EQ(sent("saveMessageToServer"),
                  (std::vector<std::vector<std::string>>{{"hello", "13", std::to_string(c.type)}}));
        EXPECT_TRUE(services_->busy);
        EXPECT_EQ(play_->engine->getTotalDiamond(), c.price) << "the server charges";

        // A refusal or a failure keeps the composer and its text.
        const std::pair<vg::HttpResponse, std::string> failures[] = {
            {{true, 200, R"({"errorcode":1,"errorstr":"The text holds a forbidden word"})"},
             "The text holds a forbidden word"},
            {{true, 500, "busy"}, text("Engine_cpp_50")},
        };
        for (const auto& [response, alert] : failures) {
            // Both answers go to the handler without a new sending in between. A 200 reply with an
            // error code shows the server's own words, while a 500 gets the game's general alert.
            link_->onHttpSaveMessageComplete(response);
            EXPECT_TRUE(alerted(alert)) << alert;
            EXPECT_FALSE(services_->busy);
            ASSERT_EQ(composer(), made);
            EXPECT_EQ(made->getEntry()->getText(), "hello");
        }
        made->getEntry()->close();
        made->close();
        // Emptied so that the request of the second type is compared on its own.
        server_->requests.clear();
        server_->arguments.clear();
    }
}

TEST_F(PopUpSendMsgLayerTest, ThePriceAndTheFreeBarragesLeftFollowTheBarragesSentToday) {
    struct Case {
        int sentToday;
        int price;
        int freeLeft;
    };
    // Three barrages a day are free and each later one costs 5. With 2 sent, 3 - 2 = 1 is left and
    // the price is 0; with 7 sent the number left stops at 0 and does not become -4.
    for (const Case& c : {Case{0, 0, 3}, Case{2, 0, 1}, Case{3, 5, 0}, Case{7, 5, 0}}) {
        ConfirmSendBarrage* asked = askToSend("hi", c.sentToday);
        ASSERT_NE(asked, nullptr) << c.sentToday;
        EXPECT_EQ(asked->barragePrice(), c.price) << c.sentToday;
        EXPECT_EQ(asked->freeBarragesLeft(), c.freeLeft) << c.sentToday;
        EXPECT_EQ(asked->getPriceLine()->getString(), vg::formatText(text("ConfirmSendBarrage_1"), c.price));
        EXPECT_EQ(asked->getFreeLine()->getString(), vg::formatText(text("ConfirmSendBarrage_2"), c.freeLeft));
        driver_.tap(asked->buttonPoint(ConfirmSendBarrage::kCancelTag));
        EXPECT_EQ(confirmation(), nullptr);
        ASSERT_NE(composer(), nullptr) << "cancel keeps the composer";
        composer()->close();
    }
}

TEST_F(PopUpSendMsgLayerTest, AFreeBarrageGoesOutAtOnceFliesAndStartsTheCoolDown) {
    ASSERT_NE(askToSend("Zone five!", 1), nullptr);
    // The colour is picked after the confirmation has opened and still reaches the request, so it
    // is taken when the barrage is sent and not when the confirmation is made.
    composer()->pickColour(12);
    pressYes();
    EXPECT_TRUE(tradesSent().empty());
    // The arguments are the text, the colour and the zone, here the 5 given in the set-up. A free
    // barrage goes out without a trade before it.
    EXPECT_EQ(sent("saveBarrageToServer"), (std::vector<std::vector<std::string>>{{"Zone five!", "12", "5"}}));
    EXPECT_TRUE(services_->busy);
    answerBarrage(vg::HttpResponse{true, 200, R"({"errorcode":0})"});
    EXPECT_EQ(composer(), nullptr);
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_FALSE(services_->busy);
    EXPECT_TRUE(alerted(text("PopUpSendMsgLayer_4")));
    // The count rises from 1 to 2 with the accepted answer; a failed sending would leave it as it
    // was.
    EXPECT_EQ(vg::UserDefault::getInstance().getIntegerForKey("sendCoolTime", 0), 2);
    EXPECT_EQ(play_->barrageCoolDown, 10);
    // The new barrage may already fly as a label or may still stand last in the list of entries,
    // so either one is accepted. Colour 12 is the blue of the label check.
    bool flying = false;
    for (const auto& label : play_->barrage->labels())
        flying =
            flying || (label->getString() == "Zone five!" && label->getTextColor() == vg::Color4B(24, 31, 207, 255));
    const auto& entries = play_->barrage->entries();
    const bool listed = !entries.empty() && entries.back().memo == "Zone five!" && entries.back().colour == 12;
    EXPECT_TRUE(flying || listed);
}

TEST_F(PopUpSendMsgLayerTest, APaidBarrageTradesOnceAndARetryAfterAFailedSendOnlyResends) {
    // Five sent today make this one cost 5, so 4 diamonds are one short. The confirmation gives
    // way to the shop and no trade is started, but the composer keeps the text for the next try.
    play_->engine->diamond = 4;
    ASSERT_NE(askToSend("paid one", 5), nullptr);
    pressYes();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_NE(popupOf(play_, "StoreDiamond"), nullptr);
    EXPECT_TRUE(tradesSent().empty());
    play_->popups().close(PopupKind::DiamondShop);

    play_->engine->diamond = 20;
    driver_.tap(composer()->buttonPoint(PopUpSendMsgLayer::kSendTag));
    ASSERT_NE(confirmation(), nullptr);
    pressYes();
    ASSERT_EQ(tradesSent().size(), 1u);
    // The fifth argument of the trade is the same 93 that the test later ends the trade with.
    EXPECT_EQ(server_->arguments.back()[4], "93");
    EXPECT_EQ(barragesSent(), 0u) << "nothing goes out before the server confirms";
    // The confirmation stays open while the trade is pending, so a second press is possible and
    // must not be charged again.
    pressYes();
    EXPECT_EQ(tradesSent().size(), 1u) << "one trade at a time";

    // The confirmed trade brings the balance to 15, marks the composer as paid and sends the
    // barrage without another press.
    endTrade(End::Confirmed, 93, 15);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 15);
    EXPECT_TRUE(composer()->isPaid());
    EXPECT_EQ(barragesSent(), 1u);
    EXPECT_TRUE(services_->busy);

    // The failed sending clears the busy state and leaves both popups open, so the player can
    // press again. The paid mark survives it, which makes the next press skip the trade.
    answerBarrage(vg::HttpResponse{true, 500, "busy"});
    EXPECT_TRUE(alerted(text("Engine_cpp_50")));
    EXPECT_FALSE(services_->busy);
    ASSERT_NE(composer(), nullptr);
    ASSERT_NE(confirmation(), nullptr);
    pressYes();
    EXPECT_EQ(barragesSent(), 2u);
    EXPECT_EQ(tradesSent().size(), 1u) << "paid once";
    answerBarrage(vg::HttpResponse{true, 200, R"({"errorcode":1,"errorstr":"The text holds a forbidden word"})"});
    // Asked again from the composer, the barrage costs nothing more.
    driver_.tap(confirmation()->buttonPoint(ConfirmSendBarrage::kCloseTag));
    // The paid mark belongs to the composer and not to the confirmation. A newly opened
    // confirmation therefore asks for 0, although the five barrages sent today would make it 5.
    driver_.tap(composer()->buttonPoint(PopUpSendMsgLayer::kSendTag));
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->barragePrice(), 0);
    pressYes();
    EXPECT_EQ(barragesSent(), 3u);
    EXPECT_EQ(tradesSent().size(), 1u);
    answerBarrage(vg::HttpResponse{true, 200, R"({"errorcode":0})"});
    EXPECT_EQ(composer(), nullptr);
    // Three sendings, two of them failed, count as one barrage: 5 becomes 6.
    EXPECT_EQ(vg::UserDefault::getInstance().getIntegerForKey("sendCoolTime", 0), 6);
}

TEST_F(PopUpSendMsgLayerTest, ATradeThatDoesNotGoThroughLeavesBothOpenAndUnpaid) {
    // However the trade ends here, the barrage must not go out, because nothing was paid for it.
    for (End end : {End::Refused, End::HttpError, End::NoAnswer, End::BadSignature}) {
        server_->requests.clear();
        server_->arguments.clear();
        // Three sent today use up the free ones, so a trade is needed; the diamonds from the
        // set-up cover the price.
        ASSERT_NE(askToSend("again", 3), nullptr);
        pressYes();
        ASSERT_EQ(tradesSent().size(), 1u);
        endTrade(end, 93, 100);
        EXPECT_EQ(barragesSent(), 0u);
        EXPECT_FALSE(services_->busy);
        ASSERT_NE(confirmation(), nullptr);
        ASSERT_NE(composer(), nullptr);
        EXPECT_FALSE(composer()->isPaid());
        pressYes();
        EXPECT_EQ(tradesSent().size(), 2u) << "an unpaid barrage is traded for again";
        // The second trade is ended as well. Only one may be pending at a time, so an open one
        // could hold up the next round.
        endTrade(End::Refused, 93, 100);
        composer()->getEntry()->close();
        // Closing the composer takes its confirmation along, since that has nothing to send
        // without it.
        composer()->close();
        EXPECT_EQ(confirmation(), nullptr);
    }
}

TEST_F(PopUpSendMsgLayerTest, TheSendButtonWaitsForTheCoolDownAMessageDoesNot) {
    // The seconds left and the running flag are set together, as if a barrage had just gone out.
    // Seconds without the flag would not describe a running cool-down.
    play_->barrageCoolDown = 10;
    play_->barrageCoolDownRunning = true;
    PopUpSendMsgLayer* made = openComposer(3);
    ASSERT_NE(made, nullptr);
    vg::MenuItem* send = made->button(PopUpSendMsgLayer::kSendTag);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->getColor(), vg::Color3B(166, 166, 166));
    EXPECT_EQ(made->getCountdown()->getString(), vg::formatText(text("PopUpSendMsgLayer_6"), 0, 10));
    type("hi");
    // The tap lands on the button, but a disabled item does not react, so text and a free barrage
    // are not enough to open the confirmation.
    driver_.tap(made->buttonPoint(PopUpSendMsgLayer::kSendTag));
    EXPECT_EQ(confirmation(), nullptr);
    made->getEntry()->close();

    // A message composer in those seconds sends at once.
    PopUpSendMsgLayer* message = openComposer(1);
    ASSERT_NE(message, nullptr);
    type("now");
    driver_.tap(message->buttonPoint(PopUpSendMsgLayer::kSendTag));
    EXPECT_EQ(sent("saveMessageToServer").size(), 1u);
    message->getEntry()->close();
    message->close();
    // The message is left unanswered in this test, so the progress layer is taken away by hand
    // before the next composer opens.
    play_->RemoveProgressLayer();

    // Opened while the cool-down still runs, so it is an open composer that has to follow the
    // ticks and free its button.
    made = openComposer(3);
    ASSERT_NE(made, nullptr);
    // Half a second more than the ten leaves room for the last one-second tick.
    advance(10.5);
    EXPECT_EQ(play_->barrageCoolDown, 0);
    send = made->button(PopUpSendMsgLayer::kSendTag);
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->getColor(), vg::Color3B(255, 255, 255));
    EXPECT_EQ(made->getCountdown()->getString(), vg::formatText(text("PopUpSendMsgLayer_6"), 0, 0));
}

}  // namespace
