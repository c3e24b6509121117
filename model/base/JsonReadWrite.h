#pragma once

#include <string>

namespace vg {
class Dictionary;
class String;
}

// JSON files and texts to engine dictionaries and back. Holds no state: make
// one wherever it is needed. Results are autoreleased.
class JsonReadWrite {
public:
    // The file resolved through the resource search paths. A missing file,
    // or one that is not a JSON object, gives an empty dictionary.
    vg::Dictionary* readJsonDataFromFile(std::string name) const;
    // A text that does not parse, or is not a JSON object, gives an empty
    // dictionary; callers treat missing members as absent.
    vg::Dictionary* readJsonDataFromString(const std::string& text) const;
    // cJSON's formatted print of the dictionary; members JSON has no form for
    // (engine Integer, Double and Float values) are left out; null gives "{}".
    vg::String* makeJsonStringFromDictionary(const vg::Dictionary* dictionary) const;
};
