#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fields of a query or form body ("a=1&b=2"). The game client writes
// most values as they are and encodes only what the player typed, so the
// raw text of a field is kept and each endpoint decodes exactly the fields
// that the client encodes.
class FormFields {
public:
    static FormFields parse(const std::string& text);

    // The first field of that name, as it arrived.
    std::optional<std::string> raw(const std::string& name) const;
    // The same, with "+" as a space and "%XX" as its byte.
    std::optional<std::string> decoded(const std::string& name) const;

    static std::string decode(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};
