#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/AutoreleasePool.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/base/RefPtr.h"
#include "platform/system/sdk/SdkChannel.h"
#include "platform/system/sdk/StandInSdk.h"
#include "services/bridge/AuthSupport.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/NativeCall.h"
#include "services/bridge/PurchaseSupport.h"
#include "support/MainThreadDrain.h"
#include "support/SdkResultRecorder.h"

using namespace std::chrono_literals;
using testsupport::Members;
using testsupport::SdkResultRecorder;
using vg::StandInSdk;

namespace {

// The expected values in the fixture's tests, such as standin-user, come from this script, so the
// two have to be changed together.
const std::string kDefaultScript = std::string(SWIPEQUEST_DATA_DIR) + "/standin-sdk.json";

// The marker keeps an absent member apart from one that is present but empty.
std::string memberOf(const Members& members, const std::string& key) {
    for (const auto& member : members) {
        if (member.first == key) return member.second;
    }
    return "<missing>";
}

class StandIn : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, so no test goes on with a null sdk; TearDown still
    // runs.
    void SetUp() override {
        std::string error;
        sdk = StandInSdk::fromFile(kDefaultScript, &error);
        ASSERT_TRUE(sdk) << error;
        vg::SdkChannel::install(sdk);
    }
    // The handlers hold a plain pointer to the recorder, which the fixture releases after this
    // method, so they must be cleared here.
    void TearDown() override {
        vg::SdkChannel::install(nullptr);
        Singleton<PurchaseSupport>::instance()->purchaseEvent.clearResultHandler();
        Singleton<AuthSupport>::instance()->authEvent.clearResultHandler();
        Singleton<DataAnalyzeSupport>::instance()->configEvent.clearResultHandler();
        vg::AutoreleasePool::getInstance().clear();
    }

    // Loaded anew for each test, so the recorded calls start empty and the order numbers start at
    // 1.
    std::shared_ptr<StandInSdk> sdk;
    vg::RefPtr<SdkResultRecorder> owner = vg::makeRef<SdkResultRecorder>();
};

}  // namespace

TEST_F(StandIn, DefaultScriptSupportsTheGameButNotQuitExitOrCrashReports) {
    for (const char* method : {"init", "getGameConfig", "auth", "purchase", "share"}) {
        EXPECT_EQ(sdk->isMethodSupport(method), 1) << method;
    }
    for (const char* method : {"onNativeCrashed", "requestQuitGame", "exitGame"}) {
        EXPECT_EQ(sdk->isMethodSupport(method), 0) << method;
    }
    // With the method unsupported, the bridge reports 0 to the game instead of passing on a
    // request.
    EXPECT_EQ(Singleton<AuthSupport>::instance()->requestQuitGame(), 0);
}

TEST_F(StandIn, PurchaseAnswerArrivesOnTheMainThreadFromTheStandInsThread) {
    EXPECT_NE(sdk->answerThreadId(), std::this_thread::get_id());
    Singleton<PurchaseSupport>::instance()->purchaseEvent.setResultHandler(owner.get(), &SdkResultRecorder::onResult);

    Singleton<PurchaseSupport>::instance()->purchase("42", "42", "", 7, 1);
    ASSERT_TRUE(sdk->waitUntilIdle(5s));
    EXPECT_TRUE(owner->results.empty()) << "queued for the main thread, not run on the stand-in's";
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return !owner->results.empty(); }));

    const auto& result = owner->results[0];
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.thread, std::this_thread::get_id());
    EXPECT_EQ(memberOf(result.members, "order"), "standin-order-1");
    // The 7 passed to purchase comes back as text, so the script fills it in from the call.
    EXPECT_EQ(memberOf(result.members, "type"), "7") << "the item type of the call";
    EXPECT_EQ(memberOf(result.members, "errorCode"), "<missing>");

    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "purchase");
}

TEST_F(StandIn, InitAuthAndConfigAnswersReachTheirReceivers) {
    auto config = vg::makeRef<SdkResultRecorder>();
    Singleton<AuthSupport>::instance()->authEvent.setResultHandler(owner.get(), &SdkResultRecorder::onResult);
    Singleton<DataAnalyzeSupport>::instance()->configEvent.setResultHandler(config.get(), &SdkResultRecorder::onResult);

    Singleton<NativeCall>::instance()->init();
    Singleton<AuthSupport>::instance()->auth();
    Singleton<DataAnalyzeSupport>::instance()->getGameConfig();
    ASSERT_TRUE(testsupport::drainMainThreadUntil(
        [&] { return !owner->results.empty() && !config->results.empty() && sdk->waitUntilIdle(0ms); }));
    vg::MainThreadQueue::getInstance().runPending();

    EXPECT_TRUE(Singleton<NativeCall>::instance()->isInitCompleted());
    ASSERT_EQ(owner->results.size(), 1u);
    EXPECT_EQ(owner->results[0].code, 0);
    EXPECT_EQ(memberOf(owner->results[0].members, "userId"), "standin-user");
    ASSERT_EQ(config->results.size(), 1u);
    EXPECT_EQ(memberOf(config->results[0].members, "server_url"), "http://127.0.0.1:8765/mother_android/");
    EXPECT_EQ(memberOf(config->results[0].members, "formalServer"), "false");
    EXPECT_EQ(memberOf(config->results[0].members, "baseDataFileName"), "data.json");
}

TEST_F(StandIn, RecordsCallsWithoutAnswersAndByteBlocks) {
    const unsigned char image[] = {9, 8, 7};
    NativeCall::regBytes("5", sizeof image, image);
    // The null pointer ends the variable list of keys and values.
    NativeCall::evalWithKeyAndValue("recordEvent", "eventID", "boss", nullptr);
    ASSERT_TRUE(sdk->waitUntilIdle(5s));
    // Waiting for idle first is what gives the zero its meaning: an answer could otherwise still
    // be on its way.
    EXPECT_EQ(vg::MainThreadQueue::getInstance().runPending(), 0u) << "no answer for recordEvent";

    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(testsupport::membersOfJson(sdk->calls()[0].json), (Members{{"eventID", "boss"}}));
    ASSERT_EQ(sdk->registeredBytes().size(), 1u);
    EXPECT_EQ(sdk->registeredBytes()[0].key, "5");
    EXPECT_EQ(sdk->registeredBytes()[0].bytes, std::vector<unsigned char>({9, 8, 7}));
}

// Each script breaks one rule: the text must be a JSON object, supported a list of strings,
// answers an object, and each answer needs a text type and a result that is an object, not JSON
// inside a string. Refusal is a null pointer plus a message.
TEST(StandInScript, BadScriptsAreRefusedWithAReason) {
    const char* scripts[] = {
        "",
        "not json",
        "[]",
        R"({"supported": "auth"})",
        R"({"supported": [1]})",
        R"({"answers": []})",
        R"({"answers": {"auth": {"type": 1, "result": {}}}})",
        R"({"answers": {"auth": {"type": "auth"}}})",
        R"({"answers": {"auth": {"type": "auth", "result": "{}"}}})",
    };
    for (const char* script : scripts) {
        std::string error;
        EXPECT_FALSE(StandInSdk::fromJson(script, &error)) << script;
        EXPECT_FALSE(error.empty()) << script;
    }
    std::string error;
    EXPECT_FALSE(StandInSdk::fromFile("/nonexistent/standin.json", &error));
    EXPECT_FALSE(error.empty());
}

// Both uses of the order placeholder in one answer share an id, and the next answer gets a new
// one. An argument the call did not pass becomes empty text, so c reads "3/".
TEST(StandInScript, PlaceholdersTakeCallMembersAndOneOrderIdPerAnswer) {
    auto sdk = StandInSdk::fromJson(R"({"answers": {"m": {"type": "t", "result": {
        "errorCode": "0", "a": "${order}", "b": "id ${order}", "c": "${arg:count}/${arg:none}",
        "nested": {"d": "${arg:name}"}}}}})");
    ASSERT_TRUE(sdk);
    vg::SdkChannel::install(sdk);
    NativeCall::evalWithKeyAndValue("m", "count", "3", "name", "x\"y", nullptr);
    NativeCall::evalWithKeyAndValue("m", nullptr);
    ASSERT_TRUE(sdk->waitUntilIdle(5s));
    vg::SdkChannel::install(nullptr);

    auto recorder = vg::makeRef<testsupport::SdkResultRecorder>();
    // Passes a raw bridge event on to the recorder, since this script's event type has no
    // singleton of its own.
    struct Receiver : INativeEventHandle {
        testsupport::SdkResultRecorder* into;
        void handle(int code, vg::Dictionary* dict) override { into->onResult(code, dict); }
    } receiver;
    receiver.into = recorder.get();
    // Registered after both answers were queued and still in time, because the handler is looked
    // up when the queue runs.
    NativeCall::regHandler("t", &receiver);
    vg::MainThreadQueue::getInstance().runPending();
    // The receiver is a local object, so the bridge must drop its pointer before the test returns.
    NativeCall::removeHandle("t", &receiver);

    ASSERT_EQ(recorder->results.size(), 2u);
    const Members& first = recorder->results[0].members;
    EXPECT_EQ(memberOf(first, "a"), "standin-order-1");
    EXPECT_EQ(memberOf(first, "b"), "id standin-order-1");
    EXPECT_EQ(memberOf(first, "c"), "3/");
    EXPECT_EQ(memberOf(recorder->results[1].members, "a"), "standin-order-2");
    vg::AutoreleasePool::getInstance().clear();
}
