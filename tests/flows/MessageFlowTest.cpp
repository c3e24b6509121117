// The message board and the barrage against the local game server: a new
// player chooses a nickname, posts a message the server charges for, and
// sends a free and a paid barrage that fly on zone 5; a paid barrage whose
// send fails is sent again without a second trade.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "battle/BarrageShow.h"
#include "battle/SceneButtons.h"
#include "flows/FlowFixture.h"
#include "panels/kit/TextEntry.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/HttpClient.h"
#include "platform/system/UserDefault.h"
#include "popups/ConfirmSendBarrage.h"
#include "popups/MessageLayer.h"
#include "popups/NicknameLayer.h"
#include "popups/PopUpSendMsgLayer.h"
#include "server/FaultInjector.h"
#include "server/ServerStore.h"
#include "support/PopupProbe.h"

namespace {

class MessageFlowTest : public flowtest::FlowFixture {
protected:
    template <class T>
    T* open(GamePlay* play, const char* name) const {
        return dynamic_cast<T*>(popupOf(play, name));
    }
    void type(PopUpSendMsgLayer* composer, const std::string& words) {
        composer->getEntry()->open();
        vg::IMEDispatcher::getInstance().dispatchInsertText(words);
        composer->getEntry()->close();
    }
    bool idle() const { return vg::HttpClient::getInstance().inFlight() == 0; }
    // A barrage typed on the open zone and confirmed.
    ConfirmSendBarrage* askBarrage(GamePlay* play, const std::string& words) {
        play->sceneButtons->button(SceneButtons::Barrage)->activate();
        auto* composer = open<PopUpSendMsgLayer>(play, "PopUpSendMsgLayer");
        if (!composer) return nullptr;
        type(composer, words);
        composer->send();
        return open<ConfirmSendBarrage>(play, "ConfirmSendBarrage");
    }
    static bool flies(GamePlay* play, const std::string& words) {
        for (const auto& label : play->barrage->labels())
            if (label->getString() == words) return true;
        for (const auto& entry : play->barrage->entries())
            if (entry.memo == words) return true;
        return false;
    }
};

TEST_F(MessageFlowTest, APlayerPostsAMessageAndSendsBarragesThatFlyOnZoneFive) {
    launch();
    registerPlayer("poster", "s3cret-pass");
    GamePlay* play = running<GamePlay>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    const int userId = play->engine->getUserId();
    server_->store().grantDiamonds(userId, 40);
    play->engine->diamond = 40;

    // The board opens with the server's lists; posting asks for a nickname first.
    play->sceneButtons->button(SceneButtons::Messages)->activate();
    ASSERT_TRUE(pumpUntil([&] { return open<MessageLayer>(play, "messageLayer") != nullptr; }));
    vg::RefPtr<MessageLayer> board(open<MessageLayer>(play, "messageLayer"));
    driver_.tap(board->buttonPoint(MessageLayer::kBigTag));
    auto* nickname = open<NicknameLayer>(play, "nicknameLayer");
    ASSERT_NE(nickname, nullptr);
    nickname->getEntry()->setText("Poster");
    ASSERT_TRUE(nickname->send());
    ASSERT_TRUE(pumpUntil([&] { return play->nicknameSet && play->popups().isOpen(PopupKind::Ranking); }));
    play->popups().close(PopupKind::Ranking);

    driver_.tap(board->buttonPoint(MessageLayer::kBigTag));
    auto* composer = open<PopUpSendMsgLayer>(play, "PopUpSendMsgLayer");
    ASSERT_NE(composer, nullptr);
    type(composer, "Hello board");
    composer->pickColour(11);
    composer->send();
    ASSERT_TRUE(pumpUntil([&] { return open<PopUpSendMsgLayer>(play, "PopUpSendMsgLayer") == nullptr && idle(); }));
    EXPECT_EQ(board->lines(1).front()->getString(), "Poster:Hello board");
    EXPECT_EQ(play->engine->getTotalDiamond(), 30);
    EXPECT_EQ(server_->store().diamonds(userId), 30);
    // Opened again, the board shows it from the server.
    board->close();
    play->sceneButtons->button(SceneButtons::Messages)->activate();
    ASSERT_TRUE(pumpUntil([&] { return open<MessageLayer>(play, "messageLayer") != nullptr; }));
    board = open<MessageLayer>(play, "messageLayer");
    ASSERT_FALSE(board->messages(1).empty());
    EXPECT_EQ(MessageLayer::lineOf(board->messages(1).front()), "Poster:Hello board");
    EXPECT_GT(board->messages(1).front().mid, 0);
    board->close();

    // A free barrage on zone 5.
    play->currentZone = 5;
    play->enterBarrageZone();
    ASSERT_TRUE(pumpUntil([&] { return !play->barragePlayPending; }));
    ConfirmSendBarrage* confirm = askBarrage(play, "Zone five!");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->barragePrice(), 0);
    confirm->confirm();
    ASSERT_TRUE(pumpUntil([&] { return open<PopUpSendMsgLayer>(play, "PopUpSendMsgLayer") == nullptr && idle(); }));
    EXPECT_TRUE(flies(play, "Zone five!"));
    EXPECT_EQ(vg::UserDefault::getInstance().getIntegerForKey("sendCoolTime", 0), 1);

    // The account's free barrages of the day used up (on another device):
    // the next one is paid, and its failed send is retried without a second trade.
    const long now = static_cast<long>(std::time(nullptr));
    for (int i = 0; i < 2; ++i)
        server_->store().addBarrage(userId, 10, "elsewhere " + std::to_string(i), 10, now - 100 - i, now, 0, 3);
    vg::UserDefault::getInstance().setIntegerForKey("sendCoolTime", 3);
    play->barrageCoolDown = 0;
    confirm = askBarrage(play, "Paid for!");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->barragePrice(), 5);
    FaultInjector::Rule rule;
    rule.kind = FaultInjector::Kind::Http500;
    rule.path = "sendBarrage.php";
    rule.times = 1;
    server_->faults().add(rule);
    vg::RefPtr<PopUpSendMsgLayer> paying(open<PopUpSendMsgLayer>(play, "PopUpSendMsgLayer"));
    ASSERT_NE(paying, nullptr);
    confirm->confirm();
    // The trade is confirmed, then the barrage's send fails.
    ASSERT_TRUE(pumpUntil([&] { return paying->isPaid() && idle(); }));
    ASSERT_TRUE(paying->isOpen());
    EXPECT_EQ(server_->store().diamonds(userId), 25);
    confirm = open<ConfirmSendBarrage>(play, "ConfirmSendBarrage");
    ASSERT_NE(confirm, nullptr);
    confirm->confirm();
    ASSERT_TRUE(pumpUntil([&] { return open<PopUpSendMsgLayer>(play, "PopUpSendMsgLayer") == nullptr && idle(); }));
    EXPECT_TRUE(flies(play, "Paid for!"));
    EXPECT_EQ(server_->store().diamonds(userId), 25) << "one trade";
    EXPECT_EQ(play->engine->getTotalDiamond(), 25);
    bool kept = false;
    for (const auto& barrage : server_->store().barrages(5, 50)) kept = kept || barrage.memo == "Paid for!";
    EXPECT_TRUE(kept);
}

}  // namespace
