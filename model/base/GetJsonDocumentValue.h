#pragma once

#include <string>

#include "platform/base/RapidJson.h"

namespace vg {
class String;
}

// Typed reads of one member of a RapidJSON document (server replies), with
// the caller's default for a missing member or one of the wrong JSON type.
// A document that did not parse, or whose root is not an object, gives the
// default for every member.
class GetJsonDocumentValue {
public:
    static GetJsonDocumentValue* getInstance();
    virtual ~GetJsonDocumentValue();

    GetJsonDocumentValue(const GetJsonDocumentValue&) = delete;
    GetJsonDocumentValue& operator=(const GetJsonDocumentValue&) = delete;

    // New autoreleased string: the member's text when it is a JSON string,
    // otherwise the default (a number's text included).
    vg::String* getJsonDocumentStringValue(const rapidjson::Document& document, const std::string& name,
                                           const std::string& defaultValue) const;
    // A string member's leading integer (as atoi, saturated); a number
    // member truncated toward zero (saturated); otherwise the default.
    int getJsonDocumentIntValue(const rapidjson::Document& document, const std::string& name,
                                int defaultValue) const;
    // A string member's leading number (strtod); a number member's value;
    // otherwise the default.
    double getJsonDocumentDoubleValue(const rapidjson::Document& document, const std::string& name,
                                      double defaultValue) const;

    // The same reads on a nested object value.
    vg::String* getJsonDocumentStringValue(const rapidjson::Value& object, const std::string& name,
                                           const std::string& defaultValue) const;
    int getJsonDocumentIntValue(const rapidjson::Value& object, const std::string& name, int defaultValue) const;
    double getJsonDocumentDoubleValue(const rapidjson::Value& object, const std::string& name,
                                      double defaultValue) const;

private:
    GetJsonDocumentValue() = default;
};
