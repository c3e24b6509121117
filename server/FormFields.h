#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fields of a query or form body ("a=1&b=2"). The client URL-encodes
// every value, so every name and value is decoded ("+" as a space, "%XX" as
// its byte) when the text is parsed.
class FormFields {
public:
    static FormFields parse(const std::string& text);

    // The first field of that name, decoded.
    std::optional<std::string> value(const std::string& name) const;

    static std::string decode(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};
