// The library's JNI entry points for the SDK bridge.
#include <jni.h>

#include <memory>

#include "platform/system/sdk/JniHelper.h"
#include "platform/system/sdk/JniSdkChannel.h"
#include "platform/system/sdk/SdkChannel.h"
#include "services/bridge/HostActivity.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    vg::JniHelper::setJavaVM(vm);
    auto channel = std::make_shared<vg::JniSdkChannel>();
    // Runs on the Java thread that loads the library, whose class loader can
    // see the SDK class; native threads later use the cached class.
    channel->resolveClass(vg::JniHelper::getEnv());
    vg::SdkChannel::install(channel);
    // The host activity's class too (a host without it makes its calls log and do nothing).
    HostActivity::instance()->resolveClass(vg::JniHelper::getEnv());
    return JNI_VERSION_1_6;
}

// The SDK's answer, on one of its Java threads: copy the text and hand it to
// the main thread; nothing else is touched here.
extern "C" JNIEXPORT void JNICALL Java_com_marlix_sdk_vorel_VorelCall_handleMethodResult(JNIEnv* env, jclass,
                                                                                         jstring text) {
    vg::SdkChannel::deliverAnswer(vg::JniHelper::jstringToString(env, text));
}
