#pragma once

#include <string>

namespace vg {

class Dictionary;

// JSON text <-> engine dictionaries, on cJSON. Objects become Dictionary,
// arrays Array, strings String, numbers JsonNumber, true/false Bool and null
// JsonNull.
class JsonConverter {
public:
    // Autoreleased dictionary, or null when the text does not parse or its
    // top level is not an object.
    static Dictionary* dictionaryFrom(const std::string& json);
    // cJSON's formatted print (tab indentation, members on separate lines).
    // Members of kinds JSON has no form for (Integer, Double, Float and
    // other engine objects) are left out. A null dictionary gives "{}".
    static std::string formattedJsonFrom(const Dictionary* dictionary);
    // The same content as compact JSON.
    static std::string compactJsonFrom(const Dictionary* dictionary);
};

}  // namespace vg
