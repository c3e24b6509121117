/*
 * Passes each call straight to a RapidJSON writer that appends to one buffer, so the text grows in
 * call order and nothing is sorted. The writing calls return the JsonWriter itself, which lets
 * them be chained. The caller keeps the nesting right: a key before each value in an object, and
 * an end for each begin.
 */
#include "server/JsonWriter.h"

#include "platform/base/RapidJson.h"
#include "server/TextCheck.h"

struct JsonWriter::State {
    // Must stay above the writer, which is built from it: members are constructed in the order
    // they are declared.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonWriter::JsonWriter() : state_(std::make_unique<State>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::beginObject() {
    state_->writer.StartObject();
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    state_->writer.EndObject();
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    state_->writer.StartArray();
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    state_->writer.EndArray();
    return *this;
}
JsonWriter& JsonWriter::key(const std::string& name) {
    // A repaired name passes this test, so the call repeats once at most.
    if (!TextCheck::isUtf8(name)) return key(TextCheck::repairedUtf8(name));
    state_->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    return *this;
}
JsonWriter& JsonWriter::text(const std::string& value) {
    // Endpoints refuse text that is not UTF-8; this only keeps a reply JSON
    // should some older stored text slip through.
    if (!TextCheck::isUtf8(value)) return text(TextCheck::repairedUtf8(value));
    state_->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return *this;
}
JsonWriter& JsonWriter::number(std::int64_t value) {
    state_->writer.Int64(value);
    return *this;
}
JsonWriter& JsonWriter::boolean(bool value) {
    state_->writer.Bool(value);
    return *this;
}
JsonWriter& JsonWriter::null() {
    state_->writer.Null();
    return *this;
}
JsonWriter& JsonWriter::rawValue(const std::string& json) {
    // The bytes go in unescaped, so they must be one complete JSON value.
    state_->writer.RawValue(json.data(), json.size(), rapidjson::kObjectType);
    return *this;
}

std::string JsonWriter::str() const { return std::string(state_->buffer.GetString(), state_->buffer.GetSize()); }
