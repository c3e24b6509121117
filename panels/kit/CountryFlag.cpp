/*
 * Turns country codes into flag file names and display texts. pictureFor relies on isKnown, which
 * searches listedCodes; shownCode consults no list.
 */
#include "panels/kit/CountryFlag.h"

#include <algorithm>

#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"

std::vector<std::string> CountryFlag::listedCodes() {
    std::vector<std::string> codes;
    const vg::Array* list = CurrentLanguage::getInstance()->getCountryList();
    if (!list) return codes;
    for (std::size_t i = 0; i < list->count(); ++i) {
        std::string code = recordAccess::textOf(recordAccess::dictAt(list, static_cast<long>(i)), "countryType");
        // An entry without a code is no country to show.
        if (!code.empty()) codes.push_back(std::move(code));
    }
    return codes;
}

// "U.N." is accepted before the list is read, so it is known even when there is no list.
bool CountryFlag::isKnown(const std::string& code) {
    if (code == kUnitedNations) return true;
    if (code.empty()) return false;
    const std::vector<std::string> codes = listedCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string CountryFlag::pictureFor(const std::string& code) {
    return (isKnown(code) ? code : std::string(kUnitedNations)) + ".jpg";
}

// A code outside the list keeps its own text here, while pictureFor gives it the U.N. flag.
std::string CountryFlag::shownCode(const std::string& code) {
    if (code.empty() || code == "HERO" || code == "U N" || code == "???") return kUnitedNations;
    return code;
}
