/*
 * Sends vibration requests to static methods of a Java helper class, or to the engine's device
 * service where there is no Java VM. callHelper returns false just for the missing VM; a missing
 * environment, class or method returns true, so the request is dropped without a fallback.
 */
#include "services/screens/Vibrator.h"

#include <jni.h>

#include "platform/device/Device.h"
#include "platform/system/sdk/JniHelper.h"

namespace {

constexpr const char* kHelperClass = "org/vorelgfx/lib/VorelgfxHelper";

// Calls the static method when the VM has it; false when there is no VM.
template <class... Args>
bool callHelper(const char* method, const char* signature, Args... args) {
    if (vg::JniHelper::getJavaVM() == nullptr) return false;
    JNIEnv* env = vg::JniHelper::getEnv();
    if (!env) return true;
    jclass helper = env->FindClass(kHelperClass);
    if (!helper) {
        vg::JniHelper::clearException(env);
        return true;
    }
    jmethodID id = env->GetStaticMethodID(helper, method, signature);
    if (id) {
        env->CallStaticVoidMethod(helper, id, args...);
    }
    // A failed method lookup leaves a Java exception pending, as a throwing call does; it has to
    // be cleared before further JNI work.
    vg::JniHelper::clearException(env);
    env->DeleteLocalRef(helper);
    return true;
}

}  // namespace

void Vibrator::vibrate(int milliseconds) {
    if (!callHelper("vibrate", "(I)V", static_cast<jint>(milliseconds))) vg::Device::getInstance().vibrate(milliseconds);
}

void Vibrator::cancelVibrate() {
    if (!callHelper("cancelVibrate", "()V")) vg::Device::getInstance().cancelVibrate();
}
