#pragma once

#include <cstdarg>

#include "services/bridge/INativeEventHandle.h"
#include "services/bridge/Singleton.h"

namespace vg {
class Dictionary;
}

// The native half of the SDK bridge: makes the SDK calls through the
// installed vg::SdkChannel and dispatches every SDK answer, on the main
// thread, to the receivers registered under its type name. It is itself the
// receiver of "init".
class NativeCall : public INativeEventHandle, public Singleton<NativeCall> {
public:
    ~NativeCall() override;

    // Asks the SDK to start; called once at launch.
    void init();
    // The "init" answer: the SDK started when the code is 0.
    void handle(int errorCode, vg::Dictionary* dict) override;
    bool isInitCompleted() const { return initCompleted_; }

    // Runs an SDK method with the JSON text of args ("{}" for null). Nothing
    // happens when no SDK is there. Safe from any thread.
    static void eval(const char* method, vg::Dictionary* args);
    // As eval, with the members given as C-text pairs key, value ended by a
    // null. A null key or value ends the list (a key whose value is the
    // ending null is dropped).
    static void evalWithKeyAndValue(const char* method, ...) __attribute__((sentinel));
    // The dictionary of such a pair list (autoreleased).
    static vg::Dictionary* dictionaryWithKeysAndValues(va_list pairs);
    static void regBytes(const char* key, int length, const void* bytes);
    // Nonzero when the SDK has the method; 0 without an SDK.
    static int isMethodSupport(const char* method);

    // Registers h under name at most once: an existing (name, h) entry moves
    // to the end.
    static void regHandler(const char* name, INativeEventHandle* h);
    static void removeHandle(const char* name, INativeEventHandle* h);

    // One SDK answer: {"type": name, "result": "<JSON object text>"}, with
    // "errorCode" inside the result. Answers that do not have that shape
    // are dropped.
    void handleMethodResult(const char* text);

private:
    friend class Singleton<NativeCall>;
    NativeCall();

    bool initCompleted_ = false;
};
