// The message board with the real model, the real reply handler of
// "getMessage.php" and "sendMessage.php" and the real art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/PlayerText.h"
#include "battle/SceneButtons.h"
#include "battle/TradingFixture.h"
#include "model/base/CurrentLanguage.h"
#include "panels/kit/TextEntry.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/NineSliceSprite.h"
#include "platform/widgets/ScrollView.h"
#include "popups/MessageLayer.h"
#include "popups/PopUpSendMsgLayer.h"
#include "support/PopupProbe.h"

namespace {

using namespace tradingfixture;

// `count` records "<prefix><mid>" with ids from `firstMid` up, colour 10 + mid % 4.
std::string records(const std::string& prefix, int count, int firstMid) {
    // The comma goes before each record but the first, so a count of 0 gives a valid empty list.
    // With count 2 and firstMid 9 the ids are 9 and 10 and the colours 11 and 12.
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        const int mid = firstMid + i;
        list += std::string(i ? "," : "") + "{\"mid\":" + std::to_string(mid) + ",\"name\":\"p" + std::to_string(mid) +
                "\",\"memo\":\"" + prefix + std::to_string(mid) + "\",\"mcolor\":" + std::to_string(10 + mid % 4) + "}";
    }
    return list + "]";
}

// Both arguments are finished JSON and go in unquoted: `big` fills the list of box 1, `small` that
// of box 2. The error code is sent as text here and as a number in other tests, and the handler
// has to take both.
std::string reply(const std::string& big, const std::string& small) {
    return "{\"errorcode\":\"0\",\"dzb\":" + big + ",\"xdxx\":" + small + "}";
}

// Drives the board from both ends: taps and drags go in through the driver, and replies go
// straight to the message handler of link_. What the board asks for is read from the server's
// record of requests. Each test starts with 100 diamonds and no board open.
class MessageLayerTest : public TradingFixture {
protected:
    void SetUp() override {
        TradingFixture::SetUp();
        startTrading(100);
    }
    MessageLayer* board() const { return dynamic_cast<MessageLayer*>(popupOf(play_, "messageLayer")); }
    // In this class `answer` delivers a reply to the message request, not to a trade.
    void answer(const vg::HttpResponse& response) { link_->onHttpRequestMessageComplete(response); }
    void answer(const std::string& body) { answer(vg::HttpResponse{true, 200, body}); }
    // The board as the message button opens it, with that first reply.
    MessageLayer* openWith(const std::string& body) {
        driver_.tap(play_->sceneButtons->button(SceneButtons::Messages)->getPosition());
        // The whole record of pulls is compared, so no pull may have been recorded before this
        // helper runs. The opening request carries 0 for both id and box, where later pulls name
        // an id and a box.
        EXPECT_EQ(pulls(), (std::vector<std::vector<std::string>>{{"0", "0"}}));
        // The tap only sends the request. The board opens with the reply, and a reply that is
        // refused leaves the result null.
        answer(body);
        return board();
    }
    std::vector<std::vector<std::string>> pulls() const { return sent("requestMessageFromServer"); }
    std::vector<std::vector<std::string>> sent(const std::string& request) const {
        std::vector<std::vector<std::string>> found;
        // Requests and arguments are parallel vectors, matched by index, so a test that clears one
        // has to clear the other.
        for (std::size_t i = 0; i < server_->requests.size(); ++i)
            if (server_->requests[i] == request) found.push_back(server_->arguments[i]);
        return found;
    }
    std::vector<std::string> memos(int type) const {
        std::vector<std::string> shown;
        // Needs an open board, as the pointer is not checked.
        for (const MessageLayer::Message& message : board()->messages(type)) shown.push_back(message.memo);
        return shown;
    }
    // A finger lifted inside the box while its list stands at that offset.
    void liftInBox(int type, float offset) {
        // The offset is set first because the board looks at it when the finger lifts. A positive
        // offset means the content has been raised past its lower end.
        board()->getScroll(type)->setContentOffset(vg::Vec2(0, offset));
        vg::NineSliceSprite* box = board()->getBox(type);
        driver_.tap(box->convertToWorldSpace(
            vg::Vec2(0.5f * box->getContentSize().width, 0.5f * box->getContentSize().height)));
    }
};

TEST_F(MessageLayerTest, TheTwoListsKeepTheLastRecordsOfEachReplyFirstRecordLowest) {
    ASSERT_NE(openWith(reply(records("big ", 150, 1), records("small ", 50, 1))), nullptr);
    EXPECT_FALSE(services_->busy);
    // Of 150 records the first 50 are dropped, leaving 51 to 150. The small box keeps 40 of 50, so
    // it starts at 11.
    ASSERT_EQ(board()->messages(1).size(), 100u);
    EXPECT_EQ(board()->messages(1).front().memo, "big 51");
    EXPECT_EQ(board()->messages(1).back().memo, "big 150");
    ASSERT_EQ(board()->messages(2).size(), 40u);
    EXPECT_EQ(board()->messages(2).front().memo, "small 11");

    // Each line above the one before, five points apart, in its sender's colour.
    const std::vector<vg::Label*>& lines = board()->lines(1);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0]->getString(), "p51:big 51");
    // Heights are counted from the bottom: the first line stands at 0 and each further one at the
    // position of the line below plus that line's height and the gap.
    EXPECT_FLOAT_EQ(lines[0]->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(lines[1]->getPositionY(), lines[0]->getContentSize().height + MessageLayer::kLineGap);
    EXPECT_FLOAT_EQ(lines[2]->getPositionY(),
                    lines[1]->getPositionY() + lines[1]->getContentSize().height + MessageLayer::kLineGap);
    EXPECT_EQ(lines[0]->getTextColor(), vg::Color4B(230, 110, 23, 255));  // mid 51: code 13
    // The box opens on its lowest lines; lines far above are not drawn.
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_FALSE(lines[99]->isVisible());

    // A pull reply adds behind what the board shows, keeping the last 100.
    play_->messagesMayLoad = true;
    // 100 kept and 30 new records make 130, so the 30 at the front go and the first is now 51 + 30
    // = 81. The empty small list leaves that box at its 40.
    answer(reply(records("older ", 30, 500), "[]"));
    ASSERT_EQ(board()->messages(1).size(), 100u);
    EXPECT_EQ(board()->messages(1).front().memo, "big 81");
    EXPECT_EQ(board()->messages(1).back().memo, "older 529");
    EXPECT_EQ(board()->messages(2).size(), 40u);
}

TEST_F(MessageLayerTest, LinesAreColouredByTheFourCodesAndOtherCodesStayWhite) {
    // The records carry no mid, which must not keep them from being shown. Codes 9 and 14 lie just
    // outside the coloured range of 10 to 13 and test both of its edges.
    const std::string big = R"([{"name":"a","memo":"1","mcolor":10},{"name":"b","memo":"2","mcolor":11},)"
                            R"({"name":"c","memo":"3","mcolor":12},{"name":"d","memo":"4","mcolor":13},)"
                            R"({"name":"e","memo":"5","mcolor":9},{"name":"f","memo":"6","mcolor":14}])";
    ASSERT_NE(openWith(reply(big, "[]")), nullptr);
    const vg::Color4B expected[] = {{5, 5, 5, 255},      {255, 0, 18, 255},    {24, 31, 207, 255},
                                    {230, 110, 23, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    const std::vector<vg::Label*>& lines = board()->lines(1);
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i]->getTextColor(), expected[i]) << i;
}

TEST_F(MessageLayerTest, PlayersTextsAreShownAsPlainTextWithoutControlsAndCut) {
    const std::string longMemo(400, 'x');
    const std::string big = R"([{"mid":3,"name":"%s%n\u0001Bob","memo":"hi\u0007\nthere\nagain"},)"
                            R"({"mid":"2","name":12345,"memo":")" +
                            longMemo + R"("},{"name":null}])";
    ASSERT_NE(openWith(reply(big, "[]")), nullptr);
    const std::vector<vg::Label*>& lines = board()->lines(1);
    ASSERT_EQ(lines.size(), 3u);
    // The percent signs stay as typed, so the text is not used as a format. Control characters
    // vanish, the first line break is kept and the second becomes a space.
    EXPECT_EQ(lines[0]->getString(), "%s%nBob:hi\nthere again");
    EXPECT_EQ(lines[1]->getString(), "12345:" + std::string(MessageLayer::kMaxMemoChars, 'x'));
    // A null name and a missing memo both become empty text, which leaves only the separator.
    EXPECT_EQ(lines[2]->getString(), ":");
    EXPECT_EQ(board()->messages(1)[1].mid, 2);
}

TEST_F(MessageLayerTest, MalformedRepliesOpenNoBoardOrLeaveTheOpenOneAsItWas) {
    // The last reply holds a proper list, but its error code is not 0, so the list must be
    // ignored.
    const vg::HttpResponse bad[] = {
        {true, 200, "not json"},
        {true, 200, "[1,2]"},
        {true, 500, "busy"},
        {},
        {true, 200, R"({"errorcode":3,"dzb":[{"memo":"x"}]})"},
    };
    for (const vg::HttpResponse& response : bad) {
        // Raised by hand, because these replies arrive without a tap on the message button.
        play_->CreateProgressLayer();
        answer(response);
        EXPECT_EQ(board(), nullptr) << response.body;
        EXPECT_FALSE(services_->busy) << response.body;
    }
    ASSERT_NE(openWith(reply(records("m", 3, 1), records("s", 2, 1))), nullptr);
    // Answered but odd: the list concerned is left as it was.
    const std::string odd[] = {R"({"errorcode":0})", R"({"errorcode":0,"dzb":5,"xdxx":"x"})",
                               R"({"errorcode":0,"dzb":[1,"x",null,[]],"xdxx":{}})"};
    for (const std::string& body : odd) {
        answer(body);
        EXPECT_EQ(memos(1), (std::vector<std::string>{"m1", "m2", "m3"})) << body;
        EXPECT_EQ(memos(2), (std::vector<std::string>{"s1", "s2"})) << body;
    }
}

TEST_F(MessageLayerTest, APullPastTheLowerEndAsksForTheOldestIdOnceAtATime) {
    ASSERT_NE(openWith(reply(records("m", 5, 40), records("s", 3, 7))), nullptr);
    // Drops the request made by opening the board, so that only pulls from scrolling are counted.
    server_->requests.clear();
    server_->arguments.clear();
    liftInBox(1, 5);
    EXPECT_TRUE(pulls().empty()) << "5 points is not past the lower end";
    liftInBox(1, 6);
    // The box holds ids 40 to 44, and the pull names 40, the oldest, together with the box number.
    EXPECT_EQ(pulls(), (std::vector<std::vector<std::string>>{{"40", "1"}}));
    EXPECT_TRUE(services_->busy);
    EXPECT_FALSE(play_->messagesMayLoad);
    // The small box is well past its end too, but both boxes share messagesMayLoad, so a pull from
    // one holds back the other until the reply arrives.
    liftInBox(2, 30);
    EXPECT_EQ(pulls().size(), 1u) << "one pull at a time";

    answer(reply(records("old", 2, 20), "[]"));
    EXPECT_FALSE(services_->busy);
    EXPECT_TRUE(play_->messagesMayLoad);
    EXPECT_EQ(memos(1).back(), "old21");
    // A real drag up past the small box's lower end.
    vg::NineSliceSprite* small = board()->getBox(2);
    const vg::Vec2 from = small->convertToWorldSpace(vg::Vec2(0.5f * small->getContentSize().width, 10));
    // Starts 10 points above the lower edge of the box and moves up 60 in six steps, far more than
    // the 5 points tolerated. The box holds ids 7 to 9, so 7 is asked for.
    driver_.swipe(from, from + vg::Vec2(0, 60), 6);
    EXPECT_EQ(pulls().back(), (std::vector<std::string>{"7", "2"}));
}

TEST_F(MessageLayerTest, AFailedPullLetsTheNextScrollPullAgain) {
    ASSERT_NE(openWith(reply(records("m", 2, 9), "[]")), nullptr);
    server_->requests.clear();
    server_->arguments.clear();
    const vg::HttpResponse failures[] = {
        {}, {true, 500, "busy"}, {true, 200, R"({"errorcode":1})"}, {true, 200, "<html>"}};
    for (const vg::HttpResponse& failure : failures) {
        // Pulls add up over the loop, so each round expects exactly one more than before. A
        // failure that left messagesMayLoad false would stop the next round here.
        const std::size_t before = pulls().size();
        liftInBox(1, 20);
        ASSERT_EQ(pulls().size(), before + 1) << failure.body;
        answer(failure);
        EXPECT_FALSE(services_->busy) << failure.body;
        EXPECT_TRUE(play_->messagesMayLoad) << failure.body;
        EXPECT_EQ(memos(1), (std::vector<std::string>{"m9", "m10"})) << failure.body;
    }
    // An empty list, or one of posted messages only, has nothing to ask for.
    liftInBox(2, 20);
    // The four failures made four pulls, and the empty small box adds none. The flag must stay
    // true as well, since no reply would come to set it again.
    EXPECT_EQ(pulls().size(), 4u);
    EXPECT_TRUE(play_->messagesMayLoad);
}

TEST_F(MessageLayerTest, ComposingNeedsANicknameFirst) {
    ASSERT_NE(openWith(reply("[]", "[]")), nullptr);
    // No nickname is known yet, so the button opens the nickname popup in place of the composer.
    driver_.tap(board()->buttonPoint(MessageLayer::kBigTag));
    EXPECT_NE(popupOf(play_, "nicknameLayer"), nullptr);
    EXPECT_EQ(popupOf(play_, "PopUpSendMsgLayer"), nullptr);
    popupOf(play_, "nicknameLayer")->close();

    play_->engine->nickNameKnown = true;
    // The two button tags double as the composer's message type, as the check on type() shows.
    for (int type : {MessageLayer::kBigTag, MessageLayer::kSmallTag}) {
        driver_.tap(board()->buttonPoint(type));
        auto* composer = dynamic_cast<PopUpSendMsgLayer*>(popupOf(play_, "PopUpSendMsgLayer"));
        ASSERT_NE(composer, nullptr) << type;
        EXPECT_EQ(composer->type(), type);
        composer->close();
    }
}

TEST_F(MessageLayerTest, APostedMessageStandsLowestInItsBoxAndTheListIsNotTrimmed) {
    // Both lists start exactly full. A trim after posting would leave 100 and 40, so sizes of 101
    // and 41 prove that a posted message pushes nothing out.
    ASSERT_NE(openWith(reply(records("m", 100, 1), records("s", 40, 1))), nullptr);
    play_->engine->nickNameKnown = true;
    play_->engine->nickName = "Me";
    struct Case {
        int type;
        int colour;
        const char* words;
        std::size_t size;
    };
    for (const Case& c : {Case{1, 12, "hello all", 101}, Case{2, 11, "psst", 41}}) {
        play_->popups().open(PopupRequest::composer(c.type));
        auto* composer = dynamic_cast<PopUpSendMsgLayer*>(popupOf(play_, "PopUpSendMsgLayer"));
        ASSERT_NE(composer, nullptr);
        composer->getEntry()->setText(c.words);
        composer->pickColour(c.colour);
        composer->send();
        ASSERT_EQ(sent("saveMessageToServer").back(),
                  (std::vector<std::string>{c.words, std::to_string(c.colour), std::to_string(c.type)}));
        // The reply brings the new balance, which replaces the 100 diamonds of the start. The
        // composer closes and the message reaches the board only with this reply.
        link_->onHttpSaveMessageComplete(vg::HttpResponse{true, 200, R"({"errorcode":0,"userdiamond":35})"});
        EXPECT_EQ(popupOf(play_, "PopUpSendMsgLayer"), nullptr);
        EXPECT_EQ(play_->engine->getTotalDiamond(), 35);
        EXPECT_FALSE(services_->busy);
        ASSERT_EQ(board()->messages(c.type).size(), c.size);
        // The posted message goes to the front of the list, the lowest place, and not behind the
        // older ones where pulled records go.
        EXPECT_EQ(board()->lines(c.type).front()->getString(), std::string("Me:") + c.words);
        EXPECT_FLOAT_EQ(board()->lines(c.type).front()->getPositionY(), 0.0f);
        vg::Color4B colour;
        ASSERT_TRUE(PlayerText::colourOf(c.colour, colour));
        EXPECT_EQ(board()->lines(c.type).front()->getTextColor(), colour);
    }
}

}  // namespace
