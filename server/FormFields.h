#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fields of a query or form body ("a=1&b=2"). The client URL-encodes
// every value, so every name and value is decoded ("+" as a space, "%XX" as
// its byte) when the text is parsed.
class FormFields {
public:
    // More than any request of the game carries (a save has about 40).
    static constexpr std::size_t kMaxFields = 256;

    // Keeps the first kMaxFields fields; a text with more is overfull, so
    // memory stays in proportion to the text however it is split.
    static FormFields parse(const std::string& text);
    bool overfull() const { return overfull_; }

    // The first field of that name, decoded.
    std::optional<std::string> value(const std::string& name) const;
    // The same without a copy (saves are tens of KiB); null when absent.
    const std::string* find(const std::string& name) const;

    static std::string decode(const std::string& text);

private:
    static std::string decode(const char* from, std::size_t size);

    std::vector<std::pair<std::string, std::string>> fields_;
    bool overfull_ = false;
};
