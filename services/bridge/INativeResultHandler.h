/*
 * Declares the callback interface that a NativeEvent owns, calls with an error code and result
 * dictionary, and deletes through the virtual destructor.
 */
#pragma once

namespace vg {
class Dictionary;
}

// Callback installed on a NativeEvent.
class INativeResultHandler {
public:
    virtual ~INativeResultHandler() = default;
    virtual void notifyResult(int errorCode, vg::Dictionary* dict) = 0;

protected:
    INativeResultHandler() = default;
    INativeResultHandler(const INativeResultHandler&) = delete;
    INativeResultHandler& operator=(const INativeResultHandler&) = delete;
};
