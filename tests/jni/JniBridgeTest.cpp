/*
 * Runs the native bridge against a real Java VM inside the test process, with a Java test double
 * on the other side. Calls go out through NativeCall, PurchaseSupport, HostActivity or a
 * JniSdkChannel, and JavaSdk reads back what the double received. Answers return through the
 * registered native method on another thread and wait in the main-thread queue, so a test that
 * expects one must drain that queue before checking. The fixture shares one VM among the tests and
 * resets the double before each.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/base/RefPtr.h"
#include "platform/system/sdk/JniHelper.h"
#include "platform/system/sdk/JniSdkChannel.h"
#include "platform/system/sdk/SdkChannel.h"
#include "services/bridge/HostActivity.h"
#include "services/bridge/NativeCall.h"
#include "services/bridge/NativeEvent.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/SocialSupport.h"
#include "support/MainThreadDrain.h"
#include "support/SdkResultRecorder.h"

// The library's entry points (services/bridge/JniEntry.cpp).
extern "C" JNIEXPORT void JNICALL Java_com_marlix_sdk_vorel_VorelCall_handleMethodResult(JNIEnv*, jclass, jstring);

using testsupport::Members;
using testsupport::SdkResultRecorder;
using vg::JniHelper;

namespace {

const char* const kSdkClass = "com/marlix/sdk/vorel/VorelCall";

// One VM per process: started by the first test and kept to the end. The
// library's JNI_OnLoad is run on it as the VM would when loading us, and the
// answer method is registered by hand (the VM does not look into the test
// executable for native symbols).
JNIEnv* startJava() {
    // The initializer runs once, and a failure is kept as null, so each later test stops in SetUp
    // and no second start is tried. The JNIEnv is valid only on the thread that created the VM, so
    // the tests must use it from that thread.
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + SWIPEQUEST_TEST_JAR;
        // The options point into classPath, which therefore has to live until the VM is created.
        // -Xint keeps to the interpreter, and -Xrs reduces the VM's own use of signals.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xint"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* created = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        // JNI_OnLoad returns the JNI version it needs or a negative error, so one comparison
        // covers both a failure and a version that is too old.
        if (JNI_OnLoad(vm, nullptr) < JNI_VERSION_1_6) return static_cast<JNIEnv*>(nullptr);

        jclass cls = created->FindClass(kSdkClass);
        if (!cls) return static_cast<JNIEnv*>(nullptr);
        JNINativeMethod answer = {const_cast<char*>("handleMethodResult"), const_cast<char*>("(Ljava/lang/String;)V"),
                                  reinterpret_cast<void*>(&Java_com_marlix_sdk_vorel_VorelCall_handleMethodResult)};
        if (created->RegisterNatives(cls, &answer, 1) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        // This thread never returns into Java, which would free local references, so they are
        // deleted by hand here and in JavaSdk.
        created->DeleteLocalRef(cls);
        return created;
    }();
    return env;
}

// Static calls into the Java test double.
class JavaSdk {
public:
    explicit JavaSdk(JNIEnv* env) : env_(env), cls_(env->FindClass(kSdkClass)) {}
    ~JavaSdk() { env_->DeleteLocalRef(cls_); }

    void reset() { env_->CallStaticVoidMethod(cls_, method("reset", "()V")); }
    int callCount() { return env_->CallStaticIntMethod(cls_, method("callCount", "()I")); }
    std::string call(int index) {
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(cls_, method("call", "(I)Ljava/lang/String;"), index));
        std::string out = JniHelper::jstringToString(env_, text);
        env_->DeleteLocalRef(text);
        return out;
    }
    // A null array and an empty one both come back as an empty vector. The bytes are copied out,
    // so there is no array buffer to release.
    std::vector<unsigned char> block(const std::string& key) {
        jstring jkey = JniHelper::newString(env_, key);
        auto array = static_cast<jbyteArray>(
            env_->CallStaticObjectMethod(cls_, method("block", "(Ljava/lang/String;)[B"), jkey));
        env_->DeleteLocalRef(jkey);
        std::vector<unsigned char> out;
        if (array) {
            out.resize(static_cast<std::size_t>(env_->GetArrayLength(array)));
            env_->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
            env_->DeleteLocalRef(array);
        }
        return out;
    }
    bool answeredFromAnotherThread() {
        return env_->CallStaticBooleanMethod(cls_, method("answeredFromAnotherThread", "()Z")) == JNI_TRUE;
    }

private:
    // The signature must match the Java method exactly, return type included; otherwise the lookup
    // gives null and leaves a NoSuchMethodError pending.
    jmethodID method(const char* name, const char* signature) { return env_->GetStaticMethodID(cls_, name, signature); }
    JNIEnv* env_;
    jclass cls_;
};

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
        env = startJava();
        ASSERT_NE(env, nullptr) << "the Java VM did not start";
        java = std::make_unique<JavaSdk>(env);
        java->reset();
    }
    void TearDown() override {
        // The event sits on a singleton that outlives the test, so a handler left on it would
        // carry over into the next one.
        Singleton<PurchaseSupport>::instance()->purchaseEvent.clearResultHandler();
        // TearDown also runs when SetUp has failed, and env is null then.
        if (env) {
            EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        }
        vg::AutoreleasePool::getInstance().clear();
    }

    JNIEnv* env = nullptr;
    std::unique_ptr<JavaSdk> java;
};

}  // namespace

TEST_F(JniBridge, PurchaseReachesJavaAndItsAnswerComesBackOnTheMainThread) {
    auto owner = vg::makeRef<SdkResultRecorder>();
    Singleton<PurchaseSupport>::instance()->purchaseEvent.setResultHandler(owner.get(), &SdkResultRecorder::onResult);

    Singleton<PurchaseSupport>::instance()->purchase("42", "42", nullptr, 5, 1);

    ASSERT_EQ(java->callCount(), 1);
    const std::string call = java->call(0);
    ASSERT_EQ(call.substr(0, 9), "purchase|");
    // The recorded call is the method name, a bar and the JSON, so the JSON starts at index 9,
    // after "purchase|". The null server argument arrives as an empty string.
    EXPECT_EQ(testsupport::membersOfJson(call.substr(9)),
              (Members{{"account", "42"}, {"role", "42"}, {"server", ""}, {"type", "5"}, {"count", "1"}}));

    // The handler runs while this thread drains the queue, which is why its recorded thread must
    // equal this one although Java answered from another.
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return !owner->results.empty(); }));
    EXPECT_TRUE(java->answeredFromAnotherThread());
    ASSERT_EQ(owner->results.size(), 1u);
    EXPECT_EQ(owner->results[0].code, 0);
    EXPECT_EQ(owner->results[0].members, (Members{{"order", "J-1"}, {"type", "5"}}));
    EXPECT_EQ(owner->results[0].thread, std::this_thread::get_id());
}

TEST_F(JniBridge, TextsSurviveTheRoundTripThroughJava) {
    struct EchoReceiver : INativeEventHandle {
        Members members;
        int calls = 0;
        void handle(int, vg::Dictionary* dict) override {
            ++calls;
            members = testsupport::membersOf(dict);
        }
    } receiver;
    NativeCall::regHandler("echo", &receiver);
    // Beyond the basic plane (a surrogate pair in Java), quotes and a NUL-free
    // mix of scripts.
    const char* text = "\xF0\x9F\x98\x80 \xE5\xA5\xBD \"q\" \\";
    // The first four bytes are one code point in standard UTF-8, but JNI's modified UTF-8 writes
    // it as two surrogates of three bytes each, so passing the bytes on unconverted would not do.
    NativeCall::evalWithKeyAndValue("echo", "errorCode", "4", "text", text, nullptr);
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return receiver.calls > 0; }));
    // The receiver lives on the stack and has to be unregistered before it goes away.
    NativeCall::removeHandle("echo", &receiver);

    // errorCode was sent too, but must not show up among the members.
    EXPECT_EQ(receiver.members, (Members{{"text", text}}));
}

TEST_F(JniBridge, NullAnswerIsDroppedQuietly) {
    NativeCall::eval("nullAnswer", nullptr);
    // Checked before the queue, because an empty queue alone could also mean that no answer had
    // come yet.
    ASSERT_TRUE(java->answeredFromAnotherThread());
    ASSERT_TRUE(testsupport::drainMainThreadUntil(
        [] { return vg::MainThreadQueue::getInstance().pendingCount() == 0; }));
}

TEST_F(JniBridge, SupportValuesAndByteBlocksPassThrough) {
    EXPECT_EQ(NativeCall::isMethodSupport("purchase"), 1);
    EXPECT_EQ(NativeCall::isMethodSupport("share"), 7);
    EXPECT_EQ(NativeCall::isMethodSupport("exitGame"), 0);

    // The zero in the middle shows that the size is used and not a terminator, and the values
    // above 0x7F must survive Java's signed bytes.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x80};
    NativeCall::regBytes("3", sizeof png, png);
    EXPECT_EQ(java->block("3"), std::vector<unsigned char>(png, png + sizeof png));
    NativeCall::regBytes("empty", 0, nullptr);
    EXPECT_TRUE(java->block("empty").empty());
}

TEST_F(JniBridge, JavaExceptionsAreClearedAndLaterCallsStillWork) {
    // The bridge has to clear the exception itself, since most JNI calls are not allowed while one
    // is pending. The throwing call is counted too, so "after" is at index 1.
    NativeCall::eval("throw", nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    NativeCall::eval("after", nullptr);
    ASSERT_EQ(java->callCount(), 2);
    EXPECT_EQ(java->call(1).substr(0, 6), "after|");
}

TEST_F(JniBridge, CallsFromANativeThreadAttachToTheVm) {
    // A new native thread has no JNIEnv until it is attached to the VM. Joining it first makes the
    // count below final.
    std::thread crashHandlerLike([] { NativeCall::eval("fromNativeThread", nullptr); });
    crashHandlerLike.join();
    ASSERT_EQ(java->callCount(), 1);
    EXPECT_EQ(java->call(0).substr(0, 17), "fromNativeThread|");
}

TEST_F(JniBridge, MissingClassOrMethodsDoNothing) {
    vg::JniSdkChannel noClass("com/marlix/sdk/vorel/NoSuchClass");
    noClass.eval("auth", "{}");
    noClass.regBytes("1", {1});
    EXPECT_EQ(noClass.isMethodSupport("purchase"), 0);
    EXPECT_FALSE(env->ExceptionCheck());

    // This class exists but has none of the methods, so the method lookup fails here, whereas
    // above it was the class lookup.
    vg::JniSdkChannel noMethods("java/lang/Object");
    noMethods.eval("auth", "{}");
    noMethods.regBytes("1", {1});
    EXPECT_EQ(noMethods.isMethodSupport("purchase"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(java->callCount(), 0);
}

TEST_F(JniBridge, TheHostActivityGetsTheAccountNameToCopy) {
    jclass host = env->FindClass(HostActivity::kClassName);
    ASSERT_NE(host, nullptr);
    const jmethodID count = env->GetStaticMethodID(host, "copyCount", "()I");
    const jmethodID copied = env->GetStaticMethodID(host, "copied", "(I)Ljava/lang/String;");
    // The count is compared with its earlier value, not with 1, as this test does not reset the
    // host. The old count is also the index of the new entry: from 0, the count becomes 1 and
    // entry 0 is read.
    const int before = env->CallStaticIntMethod(host, count);
    const std::string account = "swipequest_\xe5\xbe\xae\xe4\xbf\xa1";  // non-ASCII makes the round trip too
    EXPECT_TRUE(HostActivity::instance()->copyWechatAccount(account));
    ASSERT_EQ(env->CallStaticIntMethod(host, count), before + 1);
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, copied, before));
    EXPECT_EQ(JniHelper::jstringToString(env, text), account);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(host);
    EXPECT_TRUE(HostActivity::instance()->recordedCalls().empty()) << "with a VM nothing is only recorded";
}
