/*
 * Checks how purchases the game server still lists as pending are recovered, using real HTTP
 * requests to a local server. RemotePurchaseUtil requests the list, and accepted orders reach the
 * same purchase event handler that SDK answers use; finishing an order sends a second kind of
 * request. The server records requests on its own threads while replies need the main thread, so a
 * test starts a request, drains the main thread until nothing is in flight, and only then reads
 * the results. The server address and the handler live in singletons and are reset after each
 * test.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/system/HttpClient.h"
#include "platform/base/RefPtr.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/RemotePurchaseUtil.h"
#include "services/bridge/Singleton.h"
#include "support/LoopbackServer.h"
#include "support/MainThreadDrain.h"
#include "support/RecordingSdkChannel.h"
#include "support/SdkResultRecorder.h"

using testsupport::Members;
using testsupport::SdkResultRecorder;

namespace {

// The game server's purchase endpoints, answering with whatever a test sets.
class PendingOrderServer {
public:
    // Both routes are in place before the server starts, so no request can arrive without its
    // handler.
    PendingOrderServer() {
        server_.server().Get("/mother_android/check_panding_transaction.php",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 std::lock_guard<std::mutex> lock(mutex_);
                                 // The target keeps the query as it was sent, while
                                 // get_param_value returns the decoded value. Recording both lets
                                 // a test check the encoding and what the server makes of it.
                                 targets_.push_back(request.target);
                                 account_ = request.get_param_value("account");
                                 response.status = status_;
                                 response.set_content(body_, "application/json");
                             });
        server_.server().Get("/mother_android/complete_transaction.php",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 std::lock_guard<std::mutex> lock(mutex_);
                                 targets_.push_back(request.target);
                                 completedOrder_ = request.get_param_value("order");
                                 response.status = 500;  // ignored by the client
                             });
        server_.start();
    }

    void answer(int status, std::string body) {
        // The handlers read status and body on server threads, so both change under one lock and a
        // request cannot see half of an answer.
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string baseUrl() const { return server_.url("/mother_android/"); }
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are recorded.
    std::vector<std::string> targets() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    std::string account() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return account_;
    }
    std::string completedOrder() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return completedOrder_;
    }

private:
    testsupport::LoopbackServer server_;
    // Mutable because the const getters have to lock it too.
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::vector<std::string> targets_;
    std::string account_;
    std::string completedOrder_;
};

bool waitForReplies() {
    // Requests must be started before this is called; with none in flight the condition already
    // holds and there is nothing to wait for.
    return testsupport::drainMainThreadUntil([] { return vg::HttpClient::getInstance().inFlight() == 0; });
}

class RemotePurchase : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string base = server.baseUrl();
        // The address is captured by value, so the provider stored in the singleton does not refer
        // to a local that ends with SetUp.
        RemotePurchaseUtil::getInstance().setServerUrlProvider([base] { return base; });
        purchaseEvent().setResultHandler(owner.get(), &SdkResultRecorder::onResult);
    }
    void TearDown() override {
        // Without this, later tests that call reNotify or finishOrder would send requests to a
        // server that no longer runs.
        RemotePurchaseUtil::getInstance().setServerUrlProvider(nullptr);
        purchaseEvent().clearResultHandler();
        vg::AutoreleasePool::getInstance().clear();
    }
    static NativeEvent& purchaseEvent() { return Singleton<PurchaseSupport>::instance()->purchaseEvent; }

    std::vector<std::string> deliveredOrders() const {
        std::vector<std::string> orders;
        for (const auto& result : owner->results) {
            EXPECT_EQ(result.code, 0);
            // An order delivered without an order member shows up as "?" in the comparison instead
            // of being dropped unnoticed.
            std::string order = "?";
            for (const auto& member : result.members) {
                if (member.first == "order") order = member.second;
            }
            orders.push_back(order);
        }
        return orders;
    }

    testsupport::ScopedRecordingSdk sdk;
    PendingOrderServer server;
    // Kept by the fixture as well as by the handler, so results can still be read after a handler
    // is cleared.
    vg::RefPtr<SdkResultRecorder> owner = vg::makeRef<SdkResultRecorder>();
};

}  // namespace

TEST_F(RemotePurchase, ReNotifyAsksTheServerWithTheEncodedAccount) {
    server.answer(200, R"({"list":[]})");
    Singleton<PurchaseSupport>::instance()->reNotify("ann & bo", "42", nullptr);
    ASSERT_TRUE(waitForReplies());

    ASSERT_EQ(server.targets().size(), 1u);
    // The ampersand has to be sent as %26, otherwise the account would end at "ann " and the rest
    // would become another parameter. The null server is sent as an empty value.
    EXPECT_EQ(server.targets()[0], "/mother_android/check_panding_transaction.php?account=ann+%26+bo&role=42&server=");
    EXPECT_EQ(server.account(), "ann & bo");
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "reNotify");
    EXPECT_TRUE(owner->results.empty()) << "an empty list delivers nothing";
}

TEST_F(RemotePurchase, RepliesDeliverOnlyListedRealMoneyOrdersInOrder) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        std::vector<std::string> delivered;
    };
    // Only a 200 reply holding an object with a list array delivers anything. Within the list,
    // types 5 and 14 pass while 4 and 15 do not, and a type may be a number or a text, as "10"
    // shows. Entries with no type, a non-numeric text or 5.5 are skipped, as are entries that are
    // not objects. One skipped entry does not stop the ones after it: T10 comes seventh or later
    // and is still delivered.
    const Case cases[] = {
        {"two orders", 200, R"({"list":[{"order":"A","type":5},{"order":"B","type":"14","price":"6"}]})", {"A", "B"}},
        {"not 200", 500, R"({"list":[{"order":"A","type":5}]})", {}},
        {"not JSON", 200, "<html>busy</html>", {}},
        {"not an object", 200, R"([{"order":"A","type":5}])", {}},
        {"no list", 200, R"({"errorcode":0})", {}},
        {"list not an array", 200, R"({"list":{"order":"A","type":5}})", {}},
        {"filtered types", 200,
         R"({"list":[{"order":"T3","type":3},{"order":"T0"},{"order":"Tx","type":"abc"},)"
         R"({"order":"T15","type":15},{"order":"T5.5","type":5.5},"T7",7,)"
         R"({"order":"T10","type":"10"},{"order":"T4","type":4}]})",
         {"T10"}},
    };
    for (const Case& c : cases) {
        // The recorder lives as long as the fixture, so orders from the previous case are removed
        // first.
        owner->results.clear();
        server.answer(c.status, c.body);
        RemotePurchaseUtil::getInstance().checkPandingTransaction("42", "42", "");
        ASSERT_TRUE(waitForReplies()) << c.what;
        EXPECT_EQ(deliveredOrders(), c.delivered) << c.what;
    }
}

TEST_F(RemotePurchase, DeliveredOrderKeepsItsMembers) {
    server.answer(200, R"({"list":[{"order":"A","type":"7","price":"30"}]})");
    RemotePurchaseUtil::getInstance().checkPandingTransaction("42", "42", "");
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(owner->results.size(), 1u);
    // Filtering only looks at the type; the handler still receives it along with the other
    // members.
    EXPECT_EQ(owner->results[0].members, (Members{{"order", "A"}, {"type", "7"}, {"price", "30"}}));
}

TEST_F(RemotePurchase, FinishOrderCompletesTheServerOrderAndIgnoresTheReply) {
    Singleton<PurchaseSupport>::instance()->finishOrder("GPA 1/2");
    ASSERT_TRUE(waitForReplies());

    ASSERT_EQ(server.targets().size(), 1u);
    // The blank becomes a plus sign and the slash %2F, and the server decodes them back to the
    // original order number.
    EXPECT_EQ(server.targets()[0], "/mother_android/complete_transaction.php?order=GPA+1%2F2");
    EXPECT_EQ(server.completedOrder(), "GPA 1/2");
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "finishOrder");
    // The server answers this route with status 500, and neither that nor the finished order may
    // reach the purchase handler.
    EXPECT_TRUE(owner->results.empty());
}

TEST_F(RemotePurchase, NoServerAddressSendsNothing) {
    // Undoes the address that SetUp installed, leaving the server running so that a stray request
    // would be recorded.
    RemotePurchaseUtil::getInstance().setServerUrlProvider(nullptr);
    Singleton<PurchaseSupport>::instance()->reNotify("42", "42", "");
    RemotePurchaseUtil::getInstance().finishTransaction("A");
    // Checked at once, without waiting, because a request that had been started would be counted
    // here.
    EXPECT_EQ(vg::HttpClient::getInstance().inFlight(), 0u);
    // The single call comes from reNotify; finishTransaction is called on the util directly and
    // does not go through the SDK.
    EXPECT_EQ(sdk->calls().size(), 1u) << "the SDK is still asked";
    EXPECT_TRUE(server.targets().empty());
}
