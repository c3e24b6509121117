/*
 * Checks the tables behind the shared CurrentLanguage and its two static text helpers.
 * setLanguageType() and setCountryType() load the data through the FileUtils search paths,
 * readLanguageJson() swaps in a text table from a given dictionary, and getStringForKey() reads
 * whichever table came last. The object, the search paths and the log sink are shared by the whole
 * process, so the tables are reloaded around each fixture test, and a test that needs other paths
 * restores them itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/base/CurrentLanguage.h"
#include "model/base/JsonReadWrite.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/system/FileUtils.h"
#include "platform/base/LanguageType.h"
#include "platform/base/Log.h"
#include "platform/base/String.h"

using namespace vg;
namespace fs = std::filesystem;

namespace {

CurrentLanguage& language() { return *CurrentLanguage::getInstance(); }

class CurrentLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must precede the two calls below, which look for their files along the search paths.
        FileUtils::getInstance().addSearchPath(std::string(SWIPEQUEST_DATA_DIR) + "/");
        language().setLanguageType();
        language().setCountryType(static_cast<int>(LanguageType::English));
    }
    void TearDown() override {
        // Other suites see the shipped tables again.
        language().setLanguageType();
        language().setCountryType(static_cast<int>(LanguageType::English));
        AutoreleasePool::getInstance().clear();
    }
};

// Points the search paths at a folder of our own for one test.
class ScopedDataFolder {
public:
    // Replaces the whole list of paths instead of adding to it; otherwise the shipped files would
    // still be found behind the test folder.
    ScopedDataFolder() : saved_(FileUtils::getInstance().getSearchPaths()) {
        // A writable array, because mkdtemp puts the real name over the X characters in place.
        char pattern[] = "/tmp/currentlanguage-XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        FileUtils::getInstance().setSearchPaths({dir_.string() + "/"});
        // A lookup of a missing key writes a log line; the empty sink keeps these out of the test
        // output.
        Log::setSink([](const std::string&) {});
    }
    // Runs when the test body ends, which is before the fixture's TearDown(). The old paths are
    // therefore back in time for TearDown() to reload the shipped tables.
    ~ScopedDataFolder() {
        FileUtils::getInstance().setSearchPaths(saved_);
        Log::setSink({});
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    void write(const std::string& name, const std::string& contents) const {
        std::ofstream(dir_ / name, std::ios::binary) << contents;
    }

private:
    std::vector<std::string> saved_;
    fs::path dir_;
};

}  // namespace

TEST_F(CurrentLanguageTest, TheVersionIsAcceptedUntilTheServerRefusesIt) {
    EXPECT_TRUE(language().versionAccepted);
}

// An unknown key gives an empty text rather than an error, so a text that is not empty proves that
// the key is there.
TEST_F(CurrentLanguageTest, ShippedTableHoldsTheFoundationKeys) {
    const char* keys[] = {
        "login", "register", "account", "passWord",
        "ServerConnect_1", "ServerConnect_2", "ServerConnect_3", "ServerConnect_4", "ServerConnect_5",
        "GameApplication_cpp_1", "GameApplication_cpp_2", "GameApplication_cpp_3", "GameApplication_cpp_4",
        "GameApplication_cpp_5", "ExitGameLayer_cpp_1", "ExitGameLayer_cpp_2", "ExitGameLayer_cpp_3",
    };
    for (const char* key : keys) {
        EXPECT_FALSE(language().getStringForKey(key).empty()) << key;
    }
    EXPECT_EQ(language().getStringForKey("login"), "Log in");
}

// The table holds one entry of each JSON kind, and only the text one can be read. The number 5
// gives an empty text, not "5".
TEST_F(CurrentLanguageTest, UnknownOrNonTextEntriesGiveEmptyText) {
    Dictionary* file = JsonReadWrite().readJsonDataFromString(
        R"({"chdata": {"word": "Hello", "number": 5, "flag": true, "list": ["x"], "nested": {"a": "b"}, "nothing": null}})");
    language().readLanguageJson(file);
    AutoreleasePool::getInstance().clear();  // the table outlives the file's dictionary
    EXPECT_EQ(language().getStringForKey("word"), "Hello");
    // The last two are in no table at all: an absent key and the empty key behave like an entry of
    // the wrong kind.
    const char* empty[] = {"number", "flag", "list", "nested", "nothing", "Engine_cpp_9999", ""};
    for (const char* key : empty) {
        EXPECT_EQ(language().getStringForKey(key), "") << key;
    }
}

// Three rounds over three keys make nine lookups but two lines: one for the absent key and one for
// "n", which is present but not a text. The key that is found logs nothing.
TEST_F(CurrentLanguageTest, AMissingKeyIsLoggedOncePerTable) {
    std::vector<std::string> lines;
    Log::setSink([&](const std::string& line) { lines.push_back(line); });
    language().readLanguageJson(JsonReadWrite().readJsonDataFromString(R"({"chdata": {"word": "Hello", "n": 5}})"));
    for (int i = 0; i < 3; ++i) {
        language().getStringForKey("word");
        language().getStringForKey("Engine_cpp_9999");
        language().getStringForKey("n");
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Engine_cpp_9999\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"n\""), std::string::npos) << lines[1];
    // A table read again logs its own missing keys.
    language().readLanguageJson(JsonReadWrite().readJsonDataFromString(R"({"chdata": {}})"));
    language().getStringForKey("Engine_cpp_9999");
    Log::setSink({});
    EXPECT_EQ(lines.size(), 3u);
}

// The shipped table, which has a text for "login", is loaded before this test. An empty result
// therefore shows that a file without a usable table still replaces the old one, and so does a
// null dictionary.
TEST_F(CurrentLanguageTest, FileWithoutTextTableGivesEmptyTexts) {
    const char* files[] = {R"({"chdata": ["login"]})", R"({"other": {"login": "x"}})", "{}"};
    for (const char* text : files) {
        language().readLanguageJson(JsonReadWrite().readJsonDataFromString(text));
        EXPECT_EQ(language().getStringForKey("login"), "") << text;
    }
    language().readLanguageJson(nullptr);
    EXPECT_EQ(language().getStringForKey("login"), "");
}

// In the first half the folder is empty. The country list must still be an object with no entries,
// not null, so that callers can count it. The country type does not depend on the files: 3 stays
// 3.
TEST_F(CurrentLanguageTest, MalformedOrMissingDataFilesLeaveEmptyTables) {
    ScopedDataFolder folder;
    language().setLanguageType();
    language().setCountryType(3);
    EXPECT_EQ(language().getStringForKey("login"), "");
    ASSERT_NE(language().getCountryList(), nullptr);
    EXPECT_EQ(language().getCountryList()->count(), 0u);
    EXPECT_EQ(language().getCountryType(), 3);

    // The two files fail in different ways: this one breaks off and is no valid JSON, while the
    // next one is valid but has an object where a list belongs.
    folder.write("chinese.json", "{\"chdata\": {\"login\": \"Log in\",");
    folder.write("country.json", "{\"country\": {\"not\": \"a list\"}}");
    language().setLanguageType();
    language().setCountryType(5);
    EXPECT_EQ(language().getStringForKey("login"), "");
    EXPECT_EQ(language().getCountryList()->count(), 0u);
    EXPECT_EQ(language().getCountryType(), 2000);
}

// Language numbers with a country of their own keep their value, such as 7 to 7. The others
// listed, including -1, fall back to 2000, such as 5 to 2000.
TEST_F(CurrentLanguageTest, CountryTypeFromDeviceLanguage) {
    const struct {
        int language;
        int country;
    } cases[] = {
        {0, 0},       {1, 1},      {2, 2},       {3, 3},       {4, 4},       {5, 2000},  {6, 2000},
        {7, 7},       {8, 8},      {9, 9},       {10, 2000},   {11, 11},     {12, 2000}, {13, 2000},
        {14, 2000},   {15, 2000},  {-1, 2000},   {2000, 2000},
    };
    for (const auto& c : cases) {
        language().setCountryType(c.language);
        EXPECT_EQ(language().getCountryType(), c.country) << c.language;
        // The public field and the getter must agree, since callers can read either.
        EXPECT_EQ(language().countryType, c.country) << c.language;
    }
}

// Here a country is known by a text code stored under "countryType" in its entry, not by the
// number that setCountryType() works with.
TEST_F(CurrentLanguageTest, CountryListHoldsACodeForEveryCountryType) {
    Array* list = language().getCountryList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 15u);
    std::set<std::string> codes;
    for (const auto& item : list->items()) {
        auto* entry = dynamic_cast<Dictionary*>(item.get());
        ASSERT_NE(entry, nullptr);
        auto* code = dynamic_cast<String*>(entry->objectForKey("countryType"));
        ASSERT_NE(code, nullptr);
        EXPECT_FALSE(code->getString().empty());
        // insert() reports false in second when the code was already in the set, so a repeated
        // code fails here by name.
        EXPECT_TRUE(codes.insert(code->getString()).second) << "duplicate " << code->getString();
    }
    for (const char* code : {"USA", "CHN", "FRA", "ITA", "GER", "RUS", "KOR", "JPN", "POR", "U.N."}) {
        EXPECT_EQ(codes.count(code), 1u) << code;
    }
}

TEST_F(CurrentLanguageTest, ServerNoticeIsKeptAsACopy) {
    language().setServerNoticeStr("Maintenance at 10:00");
    std::string notice = language().getServerNoticeStr();
    notice.clear();
    EXPECT_EQ(language().getServerNoticeStr(), "Maintenance at 10:00");
    // Unlike an empty text in a configuration, an empty notice is a real value and replaces the
    // earlier one.
    language().setServerNoticeStr("");
    EXPECT_EQ(language().getServerNoticeStr(), "");
}

// Despite its name, the check answers true for any complete multi-byte character tried here, the
// two-byte one included. A high byte alone does not count: 0xE9 opens a three-byte UTF-8 sequence,
// but a plain letter follows it.
TEST(CurrentLanguageText, IncludeChinese) {
    // The last literal is split in two because c and d are hex digits and would otherwise be read
    // as part of the \x87 escape.
    const struct {
        const char* name;
        std::string text;
        bool expected;
    } cases[] = {
        {"empty", "", false},
        {"ascii", "password123!", false},
        {"lone 0xE9 then a letter", "caf\xE9x", false},
        {"lone high byte at the end", "abc\x80", false},
        {"two-byte character", "caf\xC3\xA9", true},
        {"chinese", "\xE4\xB8\xAD", true},
        {"chinese inside ascii", "ab\xE6\x96\x87" "cd", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrentLanguage::IncludeChinese(c.text), c.expected) << c.name;
    }
}

// Each character of the separators splits on its own, so ":;" cuts "a:b;c" into three pieces.
// Empty pieces are dropped, which means that a piece's index says nothing about its field: "1,,2,"
// gives just "1" and "2". Spaces stay in the pieces, and without separators the whole text is one
// piece.
TEST(CurrentLanguageText, SplitString) {
    using Pieces = std::vector<std::string>;
    const struct {
        const char* text;
        const char* separators;
        Pieces expected;
    } cases[] = {
        {",a,,b", ",", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"1,,2,", ",", {"1", "2"}},
        {",,,", ",", {}},
        {"a:b;c", ":;", {"a", "b", "c"}},
        {":prefix: rest", ":", {"prefix", " rest"}},
        {"line one\nline two", "\n", {"line one", "line two"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrentLanguage::SplitString(c.text, c.separators), c.expected) << c.text;
    }
}
