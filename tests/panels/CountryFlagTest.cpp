/*
 * Checks how a country code sent by the server becomes a flag picture and a shown text. A code
 * counts only if it matches an entry of the country list exactly or is the United Nations code;
 * anything else falls back to the United Nations flag, so server text never becomes part of a file
 * name. The list belongs to the shared language object, so the fixture saves it before each test
 * and puts it back afterwards, which lets one test remove it.
 */
#include <string>
#include <vector>

#include "model/base/RecordAccess.h"
#include "panels/kit/CountryFlag.h"
#include "tests/panels/KitFixture.h"

namespace {

class CountryFlagTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        saved_ = CurrentLanguage::getInstance()->countryList;
        CurrentLanguage::getInstance()->setCountryType(0);
    }
    void TearDown() override {
        CurrentLanguage::getInstance()->countryList = saved_;
        KitFixture::TearDown();
    }
    // Holds a reference of its own, so the list stays alive while a test has set the shared
    // pointer to null.
    vg::RefPtr<vg::Array> saved_;
};

}  // namespace

TEST_F(CountryFlagTest, OnlyListedCodesAndTheUnitedNationsNameAFlag) {
    // The name is the code plus ".jpg". The United Nations code ends in a dot itself, hence the
    // two dots in "U.N..jpg".
    const struct {
        const char* code;
        const char* picture;
    } cases[] = {
        {"USA", "USA.jpg"},
        {"CHN", "CHN.jpg"},
        {"U.N.", "U.N..jpg"},
        {"XYZ", "U.N..jpg"},  // not in the list
        {"usa", "U.N..jpg"},  // codes match exactly
        {"USA ", "U.N..jpg"},
        {"../x", "U.N..jpg"},  // a path
        {"../../etc/passwd", "U.N..jpg"},
        {"USA.jpg", "U.N..jpg"},
        {"", "U.N..jpg"},
        {"HERO", "U.N..jpg"},  // placeholders of the server
        {"???", "U.N..jpg"},
        {"<b>CHN</b>", "U.N..jpg"},  // any other server text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CountryFlag::pictureFor(c.code), c.picture);
    }
}

TEST_F(CountryFlagTest, EveryFlagNamedIsAPictureOfTheGame) {
    const vg::Array* list = CurrentLanguage::getInstance()->getCountryList();
    // An empty list would let the loop below pass after checking a single flag.
    ASSERT_GT(list->count(), 0u);
    // Added by hand, because this code is known even without a list.
    std::vector<std::string> codes = {CountryFlag::kUnitedNations};
    for (std::size_t i = 0; i < list->count(); ++i)
        codes.push_back(recordAccess::textOf(recordAccess::dictAt(list, static_cast<long>(i)), "countryType"));
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(CountryFlag::isKnown(code));
        // An empty path means that the file was not found.
        EXPECT_FALSE(vg::FileUtils::getInstance().fullPathForFilename(CountryFlag::pictureFor(code)).empty());
    }
}

TEST_F(CountryFlagTest, WithoutACountryListOnlyTheUnitedNationsFlagIsKnown) {
    CurrentLanguage::getInstance()->countryList = nullptr;
    EXPECT_EQ(CountryFlag::pictureFor("USA"), "U.N..jpg");
    EXPECT_EQ(CountryFlag::pictureFor("U.N."), "U.N..jpg");
}

TEST_F(CountryFlagTest, PlaceholderAndEmptyCodesShowAsUnitedNations) {
    // Unlike the picture, an unlisted code such as XYZ is still shown as it came. Only the empty
    // code and the placeholders turn into "U.N.".
    const struct {
        const char* code;
        const char* shown;
    } cases[] = {{"", "U.N."}, {"HERO", "U.N."}, {"U N", "U.N."}, {"???", "U.N."}, {"USA", "USA"}, {"XYZ", "XYZ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CountryFlag::shownCode(c.code), c.shown);
    }
}
