/*
 * Splits a query or form body at '&' and '=' into decoded name and value pairs, which find() and
 * value() then search in their original order. Repeated names are kept, and the first one wins.
 */
#include "server/FormFields.h"

#include <array>
#include <cstring>

FormFields FormFields::parse(const std::string& text) {
    FormFields fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        // Only a non-empty part can trip the limit, so "a=1&&b=2" holds two fields and a trailing
        // '&' never makes a text overfull.
        if (end > start && fields.fields_.size() == kMaxFields) {
            fields.overfull_ = true;
            break;
        }
        if (end > start) {
            // Decoded straight from the text: no copy of the raw part.
            const char* part = text.data() + start;
            const std::size_t size = end - start;
            const void* eq = std::memchr(part, '=', size);
            // Only the first '=' splits: "a=b=c" gives "a" and "b=c", while "a" alone gives "a"
            // with an empty value.
            const std::size_t nameSize = eq ? static_cast<std::size_t>(static_cast<const char*>(eq) - part) : size;
            fields.fields_.emplace_back(decode(part, nameSize),
                                        eq ? decode(part + nameSize + 1, size - nameSize - 1) : std::string());
        }
        start = end + 1;
    }
    return fields;
}

std::optional<std::string> FormFields::value(const std::string& name) const {
    if (const std::string* found = find(name)) return *found;
    return std::nullopt;
}

// The pointer leads into fields_, so it is valid only while this object lives.
const std::string* FormFields::find(const std::string& name) const {
    for (const auto& [key, value] : fields_)
        if (key == name) return &value;
    return nullptr;
}

std::string FormFields::decode(const std::string& text) { return decode(text.data(), text.size()); }

std::string FormFields::decode(const char* text, std::size_t size) {
    // Saves are tens of KiB of escaped JSON: written in place, not pushed.
    static const auto kHex = [] {
        std::array<signed char, 256> table{};
        table.fill(-1);
        for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<signed char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<signed char>(c - 'A' + 10);
        return table;
    }();
    // The cast keeps bytes from 0x80 up from becoming a negative index where char is signed.
    auto hexValue = [](char c) { return kHex[static_cast<unsigned char>(c)]; };
    // Decoding never lengthens text, so the input size is enough room. "%41" becomes 4 * 16 + 1 =
    // 65, 'A'; a broken escape such as "%zz" is copied as it stands.
    std::string out(size, '\0');
    char* to = &out[0];
    const char* from = text;
    const char* const end = from + size;
    while (from < end) {
        const char c = *from;
        if (c == '+') {
            *to++ = ' ';
            ++from;
        } else if (c == '%' && end - from > 2 && hexValue(from[1]) >= 0 && hexValue(from[2]) >= 0) {
            *to++ = static_cast<char>(hexValue(from[1]) * 16 + hexValue(from[2]));
            from += 3;
        } else {
            *to++ = c;
            ++from;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}
