#pragma once

#include <memory>

#include "services/bridge/INativeEventHandle.h"
#include "services/bridge/INativeResultHandler.h"
#include "services/bridge/NativeResultHandler.h"

// Receiver of one SDK event type that forwards to its one installed handler.
// The facades hold one per event name.
class NativeEvent : public INativeEventHandle {
public:
    NativeEvent() = default;
    ~NativeEvent() override = default;
    NativeEvent(const NativeEvent&) = delete;
    NativeEvent& operator=(const NativeEvent&) = delete;

    void handle(int errorCode, vg::Dictionary* dict) override;
    // Calls the installed handler, if any.
    void notifyResult(int errorCode, vg::Dictionary* dict);

    // Drops the installed handler, then installs one for owner and callback
    // when both are given; a null owner only clears.
    template <class T>
    void setResultHandler(T* owner, void (T::*callback)(int, vg::Dictionary*)) {
        clearResultHandler();
        if (owner && callback) handler_ = std::make_unique<NativeResultHandler<T>>(owner, callback);
    }
    void clearResultHandler();
    bool hasResultHandler() const { return handler_ != nullptr; }
    // The installed handler, so an owner can tell whether it is still its own.
    INativeResultHandler* getResultHandler() const { return handler_.get(); }

private:
    std::unique_ptr<INativeResultHandler> handler_;
};
