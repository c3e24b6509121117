/*
 * Checks a store of settings that lives in memory and is saved as one JSON object. Setters change
 * memory only, flush() writes the file, and reload() drops what is in memory and reads the file
 * again. Getters take a default for missing keys and convert between kinds where the value allows
 * it. Further tests cover a damaged file, a file whose top level is no object, and a write that
 * fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "platform/base/Log.h"
#include "platform/system/UserDefault.h"
#include "tests/platform/TempWritableDir.h"

using vg::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    static UserDefault& settings() { return UserDefault::getInstance(); }
    // The path where the store is expected to keep its file; the first test compares it with
    // getFilePath(), and others use it to read or plant contents.
    std::string file() const { return temp_.path() + "UserDefault.json"; }

    TempWritableDir temp_;
};

}  // namespace

TEST_F(UserDefaultTest, ValuesSurviveFlushAndReload) {
    settings().setBoolForKey("IsSoundOff", true);
    settings().setIntegerForKey("RecordHighestZone", -72);
    settings().setDoubleForKey("ratio", 0.1);
    settings().setStringForKey("SkillsQuence", "2,0,1,0,0,0,0,0,0");
    // Quotes, a newline, a backslash and a letter outside ASCII must all come back unchanged from
    // the JSON text.
    settings().setStringForKey("quoted", "a \"b\"\n\\ é");
    EXPECT_EQ(settings().getFilePath(), file());
    ASSERT_TRUE(settings().flush());

    // One JSON object on disk.
    const std::string text = TempWritableDir::read(file());
    cJSON* root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(cJSON_IsObject(root));
    // The plain cJSON lookup ignores case, so the case-sensitive one is needed to prove the exact
    // key was written.
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root, "IsSoundOff")));
    // The caller owns the tree from cJSON_Parse. The checks above it are EXPECTs, which don't
    // return early, so this line is reached even when they fail.
    cJSON_Delete(root);

    // Set after the flush, so it exists only in memory and the reload has to discard it.
    settings().setIntegerForKey("notFlushed", 5);
    settings().reload();
    EXPECT_FALSE(settings().hasKey("notFlushed"));
    EXPECT_TRUE(settings().getBoolForKey("IsSoundOff"));
    EXPECT_EQ(settings().getIntegerForKey("RecordHighestZone"), -72);
    EXPECT_DOUBLE_EQ(settings().getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(settings().getStringForKey("SkillsQuence"), "2,0,1,0,0,0,0,0,0");
    EXPECT_EQ(settings().getStringForKey("quoted"), "a \"b\"\n\\ é");
}

TEST_F(UserDefaultTest, NothingReachesDiskBeforeFlush) {
    settings().setBoolForKey("IsPlayedFirstGame", true);
    EXPECT_FALSE(std::filesystem::exists(file()));
    // No file exists at this point, and reloading then leaves the store empty, so the value set
    // above is gone.
    settings().reload();
    EXPECT_FALSE(settings().getBoolForKey("IsPlayedFirstGame"));
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaultsAndDeleteRemoves) {
    EXPECT_FALSE(settings().getBoolForKey("absent"));
    EXPECT_TRUE(settings().getBoolForKey("absent", true));
    EXPECT_EQ(settings().getIntegerForKey("absent"), 0);
    EXPECT_EQ(settings().getIntegerForKey("absent", 9), 9);
    EXPECT_EQ(settings().getDoubleForKey("absent", 1.5), 1.5);
    EXPECT_EQ(settings().getStringForKey("absent"), "");
    EXPECT_EQ(settings().getStringForKey("absent", "0000000"), "0000000");
    EXPECT_FALSE(settings().hasKey("absent"));

    settings().setIntegerForKey("k", 3);
    // Writing text over an integer also changes the kind, so the old 3 must not be left behind.
    settings().setStringForKey("k", "replaced");  // a key holds one value of any kind
    EXPECT_TRUE(settings().hasKey("k"));
    EXPECT_EQ(settings().getStringForKey("k"), "replaced");
    settings().deleteValueForKey("k");
    EXPECT_FALSE(settings().hasKey("k"));
    EXPECT_EQ(settings().getIntegerForKey("k", 4), 4);
}

TEST_F(UserDefaultTest, ReadingAnotherKindConvertsOrGivesTheDefault) {
    settings().setIntegerForKey("int", 5);
    settings().setDoubleForKey("double", -2.75);
    settings().setDoubleForKey("huge", 1e20);
    settings().setBoolForKey("bool", true);
    settings().setStringForKey("intText", " 42 ");
    settings().setStringForKey("doubleText", "3.5");
    settings().setStringForKey("boolText", "true");
    settings().setStringForKey("word", "abc");
    settings().setStringForKey("empty", "");
    settings().setStringForKey("stamp", "1450000000.500000");  // "%f" text, as the combo time is kept

    // The numeric defaults are -1 so that a value which can't be converted is told apart from one
    // that converts to 0. For instance, -2.75 truncates to -2, 1e20 is capped at INT_MAX, " 42 "
    // is read despite its spaces, and the text "true" works as a bool but not as a number.
    struct Case {
        const char* key;
        bool asBool;      // read with default false
        int asInt;        // read with default -1
        double asDouble;  // read with default -1
        const char* asString;
    };
    const Case cases[] = {
        {"int", true, 5, 5.0, "5"},
        {"double", true, -2, -2.75, "-2.75"},
        {"huge", true, INT_MAX, 1e20, "1e+20"},
        {"bool", true, 1, 1.0, "true"},
        {"intText", true, 42, 42.0, " 42 "},
        {"doubleText", true, 3, 3.5, "3.5"},
        {"boolText", true, -1, -1.0, "true"},
        {"word", false, -1, -1.0, "abc"},
        {"empty", false, -1, -1.0, ""},
        {"stamp", true, 1450000000, 1450000000.5, "1450000000.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings().getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(settings().getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_DOUBLE_EQ(settings().getDoubleForKey(c.key, -1), c.asDouble);
        EXPECT_EQ(settings().getStringForKey(c.key, "default"), c.asString);
    }
    // Text that is no bool keeps a true default too.
    EXPECT_TRUE(settings().getBoolForKey("word", true));
}

TEST_F(UserDefaultTest, CorruptFileIsLoggedTreatedAsEmptyAndKeptUntilTheNextFlush) {
    const std::string corrupt = "{\"password\": \"hunter2\", broken";
    TempWritableDir::write(file(), corrupt);
    std::vector<std::string> lines;
    vg::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    settings().reload();
    const bool has = settings().hasKey("password");
    settings().setIntegerForKey("fresh", 1);
    // The sink refers to lines, so it is replaced before that vector goes away. Doing it ahead of
    // the checks matters because a failed ASSERT returns at once.
    vg::Log::setSink({});

    EXPECT_FALSE(has);
    // One entry is expected although the store is used twice more after the reload: the damage is
    // reported once.
    ASSERT_EQ(lines.size(), 1u);
    // The log entry must not quote the file, whose contents may be private.
    EXPECT_EQ(lines[0].find("hunter2"), std::string::npos);
    // Setting "fresh" touched memory only, so the damaged text is still on disk, byte for byte,
    // until the flush below replaces it.
    EXPECT_EQ(TempWritableDir::read(file()), corrupt);

    ASSERT_TRUE(settings().flush());
    settings().reload();
    EXPECT_EQ(settings().getIntegerForKey("fresh"), 1);
    EXPECT_EQ(TempWritableDir::read(file()).find("hunter2"), std::string::npos);
}

TEST_F(UserDefaultTest, TopLevelThatIsNoObjectCountsAsCorrupt) {
    // This is valid JSON, so parsing alone would accept it; the store must also require an object
    // at the top. The key "0" checks that array elements don't become settings.
    TempWritableDir::write(file(), "[1, 2, 3]");
    vg::Log::setSink([](const std::string&) {});
    settings().reload();
    EXPECT_FALSE(settings().hasKey("0"));
    vg::Log::setSink({});
}

TEST_F(UserDefaultTest, FlushReportsAFailedWrite) {
    std::filesystem::create_directories(file());  // a directory where the file should go
    settings().setBoolForKey("k", true);
    vg::Log::setSink([](const std::string&) {});
    // A directory can't be opened as a file for writing, so flush() has to return false.
    EXPECT_FALSE(settings().flush());
    vg::Log::setSink({});
    EXPECT_TRUE(settings().getBoolForKey("k"));  // still held in memory
}
