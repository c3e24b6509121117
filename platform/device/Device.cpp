/*
 * Answers clipboard, vibration and language requests from one shared object. Clipboard calls go to
 * the installed pair of functions, or else to the backend the director holds at that moment;
 * vibration calls only append to a list.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/scene/Director.h"
#include "platform/backend/Backend.h"

namespace vg {

Device& Device::getInstance() {
    static Device device;
    return device;
}

void Device::setClipboard(Clipboard clipboard) {
    // Half a pair counts as none: if either function is empty both are dropped, so writes and
    // reads cannot end up on different clipboards.
    if (clipboard.set && clipboard.get) clipboard_ = std::move(clipboard);
    else clipboard_ = Clipboard{};
}

void Device::setClipboardText(const std::string& text) {
    if (clipboard_.set) clipboard_.set(text);
    else Director::getInstance().getBackend().setClipboardText(text);
}

std::string Device::getClipboardText() const {
    return clipboard_.get ? clipboard_.get() : Director::getInstance().getBackend().getClipboardText();
}

void Device::vibrate(int milliseconds) {
    // Clamping to 0 or more leaves -1 free to mark a cancel in the same list.
    vibrations_.push_back(std::clamp(milliseconds, 0, 10000));
}

void Device::cancelVibrate() { vibrations_.push_back(-1); }

LanguageType Device::languageFromLocale(const std::string& locale) {
    std::string code;
    // Reading stops at the first character that is not a letter, so "pt-BR" gives "pt". "C" gives
    // "c", which is not in the table and so ends as English.
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    static const std::pair<const char*, LanguageType> kCodes[] = {
        {"en", LanguageType::English},    {"zh", LanguageType::Chinese},   {"fr", LanguageType::French},
        {"it", LanguageType::Italian},    {"de", LanguageType::German},    {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},      {"ru", LanguageType::Russian},   {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese},   {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
        {"ar", LanguageType::Arabic},     {"nb", LanguageType::Norwegian}, {"no", LanguageType::Norwegian},
        {"nn", LanguageType::Norwegian},  {"pl", LanguageType::Polish},
    };
    for (const auto& [name, language] : kCodes) {
        if (code == name) return language;
    }
    return LanguageType::English;
}

LanguageType Device::getCurrentLanguage() const {
    if (override_) return *override_;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=de_DE
        // gives English, not German.
        if (value && *value) return languageFromLocale(value);
    }
    return LanguageType::English;
}

}  // namespace vg
