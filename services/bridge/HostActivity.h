#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "services/bridge/Singleton.h"

// The Java host activity's static methods the game calls directly (not
// through the SDK), on the class "org/vorelgfx/cpp/AppActivity". With a
// Java VM the call goes over JNI; on the desktop, where there is none, each
// call is recorded instead, so the game program and the tests see what the
// host would have been asked. Main thread.
class HostActivity : public Singleton<HostActivity> {
public:
    static constexpr const char* kClassName = "org/vorelgfx/cpp/AppActivity";
    static constexpr const char* kCopyWechatAccount = "CopyWXAccount";
    static constexpr const char* kTextSignature = "(Ljava/lang/String;)V";

    struct Call {
        std::string method;
        std::string signature;
        std::string text;
    };

    // Hands the WeChat account name to the host, which copies it; false
    // when the host lacks the method (logged) or the Java text could not be
    // made or the call threw.
    bool copyWechatAccount(const std::string& account);

    // Looks the class up with the calling thread's class loader (JNI_OnLoad,
    // on a Java thread), so later calls from native threads find it.
    bool resolveClass(JNIEnv* env);

    // The desktop's record of calls, oldest first.
    const std::vector<Call>& recordedCalls() const { return recorded_; }
    // The desktop host without its methods, as an old host would be (tests).
    void setDesktopMethodsMissing(bool missing) { missing_ = missing; }
    // Forgets the record and has the methods again.
    void resetDesktop();

private:
    friend class Singleton<HostActivity>;
    HostActivity() = default;
    bool callWithText(const char* method, const std::string& text);

    jclass class_ = nullptr;
    std::vector<Call> recorded_;
    bool missing_ = false;
};
