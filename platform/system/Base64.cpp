#include "platform/system/Base64.h"

#include <array>
#include <cstdint>

#include <gloox/base64.h>

namespace vg {

namespace {

// Per byte: its 6-bit value in the alphabet, or one of the marks below.
constexpr std::uint8_t kSkipped = 0x80;  // CR and LF
constexpr std::uint8_t kPadding = 0x81;  // '='
constexpr std::uint8_t kInvalid = 0xC0;  // anything else
constexpr std::uint8_t kNotData = 0xC0;  // bits set in every mark

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& value : table) value = kInvalid;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    table['\r'] = kSkipped;
    table['\n'] = kSkipped;
    table['='] = kPadding;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

std::uint8_t decodeValue(char c) { return kDecode[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Base64::encode(const std::string& data) {
    return gloox::Base64::encode64(data);
}

// One pass over the text that checks and decodes together; gloox's decoder
// skips or misreads stray characters, and a corrupt save text has to be
// refused here, not turned into garbage.
bool Base64::decode(const std::string& text, std::string& out) {
    out.assign(text.size() / 4 * 3, '\0');
    const char* in = text.data();
    const std::size_t size = text.size();
    char* write = &out[0];
    std::size_t i = 0;

    // Whole groups of four alphabet characters: the usual one-line text.
    while (i + 4 <= size) {
        const std::uint32_t a = decodeValue(in[i]), b = decodeValue(in[i + 1]);
        const std::uint32_t c = decodeValue(in[i + 2]), d = decodeValue(in[i + 3]);
        if ((a | b | c | d) & kNotData) break;
        const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
        *write++ = static_cast<char>(group >> 16);
        *write++ = static_cast<char>(group >> 8);
        *write++ = static_cast<char>(group);
        i += 4;
    }

    // The rest one character at a time: line breaks, the padding, errors.
    std::uint32_t group = 0;
    int inGroup = 0;
    for (; i < size; ++i) {
        const std::uint8_t value = decodeValue(in[i]);
        if (value == kSkipped) continue;
        if (value & kNotData) break;
        group = (group << 6) | value;
        if (++inGroup == 4) {
            *write++ = static_cast<char>(group >> 16);
            *write++ = static_cast<char>(group >> 8);
            *write++ = static_cast<char>(group);
            group = 0;
            inGroup = 0;
        }
    }

    bool valid = true;
    if (i < size) {
        // Only the last group may be padded, as "xx==" or "xxx=", and only
        // line breaks may follow.
        int padding = 0;
        for (; i < size && valid; ++i) {
            const std::uint8_t value = decodeValue(in[i]);
            if (value == kPadding) {
                ++padding;
            } else if (value != kSkipped) {
                valid = false;
            }
        }
        valid = valid && padding == 4 - inGroup && (inGroup == 2 || inGroup == 3);
        if (valid) {
            group <<= 6 * padding;
            *write++ = static_cast<char>(group >> 16);
            if (inGroup == 3) *write++ = static_cast<char>(group >> 8);
        }
    } else {
        valid = inGroup == 0;
    }

    if (!valid) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    return true;
}

}  // namespace vg
