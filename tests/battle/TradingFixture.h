#pragma once

// A battle scene whose diamond trades are recorded and answered through the
// real reply handler, for the diamond spends and the popups built on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/DiamondSpend.h"
#include "model/StoreItemHandle.h"
#include "model/TradeReplies.h"
#include "platform/system/HttpResponse.h"
#include "services/net/ServerConnect.h"
#include "support/RecordingGameServer.h"

namespace tradingfixture {

using Outcome = DiamondSpend::Outcome;
using Press = DiamondSpend::Press;

constexpr int kBoxHero = 51;

// How a test ends the trade sent last.
enum class End { Confirmed, Refused, HttpError, NoAnswer, BadSignature, NotYet };

class TradingFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        StoreItemHandle::getInstance()->InitAllStoreItem();
    }
    void TearDown() override {
        link_.reset();
        StoreItemHandle::getInstance()->InitAllStoreItem();
        BattleFixture::TearDown();
    }

    // The scene with a balance; its trades are recorded and answered here.
    void startTrading(int diamonds) {
        ASSERT_NE(start(true,
                        [this](Engine*) {
                            server_ = std::make_shared<testsupport::RecordingGameServer>();
                            return server_;
                        }),
                  nullptr);
        play_->engine->diamond = diamonds;
        link_ = std::make_unique<ServerConnect>(play_->engine.get());
        server_->requests.clear();
        server_->arguments.clear();
    }
    std::vector<std::string> tradesSent() const {
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < server_->requests.size(); ++i) {
            if (server_->requests[i] == "saveBuyDiamondToServer") numbers.push_back(server_->arguments[i][1]);
        }
        return numbers;
    }
    void answer(const vg::HttpResponse& response) { link_->onHttpGetDiamondStateConnectComplete(response); }
    void answer(int item, int diamond, int code = 0, bool goodSignature = true) {
        ASSERT_FALSE(tradesSent().empty());
        answer(vg::HttpResponse{true, 200,
                                tradereplies::signedTradeReply(tradesSent().back(), item, diamond,
                                                               play_->engine->getUserId(), code,
                                                               code == 0 ? "Success" : "3", goodSignature)});
    }
    // Ends the last trade of that item; `diamond` is the server's balance.
    void endTrade(End end, int item, int diamond) {
        switch (end) {
            case End::Confirmed: answer(item, diamond); break;
            case End::Refused: answer(item, diamond, 1); break;
            case End::HttpError: answer(vg::HttpResponse{true, 500, "busy"}); break;
            case End::NoAnswer: answer(vg::HttpResponse{}); break;
            case End::BadSignature: answer(item, diamond, 0, false); break;
            case End::NotYet:
                // Sent again three times after 5 s each; the fourth "not yet" gives up.
                for (int sent = 0; sent < 4; ++sent) {
                    answer(item, diamond, 9);
                    if (sent < 3) advance(5.1);
                }
                break;
        }
    }
    static Outcome outcomeOf(End end) {
        switch (end) {
            case End::Confirmed: return Outcome::Confirmed;
            case End::Refused: return Outcome::Refused;
            case End::NotYet: return Outcome::GivenUp;
            default: return Outcome::Failed;
        }
    }

    std::shared_ptr<testsupport::RecordingGameServer> server_;
    std::unique_ptr<ServerConnect> link_;
};

}  // namespace tradingfixture
