#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

// Everything that depends on the player's language and country: the text
// table looked up by key, the country type, the selectable countries, the
// server notice of the last login and whether the server accepts this
// client's version. Never shown on screen, so a plain Ref singleton.
class CurrentLanguage : public vg::Ref {
public:
    // Created on first use, never destroyed before exit.
    static CurrentLanguage* getInstance();
    ~CurrentLanguage() override;

    // Loads "chinese.json" and keeps its "chdata" table. Called once at start-up.
    void setLanguageType();
    // Keeps the dictionary's "chdata" member as the text table.
    void readLanguageJson(vg::Dictionary* dictionary);
    // The text for a key; "" when the key is missing or not a text, which is
    // logged once per key and table.
    std::string getStringForKey(const std::string& key) const;

    // Loads the "country" list of "country.json" and derives the country type
    // from the device language (a vg::LanguageType value).
    void setCountryType(int deviceLanguage);
    int getCountryType() const { return countryType; }
    // The "country" array of "country.json"; never null after setCountryType.
    vg::Array* getCountryList() const { return countryList.get(); }

    void setServerNoticeStr(const std::string& notice) { serverNotice = notice; }
    std::string getServerNoticeStr() const { return serverNotice; }

    // True when the text holds a character of two or more bytes in UTF-8
    // (two consecutive bytes of 0x80 or above).
    static bool IncludeChinese(const std::string& text);
    // The non-empty pieces between any of the separator characters.
    static std::vector<std::string> SplitString(const std::string& text, const std::string& separators);

    // The country type for a device language: the language number for
    // English, Chinese, French, Italian, German, Russian, Korean, Japanese
    // and Portuguese, kOtherCountry for every other value.
    static int countryTypeFor(int deviceLanguage);
    static constexpr int kOtherCountry = 2000;

    const char* className() const override { return "CurrentLanguage"; }

    int countryType = 0;
    vg::RefPtr<vg::Array> countryList;
    // Cleared when the server refuses this client's version.
    bool versionAccepted = true;
    vg::RefPtr<vg::Dictionary> textTable;
    std::string serverNotice;

private:
    // The keys without a text logged since the table was read.
    mutable std::set<std::string> missingLogged;

    CurrentLanguage() = default;

    static vg::RefPtr<CurrentLanguage> _instance;
};
