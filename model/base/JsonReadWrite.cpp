/*
 * Wraps the engine's file reader and JSON converter so that both read methods return a dictionary
 * even on failure, which lets callers look up members without a null check.
 */
#include "model/base/JsonReadWrite.h"

#include "platform/base/Dictionary.h"
#include "platform/system/FileUtils.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "platform/base/String.h"

vg::Dictionary* JsonReadWrite::readJsonDataFromFile(std::string name) const {
    std::string text;
    // An unreadable file and a malformed one are logged differently, though the caller sees an
    // empty dictionary in both cases.
    if (!vg::FileUtils::getInstance().readFile(name, text)) {
        vg::Log::print("JsonReadWrite: cannot read %s", name.c_str());
        return vg::Dictionary::create();
    }
    vg::Dictionary* dictionary = vg::JsonConverter::dictionaryFrom(text);
    if (!dictionary) {
        vg::Log::print("JsonReadWrite: %s is not a JSON object", name.c_str());
        return vg::Dictionary::create();
    }
    return dictionary;
}

vg::Dictionary* JsonReadWrite::readJsonDataFromString(const std::string& text) const {
    vg::Dictionary* dictionary = vg::JsonConverter::dictionaryFrom(text);
    // The fallback is silent here, unlike in the file read.
    return dictionary ? dictionary : vg::Dictionary::create();
}

vg::String* JsonReadWrite::makeJsonStringFromDictionary(const vg::Dictionary* dictionary) const {
    return vg::String::create(vg::JsonConverter::formattedJsonFrom(dictionary));
}
