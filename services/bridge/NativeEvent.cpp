#include "services/bridge/NativeEvent.h"

void NativeEvent::handle(int errorCode, vg::Dictionary* dict) { notifyResult(errorCode, dict); }

void NativeEvent::notifyResult(int errorCode, vg::Dictionary* dict) {
    if (handler_) handler_->notifyResult(errorCode, dict);
}

void NativeEvent::clearResultHandler() {
    // Empty the slot before the handler dies: releasing its owner may run
    // code that looks at this event again.
    std::unique_ptr<INativeResultHandler> old = std::move(handler_);
}
