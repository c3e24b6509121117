#pragma once

#include <jni.h>

#include <string>

namespace vg {

// The process's Java VM and the text conversions every JNI call needs.
class JniHelper {
public:
    // Set once, from JNI_OnLoad or by whoever created the VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's JNI environment. A native thread is attached on
    // first use and detached when it ends. Null without a VM.
    static JNIEnv* getEnv();
    // The environment only when the thread is attached already (never attaches).
    static JNIEnv* getEnvIfAttached();

    // Java strings are UTF-16; ours are UTF-8. Unpaired surrogates and
    // malformed bytes become U+FFFD. A null jstring gives the empty text.
    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new local reference, or null when the VM is out of memory.
    static jstring newString(JNIEnv* env, const std::string& text);

    // Clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);
};

}  // namespace vg
