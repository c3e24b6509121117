/*
 * Forwards each SDK operation to a static Java method of the same name. Each call runs the same
 * chain: get the thread's environment, get the cached class, look up the method, convert the
 * arguments, call, then clear any Java exception. A failure at one step ends the call quietly, and
 * only an exception raised by the Java method itself is logged. class_ is the state shared between
 * threads, and mutex_ guards its lookup and caching.
 */
#include "platform/system/sdk/JniSdkChannel.h"

#include <utility>

#include "platform/base/Log.h"
#include "platform/system/sdk/JniHelper.h"

namespace vg {

namespace {

// Deletes a local reference when the scope ends; calls from native threads
// have no Java frame that would free them.
class LocalRef {
public:
    // Takes over the reference. A null object is allowed: it tests false and the destructor skips
    // it, so the result of a failed JNI creation can be wrapped directly.
    LocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
    ~LocalRef() {
        if (object_) env_->DeleteLocalRef(object_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    JNIEnv* env_;
    jobject object_;
};

// Clearing matters beyond the log line, since most JNI functions must not be called while an
// exception is pending.
void reportJavaException(JNIEnv* env, const char* method) {
    if (JniHelper::clearException(env)) Log::print("SDK method %s raised a Java exception", method);
}

}  // namespace

JniSdkChannel::JniSdkChannel(std::string className) : className_(std::move(className)) {}

JniSdkChannel::~JniSdkChannel() {
    // At process exit the VM may be gone or this thread detached: then the
    // global reference is simply left to the VM.
    if (!class_) return;
    // Uses the variant that never attaches, so destroying the channel does not attach a thread to
    // the VM just for this.
    if (JNIEnv* env = JniHelper::getEnvIfAttached()) env->DeleteGlobalRef(class_);
}

bool JniSdkChannel::resolveClass(JNIEnv* env) { return env && sdkClass(env) != nullptr; }

jclass JniSdkChannel::sdkClass(JNIEnv* env) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (class_) return class_;
    }
    // Looked up without the lock: loading the class runs Java code that may
    // call back into the bridge.
    jclass local = env->FindClass(className_.c_str());
    if (!local) {
        JniHelper::clearException(env);
        return nullptr;
    }
    // A local reference is valid only on this thread and for a limited time; the global one can be
    // cached and used from other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again because two threads can both have found class_ null and looked the class up;
    // the later one drops its own reference and uses the first.
    if (class_) {
        env->DeleteGlobalRef(global);  // another thread was first
    } else {
        class_ = global;
    }
    return class_;
}

jmethodID JniSdkChannel::staticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    // A missing method leaves a Java exception pending as well as a null id, so it is cleared
    // before returning.
    if (!id) JniHelper::clearException(env);
    return id;
}

void JniSdkChannel::eval(const std::string& method, const std::string& json) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return;
    jclass cls = sdkClass(env);
    if (!cls) return;
    // The signature must match the Java method exactly: two strings in, nothing returned.
    jmethodID id = staticMethod(env, cls, "eval", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!id) return;
    LocalRef jmethod(env, JniHelper::newString(env, method));
    LocalRef jjson(env, JniHelper::newString(env, json));
    if (!jmethod || !jjson) return;
    env->CallStaticVoidMethod(cls, id, jmethod.get(), jjson.get());
    reportJavaException(env, "eval");
}

void JniSdkChannel::regBytes(const std::string& key, const std::vector<unsigned char>& bytes) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return;
    jclass cls = sdkClass(env);
    if (!cls) return;
    jmethodID id = staticMethod(env, cls, "regBytes", "(Ljava/lang/String;[B)V");
    if (!id) return;
    LocalRef jkey(env, JniHelper::newString(env, key));
    const auto length = static_cast<jsize>(bytes.size());
    LocalRef array(env, env->NewByteArray(length));
    if (!jkey || !array) {
        // A failed array allocation leaves an exception pending, which must not reach the Java
        // caller or the next JNI call.
        JniHelper::clearException(env);
        return;
    }
    // An empty block skips the copy but is still sent, as an array of length zero.
    if (length > 0) {
        env->SetByteArrayRegion(static_cast<jbyteArray>(array.get()), 0, length,
                                reinterpret_cast<const jbyte*>(bytes.data()));
    }
    env->CallStaticVoidMethod(cls, id, jkey.get(), array.get());
    reportJavaException(env, "regBytes");
}

int JniSdkChannel::isMethodSupport(const std::string& method) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return 0;
    jclass cls = sdkClass(env);
    if (!cls) return 0;
    jmethodID id = staticMethod(env, cls, "isMethodSupport", "(Ljava/lang/String;)I");
    if (!id) return 0;
    LocalRef jmethod(env, JniHelper::newString(env, method));
    if (!jmethod) return 0;
    jint supported = env->CallStaticIntMethod(cls, id, jmethod.get());
    // Tested before the result is used, because the returned value means nothing when the method
    // threw.
    if (JniHelper::clearException(env)) {
        Log::print("SDK method %s raised a Java exception", "isMethodSupport");
        return 0;
    }
    return static_cast<int>(supported);
}

}  // namespace vg
