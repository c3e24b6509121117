/*
 * Calls static Java methods that take one text and return nothing. With a Java VM the call goes
 * through JNI; without one it is recorded, or refused when missing_ is set.
 */
#include "services/bridge/HostActivity.h"

#include "platform/base/Log.h"
#include "platform/system/sdk/JniHelper.h"

bool HostActivity::copyWechatAccount(const std::string& account) { return callWithText(kCopyWechatAccount, account); }

bool HostActivity::resolveClass(JNIEnv* env) {
    if (class_) return true;
    if (!env) return false;
    jclass local = env->FindClass(kClassName);
    if (!local) {
        vg::JniHelper::clearException(env);
        return false;
    }
    // A local reference ends with the native call that made it; the cached class needs a global
    // one.
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return class_ != nullptr;
}

void HostActivity::resetDesktop() {
    recorded_.clear();
    missing_ = false;
}

bool HostActivity::callWithText(const char* method, const std::string& text) {
    if (!vg::JniHelper::getJavaVM()) {
        // Gives the same log line and result as a method lookup that fails under a VM.
        if (missing_) {
            vg::Log::print("jni:%s is null", method);
            return false;
        }
        recorded_.push_back(Call{method, kTextSignature, text});
        return true;
    }
    JNIEnv* env = vg::JniHelper::getEnv();
    jmethodID id = env && resolveClass(env) ? env->GetStaticMethodID(class_, method, kTextSignature) : nullptr;
    if (!id) {
        // A failed lookup leaves a Java exception pending, which must be cleared before further
        // JNI calls.
        if (env) vg::JniHelper::clearException(env);
        vg::Log::print("jni:%s is null", method);
        return false;
    }
    jstring argument = vg::JniHelper::newString(env, text);
    if (!argument) {
        vg::JniHelper::clearException(env);
        return false;
    }
    env->CallStaticVoidMethod(class_, id, argument);
    env->DeleteLocalRef(argument);
    // An exception thrown by the Java method is cleared and reported as failure.
    return !vg::JniHelper::clearException(env);
}
