#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vg {

// The maker's SDK as the native side sees it: three static operations on the
// Java class, plus the one way back, a JSON answer text arriving on a thread
// of the SDK's choosing. The bridge above talks to whichever channel is
// installed: JNI on the phone, the stand-in SDK on the desktop, a fake in tests.
class SdkChannel {
public:
    virtual ~SdkChannel() = default;

    // Runs the named SDK method with a JSON object text.
    virtual void eval(const std::string& method, const std::string& json) = 0;
    // Hands the SDK a byte block under a key, for a later eval that names it.
    virtual void regBytes(const std::string& key, const std::vector<unsigned char>& bytes) = 0;
    // Nonzero when the SDK implements the method.
    virtual int isMethodSupport(const std::string& method) = 0;

    // The installed channel, or null. Without one, the bridge sends nothing
    // and every method counts as unsupported.
    static std::shared_ptr<SdkChannel> current();
    static void install(std::shared_ptr<SdkChannel> channel);

    using AnswerReceiver = std::function<void(std::string text)>;
    // Main thread. The receiver gets every answer, on the main thread; an
    // empty receiver drops them.
    static void setAnswerReceiver(AnswerReceiver receiver);
    // Any thread: queues the answer for the main thread and returns at once.
    static void deliverAnswer(std::string text);

protected:
    SdkChannel() = default;
    SdkChannel(const SdkChannel&) = delete;
    SdkChannel& operator=(const SdkChannel&) = delete;
};

}  // namespace vg
