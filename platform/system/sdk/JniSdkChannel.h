#pragma once

#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/system/sdk/SdkChannel.h"

namespace vg {

// The SDK reached through its Java class's static methods. Methods are looked
// up at each call; a missing class or method makes the call do nothing (and
// isMethodSupport answer 0). The class is kept as a global reference once
// found, because a native thread's FindClass cannot see the app's classes.
class JniSdkChannel : public SdkChannel {
public:
    static constexpr const char* kDefaultClassName = "com/marlix/sdk/vorel/VorelCall";

    explicit JniSdkChannel(std::string className = kDefaultClassName);
    ~JniSdkChannel() override;

    void eval(const std::string& method, const std::string& json) override;
    void regBytes(const std::string& key, const std::vector<unsigned char>& bytes) override;
    int isMethodSupport(const std::string& method) override;

    // Looks the class up now, with the calling thread's class loader. Call it
    // from a Java thread (JNI_OnLoad) so later calls from native threads work.
    bool resolveClass(JNIEnv* env);

private:
    jclass sdkClass(JNIEnv* env);
    jmethodID staticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);

    std::string className_;
    std::mutex mutex_;
    jclass class_ = nullptr;
};

}  // namespace vg
