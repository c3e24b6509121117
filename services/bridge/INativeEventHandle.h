#pragma once

namespace vg {
class Dictionary;
}

// Receiver of one SDK event, registered under the event's type name.
class INativeEventHandle {
public:
    virtual ~INativeEventHandle() = default;
    // Main thread. dict is the answer's result without "errorCode".
    virtual void handle(int errorCode, vg::Dictionary* dict) = 0;

protected:
    INativeEventHandle() = default;
    INativeEventHandle(const INativeEventHandle&) = default;
    INativeEventHandle& operator=(const INativeEventHandle&) = default;
};
