/*
 * Checks how locale names become languages, and how Device handles a language override, clipboard
 * hooks and recorded vibrations. Device is a singleton, so the second test takes back its override
 * and hooks and clears the vibrations it recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/device/Device.h"

namespace {

using vg::LanguageType;

TEST(Device, LocaleNamesMapToTheEnginesLanguageNumbers) {
    struct Case { const char* locale; LanguageType language; };
    // The language part counts, in either case, whatever region, encoding or modifier follows it.
    // Unknown names fall back to English; "deu" does too, although "de" is German, so the match is
    // on the whole part and not on its first two letters.
    const Case cases[] = {
        {"en_US.UTF-8", LanguageType::English}, {"zh_CN.UTF-8", LanguageType::Chinese},
        {"zh-TW", LanguageType::Chinese},       {"fr_FR", LanguageType::French},
        {"it", LanguageType::Italian},          {"de_DE@euro", LanguageType::German},
        {"es_ES", LanguageType::Spanish},       {"nl_NL", LanguageType::Dutch},
        {"ru_RU.KOI8-R", LanguageType::Russian},{"ko_KR", LanguageType::Korean},
        {"ja_JP", LanguageType::Japanese},      {"hu_HU", LanguageType::Hungarian},
        {"pt_BR", LanguageType::Portuguese},    {"ar_EG", LanguageType::Arabic},
        {"nb_NO", LanguageType::Norwegian},     {"pl_PL", LanguageType::Polish},
        {"PL", LanguageType::Polish},           {"C", LanguageType::English},
        {"POSIX", LanguageType::English},       {"sv_SE", LanguageType::English},
        {"", LanguageType::English},            {"deu", LanguageType::English},
    };
    for (const auto& c : cases) EXPECT_EQ(vg::Device::languageFromLocale(c.locale), c.language) << c.locale;
    // Pins the number itself, which reordering the enumerators could change without any other
    // check here noticing.
    EXPECT_EQ(static_cast<int>(LanguageType::Polish), 14);
}

TEST(Device, OverrideClipboardAndRecordedVibration) {
    auto& device = vg::Device::getInstance();
    device.setLanguageOverride(LanguageType::Korean);
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::Korean);
    device.setLanguageOverride(std::nullopt);

    device.setClipboardText("wx_account_1");
    EXPECT_EQ(device.getClipboardText(), "wx_account_1");
    std::string window;
    // Both hooks refer to the local window, so they have to be removed before the test returns.
    device.setClipboard({[&](const std::string& text) { window = text; }, [&] { return window; }});
    device.setClipboardText("汉字 ok");
    EXPECT_EQ(window, "汉字 ok");
    EXPECT_EQ(device.getClipboardText(), "汉字 ok");
    device.setClipboard({});
    // Text set while the hooks were in place went to window alone, so Device's own text is still
    // the earlier one.
    EXPECT_EQ(device.getClipboardText(), "wx_account_1");

    device.clearVibrations();
    device.vibrate(200);
    device.vibrate(-5);
    device.vibrate(1 << 30);
    device.cancelVibrate();
    // Lengths are held between 0 and 10000, so -5 becomes 0 and 1 << 30 becomes 10000; a cancel is
    // recorded as -1.
    EXPECT_EQ(device.getVibrations(), (std::vector<int>{200, 0, 10000, -1}));
    device.clearVibrations();
}

}  // namespace
