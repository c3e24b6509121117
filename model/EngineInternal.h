#pragma once

// Helpers shared by the files that define Engine; nothing else includes it.

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/Engine.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Ref.h"

namespace engineInternal {

inline const TypeConverter& types() { return *TypeConverter::getInstance(); }

// Draws need a whole number of kills per chance: floor(1 / chance), never
// below 1 (a chance above 100 %) and never beyond what an int holds (a chance
// of zero or less means "practically never").
inline std::uint32_t killsPerChance(double chance) {
    constexpr double kMax = static_cast<double>(INT_MAX - 1);
    if (!(chance > 0.0)) return static_cast<std::uint32_t>(kMax);
    const double kills = std::floor(1.0 / chance);
    if (!(kills >= 1.0)) return 1;
    if (kills >= kMax) return static_cast<std::uint32_t>(kMax);
    return static_cast<std::uint32_t>(kills);
}

inline long clampToLong(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kLimit = 9.0e18;
    if (value >= kLimit) return static_cast<long>(kLimit);
    if (value <= -kLimit) return -static_cast<long>(kLimit);
    return static_cast<long>(value);
}

inline int clampToInt(long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

inline std::string localText(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

// ---- SDK results ---------------------------------------------------------

// The SDK events hold a reference on their handler's owner; a small
// forwarder owns that reference instead of the Engine, so the Engine's life
// stays with the scene and its destructor can unhook it.
class SdkResultForwarder : public vg::Ref {
public:
    explicit SdkResultForwarder(Engine* owner) : engine(owner) {}
    void onPurchase(int code, vg::Dictionary* result) {
        if (engine) engine->onSdkPurchaseResult(code, result);
    }
    void onShare(int code, vg::Dictionary* result) {
        if (engine) engine->onSdkSocialShareResult(code, result);
    }
    const char* className() const override { return "SdkResultForwarder"; }

    Engine* engine;
};

// Upgrade names that unlock the nine skills, by skill row.
inline const char* const kSkillUnlockNames[Engine::kSkillCount] = {
    "Clickstorm",      "Powersurge",   "Lucky Strikes", "Metal Detector", "Golden Clicks",
    "The Dark Ritual", "Super Clicks", "Energize",      "Reload",
};

// Skill row -> (ancient, relic property) of its extra active seconds; -1 none.
inline const struct {
    int ancient;
    int relic;
} kSkillUseTime[Engine::kSkillCount] = {
    {20, 4}, {21, 11}, {22, 10}, {24, 8}, {23, 9}, {-1, -1}, {19, 12}, {-1, -1}, {-1, -1},
};

// Saturated to the int range.
inline int saturatedInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Truncated toward zero; NaN gives 0.
inline int saturatedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

inline void addSaturated(int& to, long long delta) { to = saturatedInt(static_cast<long long>(to) + delta); }

// "%f", however large the value.
inline std::string realText(double value) {
    const int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0) return "0.000000";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Whether the text of a reply's "result" array (from after "result": to the
// last ']') carries the check value the reply came with.
inline bool resultSigned(const std::string& body, const std::string& check) {
    static const std::string kResultKey = "\"result\":";
    const std::size_t start = body.find(kResultKey);
    const std::size_t end = body.rfind(']');
    return start != std::string::npos && end != std::string::npos && end >= start + kResultKey.size() &&
           Engine::localCheckValue(body.substr(start + kResultKey.size(), end + 1 - start - kResultKey.size())) ==
               check;
}

}  // namespace engineInternal
