/*
 * Wraps gloox's codec with checks on both sides of decoding; out is cleared first and filled only
 * on success, so a refused text leaves it empty.
 */
#include "platform/Base64.h"

#include <gloox/base64.h>

namespace vg {

namespace {

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::encode(const std::string& data) {
    return gloox::Base64::encode64(data);
}

bool Base64::decode(const std::string& text, std::string& out) {
    out.clear();

    // gloox's decoder skips or misreads stray characters; a corrupt save
    // text has to be refused here, not turned into garbage.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            clean.push_back(c);
        }
    }
    if (clean.size() % 4 != 0) {
        return false;
    }
    if (clean.empty()) {
        return true;
    }

    std::size_t padding = 0;
    // At least four characters are left here, so looking two back stays in range.
    if (clean[clean.size() - 1] == '=') {
        padding = clean[clean.size() - 2] == '=' ? 2 : 1;
    }
    const std::size_t dataLength = clean.size() - padding;
    // Only the last two places may hold '='; a third one falls in this range and is refused.
    for (std::size_t i = 0; i < dataLength; ++i) {
        if (!isAlphabet(clean[i])) {
            return false;
        }
    }

    std::string decoded = gloox::Base64::decode64(clean);
    // Four characters carry three bytes, less the padding: 8 characters with one '=' must give 5
    // bytes.
    if (decoded.size() != clean.size() / 4 * 3 - padding) {
        return false;
    }
    out = std::move(decoded);
    return true;
}

}  // namespace vg
