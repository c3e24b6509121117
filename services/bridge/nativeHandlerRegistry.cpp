/*
 * Stores event receivers as name and pointer pairs in a multimap and finds them by scanning the
 * name's equal range. Pointers are compared by identity and never dereferenced here.
 */
#include "services/bridge/nativeHandlerRegistry.h"

nativeHandlerRegistry& nativeHandlerRegistry::getInstance() {
    static nativeHandlerRegistry registry;
    return registry;
}

void nativeHandlerRegistry::addNativeHandler(const std::string& name, INativeEventHandle* handler) {
    handlers_.emplace(name, handler);
}

bool nativeHandlerRegistry::removeNativeHandler(const std::string& name, INativeEventHandle* handler) {
    auto range = handlers_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == handler) {
            // Erasing invalidates the iterator, so the loop ends here; a duplicate entry would
            // stay.
            handlers_.erase(it);
            return true;
        }
    }
    return false;
}

// Dispatch asks this before each call, because its copied list can still name a receiver removed
// meanwhile.
bool nativeHandlerRegistry::contains(const std::string& name, const INativeEventHandle* handler) const {
    auto range = handlers_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == handler) return true;
    }
    return false;
}

std::vector<INativeEventHandle*> nativeHandlerRegistry::handlersFor(const std::string& name) const {
    std::vector<INativeEventHandle*> out;
    auto range = handlers_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}
