/*
 * Decides whether a notice can be opened as a page: classify trims it, takes its host and compares
 * that with the host hostOf extracts from the configured server address.
 */
#include "battle/ServerNotice.h"

#include <algorithm>
#include <cctype>

#include "platform/device/UrlAllowList.h"

namespace {

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string ServerNotice::hostOf(const std::string& url) {
    const std::string text = lower(trimmed(url));
    std::size_t start = 0;
    if (text.rfind("https://", 0) == 0) {
        start = 8;
    } else if (text.rfind("http://", 0) == 0) {
        start = 7;
    } else {
        return {};
    }
    // A port, path, query or fragment ends the host, so a server address with a port yields the
    // bare host.
    const std::size_t end = text.find_first_of(":/?#", start);
    std::string host = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (host.find('@') != std::string::npos) return {};
    return host;
}

ServerNotice::Content ServerNotice::classify(const std::string& notice, const std::string& serverUrl) {
    const std::string text = trimmed(notice);
    const std::string server = hostOf(serverUrl);
    const auto host = vg::UrlAllowList::httpsHost(text);
    // Without a usable server address there is nothing to match, so each notice stays text.
    if (host && !server.empty() && lower(*host) == server) return {true, text};
    // Text keeps its surrounding whitespace; only a page gets the trimmed value.
    return {false, notice};
}
