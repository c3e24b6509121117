#include "platform/system/sdk/SdkChannel.h"

#include <mutex>
#include <utility>

#include "platform/system/MainThreadQueue.h"

namespace vg {

namespace {

// Function-local statics: the bridge singletons install themselves during
// static initialisation, before any namespace-scope object here would exist.
struct InstalledChannel {
    std::mutex mutex;
    std::shared_ptr<SdkChannel> channel;
};

InstalledChannel& installedChannel() {
    static InstalledChannel slot;
    return slot;
}

// Touched on the main thread only.
SdkChannel::AnswerReceiver& answerReceiver() {
    static SdkChannel::AnswerReceiver receiver;
    return receiver;
}

}  // namespace

std::shared_ptr<SdkChannel> SdkChannel::current() {
    InstalledChannel& slot = installedChannel();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.channel;
}

void SdkChannel::install(std::shared_ptr<SdkChannel> channel) {
    InstalledChannel& slot = installedChannel();
    std::shared_ptr<SdkChannel> previous;
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        previous = std::exchange(slot.channel, std::move(channel));
    }
    // The old channel dies outside the lock: its destructor may block (the
    // stand-in joins its thread) or call into the bridge.
}

void SdkChannel::setAnswerReceiver(AnswerReceiver receiver) {
    answerReceiver() = std::move(receiver);
}

void SdkChannel::deliverAnswer(std::string text) {
    MainThreadQueue::getInstance().performFunctionInMainThread([text = std::move(text)]() {
        // A copy, so a receiver that replaces itself keeps running safely.
        AnswerReceiver receiver = answerReceiver();
        if (receiver) receiver(text);
    });
}

}  // namespace vg
