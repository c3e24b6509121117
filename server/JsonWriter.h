#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Compact JSON written member by member, in the order the calls come: the
// replies are signed over their exact bytes and some readers look for
// members by position, so the order is part of each reply. Keys and texts
// that are not valid UTF-8 are written with U+FFFD for each bad byte, so a
// reply is always UTF-8; valid text is written as it is.
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(const std::string& name);
    JsonWriter& text(const std::string& value);
    JsonWriter& number(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // A value already written as JSON (a signed part put back in place).
    JsonWriter& rawValue(const std::string& json);

    // Shorthands for a member.
    JsonWriter& member(const std::string& name, const std::string& value) { return key(name).text(value); }
    JsonWriter& member(const std::string& name, const char* value) { return key(name).text(value); }
    JsonWriter& member(const std::string& name, std::int64_t value) { return key(name).number(value); }
    JsonWriter& member(const std::string& name, int value) { return key(name).number(value); }

    std::string str() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
