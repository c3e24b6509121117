#pragma once

#include <type_traits>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "services/bridge/INativeResultHandler.h"

// Binds an owner's member function to an SDK event. Holds one reference on
// the owner for its whole life, so the owner outlives every installed handler.
template <class T>
class NativeResultHandler : public INativeResultHandler {
    static_assert(std::is_base_of<vg::Ref, T>::value, "owners of SDK result handlers are engine objects");

public:
    using Callback = void (T::*)(int, vg::Dictionary*);

    NativeResultHandler(T* owner, Callback callback) : owner_(owner), callback_(callback) {}

    void notifyResult(int errorCode, vg::Dictionary* dict) override {
        if (!owner_ || !callback_) return;
        // The callback may install another handler and so delete this one:
        // keep the owner alive on our own and touch no member afterwards.
        vg::RefPtr<T> owner = owner_;
        const Callback callback = callback_;
        (owner.get()->*callback)(errorCode, dict);
    }

    T* owner() const { return owner_.get(); }

private:
    vg::RefPtr<T> owner_;
    Callback callback_;
};
