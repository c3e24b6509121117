/*
 * Drives the bridge between the game and the platform SDK in both directions. Outgoing calls leave
 * as a method name plus a JSON object and are read back from a recording channel. Incoming answers
 * are JSON objects whose type selects the registered receivers and whose result is itself a JSON
 * text; its errorCode becomes an integer argument and the remaining members travel as a
 * Dictionary. The receivers, the facades and their events are singletons shared by the whole
 * program, so tests undo what they register. Answers delivered from another thread wait in the
 * main thread's queue until it is drained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonNumber.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"
#include "platform/system/sdk/SdkChannel.h"
#include "services/bridge/AuthSupport.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/NativeCall.h"
#include "services/bridge/NativeEvent.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/SocialSupport.h"
#include "services/bridge/nativeHandlerRegistry.h"
#include "support/RecordingSdkChannel.h"
#include "support/SdkResultRecorder.h"

using testsupport::Members;
using testsupport::membersOfJson;
using testsupport::ScopedRecordingSdk;
using testsupport::sdkAnswer;
using testsupport::SdkResultRecorder;

namespace {

NativeCall* bridge() { return Singleton<NativeCall>::instance(); }
// The event belongs to a singleton, so a handler set by one test would still be there for the next
// unless it is cleared.
NativeEvent& purchaseEvent() { return Singleton<PurchaseSupport>::instance()->purchaseEvent; }

// A receiver that runs a callback and logs its name.
class LoggingReceiver : public INativeEventHandle {
public:
    LoggingReceiver(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void handle(int code, vg::Dictionary*) override {
        // Logged before the callback runs, so the entry exists even when the callback unregisters
        // this receiver.
        log_.push_back(name_ + ":" + std::to_string(code));
        if (onHandle) onHandle();
    }
    std::function<void()> onHandle;

private:
    std::string name_;
    // Receivers share one log by reference, which makes the order between them visible. The log
    // has to outlive them.
    std::vector<std::string>& log_;
};

class NativeBridge : public ::testing::Test {
protected:
    void TearDown() override {
        // The handler holds a reference on its owner. By now the test's own reference is gone, so
        // this releases the owner as well as detaching it.
        purchaseEvent().clearResultHandler();
        vg::AutoreleasePool::getInstance().clear();
    }

    // Built anew for each test, so the recorded calls, byte blocks and support queries start
    // empty.
    ScopedRecordingSdk sdk;
};

}  // namespace

TEST(SdkFacades, EventsAreRegisteredDuringStaticInitialisation) {
    // Read before this test touches any singleton: they must exist already.
    const char* const names[] = {"init", "auth", "cancelauth", "config", "device", "purchase", "share"};
    std::vector<std::vector<INativeEventHandle*>> found;
    // The copies are taken first because calling instance() below could itself create and register
    // an event, which would hide one that was not registered at startup.
    for (const char* name : names) found.push_back(nativeHandlerRegistry::getInstance().handlersFor(name));

    // Matched with names by index, so both lists must keep the same order and length. Comparing
    // addresses proves that the registered receiver is the very event the facade exposes.
    const INativeEventHandle* expected[] = {
        bridge(),
        &Singleton<AuthSupport>::instance()->authEvent,
        &Singleton<AuthSupport>::instance()->cancelAuthEvent,
        &Singleton<DataAnalyzeSupport>::instance()->configEvent,
        &Singleton<DataAnalyzeSupport>::instance()->deviceEvent,
        &purchaseEvent(),
        &Singleton<SocialSupport>::instance()->shareEvent,
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Stops the test before found[i][0] is read from an empty vector, and also catches a name
        // registered twice.
        ASSERT_EQ(found[i].size(), 1u) << names[i];
        EXPECT_EQ(found[i][0], expected[i]) << names[i];
    }
}

TEST_F(NativeBridge, PurchaseAnswerReachesReceiverWithoutErrorCode) {
    auto owner = vg::makeRef<SdkResultRecorder>();
    purchaseEvent().setResultHandler(owner.get(), &SdkResultRecorder::onResult);

    bridge()->handleMethodResult(sdkAnswer("purchase", R"({"errorCode":"0","order":"A-17"})").c_str());

    ASSERT_EQ(owner->results.size(), 1u);
    EXPECT_EQ(owner->results[0].code, 0);
    // The errorCode has been taken out of the members because it is already passed as the code.
    EXPECT_EQ(owner->results[0].members, (Members{{"order", "A-17"}}));
}

TEST_F(NativeBridge, AnswerFromAnotherThreadIsDispatchedOnTheMainThread) {
    auto owner = vg::makeRef<SdkResultRecorder>();
    purchaseEvent().setResultHandler(owner.get(), &SdkResultRecorder::onResult);

    std::thread sdkThread([] { vg::SdkChannel::deliverAnswer(sdkAnswer("purchase", R"({"errorCode":"3"})")); });
    // Joining first means the delivery has completely finished. An empty result list then proves
    // the answer was queued, not that it is still on its way.
    sdkThread.join();
    EXPECT_TRUE(owner->results.empty()) << "nothing runs before the main thread drains its queue";

    vg::MainThreadQueue::getInstance().runPending();
    ASSERT_EQ(owner->results.size(), 1u);
    EXPECT_EQ(owner->results[0].code, 3);
    // The recorder notes the thread it was called on; it must be the one that called runPending,
    // not the one that delivered the answer.
    EXPECT_EQ(owner->results[0].thread, std::this_thread::get_id());
}

TEST_F(NativeBridge, MalformedAnswersCallNobody) {
    auto owner = vg::makeRef<SdkResultRecorder>();
    purchaseEvent().setResultHandler(owner.get(), &SdkResultRecorder::onResult);

    // Each entry breaks a different step: the outer text, its type, its result, the inner text,
    // the errorCode, or finding a receiver. A result given as an object instead of a text is
    // refused, and so is a boolean errorCode.
    const std::vector<std::string> answers = {
        "",
        "not json",
        R"(["purchase"])",
        R"({"result":"{\"errorCode\":\"0\"}"})",
        R"({"type":"purchase"})",
        R"({"type":7,"result":"{\"errorCode\":\"0\"}"})",
        R"({"type":"purchase","result":{"errorCode":"0"}})",
        sdkAnswer("purchase", "not json"),
        sdkAnswer("purchase", "[1,2]"),
        sdkAnswer("purchase", R"({"order":"A-1"})"),
        sdkAnswer("purchase", R"({"errorCode":true})"),
        sdkAnswer("nobody-listens", R"({"errorCode":"0"})"),
    };
    for (const std::string& text : answers) bridge()->handleMethodResult(text.c_str());
    // Passed separately because a std::string cannot hold a null pointer.
    bridge()->handleMethodResult(nullptr);

    EXPECT_TRUE(owner->results.empty());
}

TEST_F(NativeBridge, ErrorCodeTextIsReadAsLeadingDecimalInteger) {
    struct Case {
        const char* errorCode;  // JSON value
        int expected;
    };
    // The first column is raw JSON, quotes included, so texts and a bare number can share the
    // table. Reading skips leading blanks and stops at the first character that is no digit:
    // "12abc" gives 12 and " 4" gives 4. Text without a leading number gives 0, and 99999999999 is
    // clamped to the largest 32-bit int.
    const Case cases[] = {
        {R"("0")", 0},     {R"("6")", 6},     {R"("12abc")", 12}, {R"("abc")", 0},
        {R"("")", 0},      {R"("-2")", -2},   {R"(" 4")", 4},     {R"("99999999999")", 2147483647},
        {"5", 5},  // a number instead of a text
    };
    auto owner = vg::makeRef<SdkResultRecorder>();
    purchaseEvent().setResultHandler(owner.get(), &SdkResultRecorder::onResult);
    for (const Case& c : cases) {
        // One recorder serves the whole table, so the previous answer is dropped before the size
        // is checked.
        owner->results.clear();
        bridge()->handleMethodResult(
            sdkAnswer("purchase", std::string(R"({"errorCode":)") + c.errorCode + "}").c_str());
        ASSERT_EQ(owner->results.size(), 1u) << c.errorCode;
        EXPECT_EQ(owner->results[0].code, c.expected) << c.errorCode;
        EXPECT_TRUE(owner->results[0].members.empty());
    }
}

TEST_F(NativeBridge, ReceiversRunInRegistrationOrderAndReRegisteringMovesToTheEnd) {
    std::vector<std::string> log;
    LoggingReceiver first("first", log);
    LoggingReceiver second("second", log);
    // A type used by no facade keeps these answers away from other receivers. The registry stores
    // plain pointers, so both receivers must be removed before they go out of scope at the end of
    // the test.
    NativeCall::regHandler("order-test", &first);
    NativeCall::regHandler("order-test", &second);
    const std::string answer = sdkAnswer("order-test", R"({"errorCode":"2"})");

    bridge()->handleMethodResult(answer.c_str());
    EXPECT_EQ(log, (std::vector<std::string>{"first:2", "second:2"}));

    log.clear();
    // A second registration does not add a second entry; it drops the old position and appends,
    // turning first, second into second, first.
    NativeCall::regHandler("order-test", &first);
    bridge()->handleMethodResult(answer.c_str());
    EXPECT_EQ(log, (std::vector<std::string>{"second:2", "first:2"})) << "registered once, moved to the end";

    log.clear();
    NativeCall::removeHandle("order-test", &second);
    NativeCall::removeHandle("order-test", &second);  // not there any more: nothing
    bridge()->handleMethodResult(answer.c_str());
    EXPECT_EQ(log, (std::vector<std::string>{"first:2"}));

    NativeCall::removeHandle("order-test", &first);
    EXPECT_TRUE(nativeHandlerRegistry::getInstance().handlersFor("order-test").empty());
}

TEST_F(NativeBridge, DispatchWorksOnASnapshotOfTheReceivers) {
    std::vector<std::string> log;
    LoggingReceiver a("a", log);
    LoggingReceiver b("b", log);
    LoggingReceiver c("c", log);
    LoggingReceiver self("self", log);
    NativeCall::regHandler("snap", &self);
    NativeCall::regHandler("snap", &a);
    NativeCall::regHandler("snap", &b);
    // Removing the running receiver must not make the dispatch skip the next one, which walking
    // the live list could do.
    self.onHandle = [&] { NativeCall::removeHandle("snap", &self); };
    // The first dispatch starts with self, a, b. Here a removes b and adds c. The copy still
    // contains b, yet b is not called, so a receiver must also still be registered when its turn
    // comes; c is not in the copy and waits for the next answer.
    a.onHandle = [&] {
        NativeCall::removeHandle("snap", &b);
        NativeCall::regHandler("snap", &c);
    };
    const std::string answer = sdkAnswer("snap", R"({"errorCode":"0"})");

    bridge()->handleMethodResult(answer.c_str());
    EXPECT_EQ(log, (std::vector<std::string>{"self:0", "a:0"})) << "b was removed, c came too late";

    log.clear();
    // Without this, a would register c again during the second dispatch and change the list being
    // checked.
    a.onHandle = nullptr;
    bridge()->handleMethodResult(answer.c_str());
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));

    // Only a and c are left at this point, since self and b were removed during the first
    // dispatch. Both live on this stack frame, so the registry must forget them here.
    NativeCall::removeHandle("snap", &a);
    NativeCall::removeHandle("snap", &c);
}

TEST_F(NativeBridge, InitAnswerRecordsWhetherTheSdkStarted) {
    // Starting the SDK sends one call with an empty object; the outcome arrives later as an answer
    // of type init, which the bridge itself receives.
    bridge()->init();
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "init");
    EXPECT_EQ(membersOfJson(sdk->calls()[0].json), Members{});

    bridge()->handleMethodResult(sdkAnswer("init", R"({"errorCode":"0"})").c_str());
    EXPECT_TRUE(bridge()->isInitCompleted());
    // The latest answer decides: a non-zero code turns the flag off again. It also leaves the
    // shared bridge not started for the tests that follow.
    bridge()->handleMethodResult(sdkAnswer("init", R"({"errorCode":"1"})").c_str());
    EXPECT_FALSE(bridge()->isInitCompleted());
}

TEST_F(NativeBridge, EvalSendsTheArgumentsAsJsonAndTheEmptyObjectForNull) {
    auto args = vg::makeRef<vg::Dictionary>();
    args->setObject(vg::String::create("wechat"), "target");
    args->setObject(vg::JsonNumber::createWithInt(3), "count");
    NativeCall::eval("someMethod", args.get());
    NativeCall::eval("noArgs", nullptr);
    NativeCall::eval(nullptr, args.get());  // no method: nothing is sent

    const auto calls = sdk->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "someMethod");
    // membersOfJson marks a JSON number with a leading #, so "#3" shows the count went out as a
    // number and not as the text "3".
    EXPECT_EQ(membersOfJson(calls[0].json), (Members{{"target", "wechat"}, {"count", "#3"}}));
    EXPECT_EQ(calls[1].method, "noArgs");
    // Position 0 means the text begins with the brace, so null arguments are sent as an object and
    // not as an empty text.
    EXPECT_EQ(calls[1].json.find('{'), 0u);
    EXPECT_EQ(membersOfJson(calls[1].json), Members{});
}

TEST_F(NativeBridge, EvalWithKeyAndValueStopsAtTheFirstNull) {
    // Arguments are read as key and value pairs with no count, so callers have to end the list
    // with null. In m1 the key second has no value and is dropped. In m2 the null in key position
    // ends the list, so b is not read. m3 has no pairs but is still sent. In m4 the empty text is
    // an ordinary value; only null stops the reading.
    NativeCall::evalWithKeyAndValue("m1", "first", "1", "second", nullptr);
    NativeCall::evalWithKeyAndValue("m2", "a", "1", static_cast<const char*>(nullptr), "b", "2", nullptr);
    NativeCall::evalWithKeyAndValue("m3", nullptr);
    NativeCall::evalWithKeyAndValue("m4", "a", "", "b", "x y", nullptr);

    const auto calls = sdk->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(membersOfJson(calls[0].json), (Members{{"first", "1"}}));
    EXPECT_EQ(membersOfJson(calls[1].json), (Members{{"a", "1"}}));
    EXPECT_EQ(membersOfJson(calls[2].json), Members{});
    EXPECT_EQ(membersOfJson(calls[3].json), (Members{{"a", ""}, {"b", "x y"}}));
}

TEST_F(NativeBridge, RegBytesCopiesTheBlock) {
    // The zero byte inside the block shows that the given length decides how much is copied, not a
    // terminator.
    const unsigned char image[] = {0x89, 'P', 'N', 'G', 0x00, 0xFF};
    NativeCall::regBytes("7", sizeof image, image);
    // A null pointer with a length of 4 still hands over a block under its key, but an empty one.
    NativeCall::regBytes("empty", 4, nullptr);

    const auto bytes = sdk->bytes();
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0].first, "7");
    EXPECT_EQ(bytes[0].second, std::vector<unsigned char>(image, image + sizeof image));
    EXPECT_EQ(bytes[1].first, "empty");
    EXPECT_TRUE(bytes[1].second.empty());
}

TEST(NativeBridgeWithoutSdk, CallsDoNothingAndNothingIsSupported) {
    // This test does not use the fixture, because it needs no channel at all. Sending must then be
    // a silent no-op, and support questions must answer 0 instead of reaching for a channel.
    vg::SdkChannel::install(nullptr);
    NativeCall::eval("auth", nullptr);
    NativeCall::regBytes("1", 1, "x");
    EXPECT_EQ(NativeCall::isMethodSupport("auth"), 0);
    EXPECT_FALSE(Singleton<AuthSupport>::instance()->isSupportAuth());
    EXPECT_EQ(Singleton<AuthSupport>::instance()->exitGame(), 0);
}

TEST_F(NativeBridge, NullOwnerClearsTheHandler) {
    auto owner = vg::makeRef<SdkResultRecorder>();
    purchaseEvent().setResultHandler(owner.get(), &SdkResultRecorder::onResult);
    EXPECT_EQ(owner->getReferenceCount(), 2u) << "the handler holds the owner";

    // The owner type is spelled out because nullptr gives the template nothing to deduce it from.
    // A null owner detaches the handler even though a method is given, and the count falls from 2
    // to 1.
    purchaseEvent().setResultHandler<SdkResultRecorder>(nullptr, &SdkResultRecorder::onResult);
    EXPECT_FALSE(purchaseEvent().hasResultHandler());
    EXPECT_EQ(owner->getReferenceCount(), 1u);

    bridge()->handleMethodResult(sdkAnswer("purchase", R"({"errorCode":"0","order":"x"})").c_str());
    EXPECT_TRUE(owner->results.empty());
}

namespace {

// Drops its own handler from inside the callback while the handler holds
// the last reference on it.
class SelfClearingOwner : public vg::Ref {
public:
    explicit SelfClearingOwner(bool& destroyed) : destroyed_(destroyed) {}
    ~SelfClearingOwner() override { destroyed_ = true; }
    // The handler, which holds the last stored reference, is removed first and a member is written
    // afterwards. That is valid only if the dispatch keeps a reference of its own for the length
    // of the call.
    void onResult(int code, vg::Dictionary*) {
        purchaseEvent().clearResultHandler();
        lastCode_ = code;  // still alive here
        // Reads the test's flag through the reference; the destructor would already have set it if
        // the object had died during the clear.
        sawAlive = !destroyed_;
    }
    // Static, so the test can read it after the instance is gone.
    static bool sawAlive;

private:
    bool& destroyed_;
    int lastCode_ = -1;
};
bool SelfClearingOwner::sawAlive = false;

}  // namespace

TEST_F(NativeBridge, OwnerOutlivesACallbackThatRemovesItsHandler) {
    bool destroyed = false;
    {
        // The inner scope ends the test's own reference, leaving the handler as the only holder.
        auto owner = vg::makeRef<SelfClearingOwner>(destroyed);
        purchaseEvent().setResultHandler(owner.get(), &SelfClearingOwner::onResult);
    }
    ASSERT_FALSE(destroyed) << "kept alive by its handler";

    bridge()->handleMethodResult(sdkAnswer("purchase", R"({"errorCode":"0"})").c_str());
    EXPECT_TRUE(SelfClearingOwner::sawAlive);
    // The autorelease pool is not cleared until TearDown, so the object being gone here means the
    // dispatch dropped its reference directly.
    EXPECT_TRUE(destroyed) << "released once the callback returned";
    EXPECT_FALSE(purchaseEvent().hasResultHandler());
}

TEST_F(NativeBridge, FacadeCallsSendTheirMethodAndMembers) {
    struct Case {
        const char* what;
        // Stored as a function so the call happens only once a new recorder is in place for it.
        std::function<void()> call;
        const char* method;
        Members members;
    };
    AuthSupport* auth = Singleton<AuthSupport>::instance();
    DataAnalyzeSupport* data = Singleton<DataAnalyzeSupport>::instance();
    PurchaseSupport* purchase = Singleton<PurchaseSupport>::instance();
    SocialSupport* social = Singleton<SocialSupport>::instance();
    // Numbers are sent as texts: a type of 5 is expected as "5", without the # that marks a JSON
    // number. Null texts in the login, purchase and order calls become empty texts. The share call
    // differs, because a null ends its member list: a null target loses the url too, while a null
    // url keeps the target. Some calls leave under another name; onLoginOK is sent as recordEvent
    // with the eventID login.
    const Case cases[] = {
        {"auth", [&] { auth->auth(); }, "auth", {}},
        {"autoAuth", [&] { auth->autoAuth(); }, "autoAuth", {}},
        {"cancelAuth", [&] { auth->cancelAuth(); }, "cancelAuth", {}},
        {"showUserCenter", [&] { auth->showUserCenter(); }, "showUserCenter", {}},
        {"getGameConfig", [&] { data->getGameConfig(); }, "getGameConfig", {}},
        {"onNativeCrashed", [&] { data->onNativeCrashed(); }, "onNativeCrashed", {}},
        {"RequestDeviceInfo", [&] { data->RequestDeviceInfo(); }, "RequestDeviceInfo", {}},
        {"recordEvent",
         [&] {
             auto members = vg::makeRef<vg::Dictionary>();
             members->setObject(vg::String::create("9"), "zone");
             data->recordEvent("boss", members.get());
             // The eventID must be added to a separate Dictionary, since callers may reuse theirs;
             // the count would otherwise be 2.
             EXPECT_EQ(members->count(), 1u) << "the caller's members are left alone";
         },
         "recordEvent",
         {{"zone", "9"}, {"eventID", "boss"}}},
        {"recordEvent null", [&] { data->recordEvent("start", nullptr); }, "recordEvent", {{"eventID", "start"}}},
        {"recordEventWithKeyAndValue", [&] { data->recordEventWithKeyAndValue("e", "k", "v", "dropped", nullptr); },
         "recordEvent",
         {{"k", "v"}, {"eventID", "e"}}},
        {"onLoginOK", [&] { data->onLoginOK("42", "42", "", nullptr, "", 1); }, "recordEvent",
         {{"account", "42"},
          {"role", "42"},
          {"role_name", ""},
          {"server", ""},
          {"server_name", ""},
          {"grade", "1"},
          {"eventID", "login"}}},
        {"SendCrashInfo", [&] { data->SendCrashInfo("42", "http://h/mother_android/"); }, "ReportCrashInfo",
         {{"userid", "42"}, {"server_url", "http://h/mother_android/"}}},
        {"purchase", [&] { purchase->purchase("42", "42", nullptr, 5, 1); }, "purchase",
         {{"account", "42"}, {"role", "42"}, {"server", ""}, {"type", "5"}, {"count", "1"}}},
        {"restorePurchase", [&] { purchase->restorePurchase("7", nullptr, "s1", 14, -2); }, "restorePurchase",
         {{"account", "7"}, {"role", ""}, {"server", "s1"}, {"type", "14"}, {"count", "-2"}}},
        // No server address is set up here, so only the SDK is asked.
        {"reNotify", [&] { purchase->reNotify("42", "42", nullptr); }, "reNotify",
         {{"account", "42"}, {"role", "42"}, {"server", ""}}},
        {"finishOrder", [&] { purchase->finishOrder("GPA.1"); }, "finishOrder", {{"order", "GPA.1"}}},
        {"finishOrder null", [&] { purchase->finishOrder(nullptr); }, "finishOrder", {{"order", ""}}},
        {"goToShareApp", [&] { social->goToShareApp("wechat"); }, "goToShareApp", {{"target", "wechat"}}},
        {"goToShareApp url", [&] { social->goToShareApp("appstore", "https://store/x"); }, "goToShareApp",
         {{"target", "appstore"}, {"url", "https://store/x"}}},
        {"goToShareApp null target", [&] { social->goToShareApp(nullptr, "https://store/x"); }, "goToShareApp", {}},
        {"goToShareApp null url", [&] { social->goToShareApp("appstore", nullptr); }, "goToShareApp",
         {{"target", "appstore"}}},
    };
    for (const Case& c : cases) {
        // A recorder per case makes the size of 1 and calls[0] refer to this case alone.
        ScopedRecordingSdk fresh;
        c.call();
        const auto calls = fresh->calls();
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].method, c.method) << c.what;
        EXPECT_EQ(membersOfJson(calls[0].json), c.members) << c.what;
    }
}

TEST_F(NativeBridge, SupportQueriesAskForTheirMethod) {
    struct Case {
        const char* method;
        std::function<bool()> ask;
    };
    const Case cases[] = {
        {"auth", [] { return Singleton<AuthSupport>::instance()->isSupportAuth(); }},
        {"showUserCenter", [] { return Singleton<AuthSupport>::instance()->isSupportShowUserCenter(); }},
        {"onNativeCrashed", [] { return Singleton<DataAnalyzeSupport>::instance()->isNativeCrashed(); }},
        {"goToShareApp", [] { return Singleton<SocialSupport>::instance()->isSupporttGoToShareApp("wechat"); }},
    };
    for (const Case& c : cases) {
        ScopedRecordingSdk fresh;
        EXPECT_FALSE(c.ask()) << c.method;
        // The value 2 shows that an answer other than 1 also counts as support.
        fresh->setSupport(c.method, 2);
        EXPECT_TRUE(c.ask()) << c.method;
        // Two questions reach the SDK for two asks, so the first answer is not remembered; support
        // may change while the game runs.
        EXPECT_EQ(fresh->supportQueries(), (std::vector<std::string>{c.method, c.method}));
        EXPECT_TRUE(fresh->calls().empty());
    }
}

TEST_F(NativeBridge, QuitAndExitAskTheSdkFirst) {
    AuthSupport* auth = Singleton<AuthSupport>::instance();
    // Both methods first ask whether the SDK supports them and return 0 without sending anything
    // if it does not. Once support is set, the same calls are sent and return 1.
    EXPECT_EQ(auth->requestQuitGame(), 0);
    EXPECT_EQ(auth->exitGame(), 0);
    EXPECT_TRUE(sdk->calls().empty()) << "nothing is sent to an SDK that lacks the methods";

    sdk->setSupport("requestQuitGame", 1);
    sdk->setSupport("exitGame", 1);
    EXPECT_EQ(auth->requestQuitGame(), 1);
    EXPECT_EQ(auth->exitGame(), 1);
    const auto calls = sdk->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "requestQuitGame");
    EXPECT_EQ(calls[1].method, "exitGame");
    EXPECT_EQ(membersOfJson(calls[0].json), Members{});
}

// The image counter is the program's: other tests share too, so the keys
// are the next two numbers after whatever was handed out before.
TEST_F(NativeBridge, SharesHandTheirImagesOverUnderCounterKeys) {
    SocialSupport* social = Singleton<SocialSupport>::instance();
    const unsigned char first[] = {1, 2, 3};
    const unsigned char second[] = {4};
    // The null link is replaced by an empty text. Passed on as null it would end the member list
    // after target and lose the title, the text and the image key.
    social->share("wechat", nullptr, "Title", "Text", sizeof first, first);
    // The null title ends the list, so title, descript and image_data are left out. The image is
    // still handed over and still uses up a key.
    social->share("moments", "https://x", nullptr, "Text", sizeof second, second);

    const auto bytes = sdk->bytes();
    ASSERT_EQ(bytes.size(), 2u);
    // Checked before the digits, because find_first_not_of also reports npos for an empty text.
    // Together both checks keep stoi from throwing on a key that is not a number.
    ASSERT_FALSE(bytes[0].first.empty());
    ASSERT_EQ(bytes[0].first.find_first_not_of("0123456789"), std::string::npos) << bytes[0].first;
    const int counter = std::stoi(bytes[0].first);
    EXPECT_GE(counter, 1);
    const std::string firstKey = std::to_string(counter);
    // If the first share got key 3, the second must get 4, whatever number the counter had reached
    // before.
    const std::string secondKey = std::to_string(counter + 1);
    EXPECT_EQ(bytes[0].second, std::vector<unsigned char>({1, 2, 3}));
    EXPECT_EQ(bytes[1].first, secondKey);

    const auto calls = sdk->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "share");
    EXPECT_EQ(membersOfJson(calls[0].json),
              (Members{{"target", "wechat"}, {"url", ""}, {"title", "Title"}, {"descript", "Text"}, {"image_data", firstKey}}))
        << "a missing link is sent as the empty text";
    EXPECT_EQ(membersOfJson(calls[1].json), (Members{{"target", "moments"}, {"url", "https://x"}}))
        << "a missing title ends the member list";
}
