#pragma once

#include <string>
#include <vector>

// Country codes as the ranking and the nickname popups show them. The code of
// another player comes from the server, so it is never trusted as a file
// name: only the codes of the country list ("country.json", kept by
// CurrentLanguage) and "U.N." have a flag picture of their own.
class CountryFlag {
public:
    static constexpr const char* kUnitedNations = "U.N.";

    // The codes of the country list, in list order (entries without one left out).
    static std::vector<std::string> listedCodes();
    // Whether the code is one of the country list or "U.N." (exact match).
    static bool isKnown(const std::string& code);
    // "<code>.jpg" for a known code, else the U.N. flag "U.N..jpg".
    static std::string pictureFor(const std::string& code);
    // The code as a row shows it: "U.N." for an empty code and for the
    // placeholders "HERO", "U N" and "???", else the code itself.
    static std::string shownCode(const std::string& code);
};
