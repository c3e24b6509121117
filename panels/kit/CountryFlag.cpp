#include "panels/kit/CountryFlag.h"

#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"

bool CountryFlag::isKnown(const std::string& code) {
    if (code == kUnitedNations) return true;
    if (code.empty()) return false;
    const vg::Array* list = CurrentLanguage::getInstance()->getCountryList();
    if (!list) return false;
    for (std::size_t i = 0; i < list->count(); ++i) {
        if (recordAccess::textOf(recordAccess::dictAt(list, static_cast<long>(i)), "countryType") == code) return true;
    }
    return false;
}

std::string CountryFlag::pictureFor(const std::string& code) {
    return (isKnown(code) ? code : std::string(kUnitedNations)) + ".jpg";
}

std::string CountryFlag::shownCode(const std::string& code) {
    if (code.empty() || code == "HERO" || code == "U N" || code == "???") return kUnitedNations;
    return code;
}
