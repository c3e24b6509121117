#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system/HttpResponse.h"

namespace vg {

// One request for the shared HTTP client.
struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    // Full URL, query included for GET.
    std::string url;
    // Form body (already encoded) for POST.
    std::string body;
    // Answer, called on the main thread.
    std::function<void(const HttpResponse&)> onResponse;
    // When set, the answer goes to nobody once the owner is gone.
    std::weak_ptr<const void> owner;
    bool hasOwner = false;

    // Binds the answer to the life of an owner token.
    void setOwner(const std::shared_ptr<const void>& token) {
        owner = token;
        hasOwner = true;
    }
};

}  // namespace vg
