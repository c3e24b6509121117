/*
 * Reads single members out of RapidJSON values and converts them according to their JSON type. The
 * overloads for a document first swap a failed parse for JSON null through rootOf, then call the
 * overloads for a value, which do the lookup and the conversion. Failed parses, roots that are not
 * objects and missing members therefore all meet in one null check and give the caller's default.
 */
#include "model/base/GetJsonDocumentValue.h"

#include "model/base/TypeConverter.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/String.h"

namespace {

// The member, or null when the value is not an object or lacks it (a
// missing member reads as JSON null, which no getter accepts).
const rapidjson::Value* member(const rapidjson::Value& object, const std::string& name) {
    // FindMember may only be called on an object, so this test has to come first.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A document that failed to parse keeps whatever value it held before.
const rapidjson::Value& rootOf(const rapidjson::Document& document) {
    // A default-constructed value is JSON null, which member() turns away. It is static because
    // the function returns a reference that must outlive the call.
    static const rapidjson::Value kNull;
    return document.HasParseError() ? kNull : static_cast<const rapidjson::Value&>(document);
}

// Passing the length keeps a text whole even when it contains a zero character.
std::string textOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

}  // namespace

GetJsonDocumentValue* GetJsonDocumentValue::getInstance() {
    static GetJsonDocumentValue instance;
    return &instance;
}

GetJsonDocumentValue::~GetJsonDocumentValue() = default;

vg::String* GetJsonDocumentValue::getJsonDocumentStringValue(const rapidjson::Value& object, const std::string& name,
                                                             const std::string& defaultValue) const {
    const rapidjson::Value* value = member(object, name);
    return vg::String::create(value && value->IsString() ? textOf(*value) : defaultValue);
}

int GetJsonDocumentValue::getJsonDocumentIntValue(const rapidjson::Value& object, const std::string& name,
                                                  int defaultValue) const {
    const rapidjson::Value* value = member(object, name);
    if (!value) return defaultValue;
    // A string member does not fall back to the default, whatever its text; the default is for
    // missing members and other JSON types.
    if (value->IsString()) return TypeConverter::leadingInt(textOf(*value));
    // GetDouble covers whole and fractional members alike, and a 32-bit integer is exact as a
    // double. A member of 3.9 gives 3, and -3.9 gives -3.
    if (value->IsNumber()) return vg::JsonNumber::truncateToInt(value->GetDouble());
    return defaultValue;
}

double GetJsonDocumentValue::getJsonDocumentDoubleValue(const rapidjson::Value& object, const std::string& name,
                                                        double defaultValue) const {
    const rapidjson::Value* value = member(object, name);
    if (!value) return defaultValue;
    if (value->IsString()) return TypeConverter::leadingDouble(textOf(*value));
    if (value->IsNumber()) return value->GetDouble();
    // Booleans, nulls, arrays and nested objects end here.
    return defaultValue;
}

vg::String* GetJsonDocumentValue::getJsonDocumentStringValue(const rapidjson::Document& document,
                                                             const std::string& name,
                                                             const std::string& defaultValue) const {
    // rootOf returns a plain value reference, which selects the overload for values; passing the
    // document itself would call this same function again without end.
    return getJsonDocumentStringValue(rootOf(document), name, defaultValue);
}

int GetJsonDocumentValue::getJsonDocumentIntValue(const rapidjson::Document& document, const std::string& name,
                                                  int defaultValue) const {
    return getJsonDocumentIntValue(rootOf(document), name, defaultValue);
}

double GetJsonDocumentValue::getJsonDocumentDoubleValue(const rapidjson::Document& document, const std::string& name,
                                                        double defaultValue) const {
    return getJsonDocumentDoubleValue(rootOf(document), name, defaultValue);
}
