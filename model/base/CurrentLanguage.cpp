/*
 * Keeps the text table and the country data in one object that is created on first use, and
 * answers text lookups from it. Texts flow from the JSON file through readLanguageJson into the
 * table, which getStringForKey then reads; before a table is loaded, lookups give an empty string.
 * The country data takes a similar path from its own file, with the country type worked out from
 * the device language. The static helpers at the end touch none of this state.
 */
#include "model/base/CurrentLanguage.h"

#include "model/base/JsonReadWrite.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Log.h"
#include "platform/base/LanguageType.h"
#include "platform/base/String.h"

vg::RefPtr<CurrentLanguage> CurrentLanguage::_instance;

CurrentLanguage* CurrentLanguage::getInstance() {
    if (!_instance) _instance = vg::RefPtr<CurrentLanguage>::adopt(new CurrentLanguage());
    return _instance.get();
}

CurrentLanguage::~CurrentLanguage() = default;

void CurrentLanguage::setLanguageType() { readLanguageJson(JsonReadWrite().readJsonDataFromFile("chinese.json")); }

void CurrentLanguage::readLanguageJson(vg::Dictionary* dictionary) {
    // An absent "chdata" and one that is not a dictionary both become null here, and so end in the
    // empty table.
    vg::Dictionary* table = dictionary ? dynamic_cast<vg::Dictionary*>(dictionary->objectForKey("chdata")) : nullptr;
    // Always a table, so lookups need no null checks.
    textTable = table ? table : vg::Dictionary::create();
    // The record of logged keys belongs to the old table; a key that the new one lacks as well is
    // logged again.
    missingLogged.clear();
}

std::string CurrentLanguage::getStringForKey(const std::string& key) const {
    const vg::Ref* entry = textTable ? textTable->objectForKey(key) : nullptr;
    if (TypeConverter::getInstance()->determine_type(entry) != TypeConverter::kString) {
        // Once per key: a text looked up every frame must not flood the log.
        if (missingLogged.insert(key).second) vg::Log::print("texts: no text for the key \"%s\"", key.c_str());
        return std::string();
    }
    return TypeConverter::getInstance()->getStringValue(entry);
}

int CurrentLanguage::countryTypeFor(int deviceLanguage) {
    switch (static_cast<vg::LanguageType>(deviceLanguage)) {
        case vg::LanguageType::English:
        case vg::LanguageType::Chinese:
        case vg::LanguageType::French:
        case vg::LanguageType::Italian:
        case vg::LanguageType::German:
        case vg::LanguageType::Russian:
        case vg::LanguageType::Korean:
        case vg::LanguageType::Japanese:
        case vg::LanguageType::Portuguese:
            return deviceLanguage;
        default:
            return kOtherCountry;
    }
}

void CurrentLanguage::setCountryType(int deviceLanguage) {
    vg::Dictionary* file = JsonReadWrite().readJsonDataFromFile("country.json");
    // No null check on file is needed: readJsonDataFromFile gives an empty dictionary on failure,
    // which then leads to an empty list.
    auto* list = dynamic_cast<vg::Array*>(file->objectForKey("country"));
    countryList = list ? list : vg::Array::create();
    countryType = countryTypeFor(deviceLanguage);
}

bool CurrentLanguage::IncludeChinese(const std::string& text) {
    // Written as i + 1 < size() because size() - 1 would wrap to a huge number for an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative, so without the casts this test
        // could not succeed.
        if (static_cast<unsigned char>(text[i]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) >= 0x80) return true;
    }
    return false;
}

std::vector<std::string> CurrentLanguage::SplitString(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        // The last piece has no separator after it; it runs to the end, and start then passes
        // size() and stops the loop.
        if (end == std::string::npos) end = text.size();
        // With "a,,b" and ",", the second round finds start and end both at 2 and adds nothing, so
        // the result is "a" and "b".
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
