/*
 * Reduces the configured hosts and the requested address to the same lower-case form, so the
 * permission check is a plain set look-up. An address that fails any parsing step yields no host
 * and counts as not allowed.
 */
#include "platform/device/UrlAllowList.h"

#include <cctype>

namespace vg {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool validHost(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' || host.front() == '-') {
        return false;
    }
    for (char c : host) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    }
    return host.find("..") == std::string::npos;
}

}  // namespace

void UrlAllowList::setAllowedHosts(const std::vector<std::string>& hosts) {
    hosts_.clear();
    for (const auto& host : hosts) {
        std::string h = lower(host);
        // An entry with a scheme or a port is dropped silently, because ':' and '/' fail
        // validHost.
        if (validHost(h)) hosts_.insert(h);
    }
}

std::optional<std::string> UrlAllowList::httpsHost(const std::string& url) {
    static const std::string kScheme = "https://";
    if (url.size() <= kScheme.size() || lower(url.substr(0, kScheme.size())) != kScheme) return std::nullopt;
    for (unsigned char c : url) {
        // Browsers may read a backslash as '/', which would end the host at another place than the
        // search below does.
        if (c <= 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    }
    std::size_t start = kScheme.size();
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return std::nullopt;
    std::string host = authority;
    std::size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        std::string port = authority.substr(colon + 1);
        // The text after the colon must match exactly, so an empty port is refused as well.
        if (port != "443") return std::nullopt;
    }
    host = lower(host);
    if (!validHost(host)) return std::nullopt;
    return host;
}

bool UrlAllowList::isAllowed(const std::string& url) const {
    auto host = httpsHost(url);
    return host && hosts_.count(*host) > 0;
}

}  // namespace vg
