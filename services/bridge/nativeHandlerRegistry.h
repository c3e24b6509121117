#pragma once

#include <map>
#include <string>
#include <vector>

class INativeEventHandle;

// Event type name → receivers, in registration order within a name. Owns
// none of the receivers. Main thread only.
class nativeHandlerRegistry {
public:
    // Created on first use, lives until the process exits.
    static nativeHandlerRegistry& getInstance();

    // Adds (name, handler) behind the entries already under name.
    void addNativeHandler(const std::string& name, INativeEventHandle* handler);
    // Erases the first entry under name whose receiver is handler; false
    // when there is none.
    bool removeNativeHandler(const std::string& name, INativeEventHandle* handler);
    bool contains(const std::string& name, const INativeEventHandle* handler) const;
    // A copy of the receivers under name, in order: dispatch walks the copy,
    // so receivers may register and unregister while it runs.
    std::vector<INativeEventHandle*> handlersFor(const std::string& name) const;

private:
    nativeHandlerRegistry() = default;
    // std::multimap keeps equal keys in insertion order.
    std::multimap<std::string, INativeEventHandle*> handlers_;
};
