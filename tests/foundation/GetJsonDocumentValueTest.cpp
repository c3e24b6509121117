/*
 * Checks that GetJsonDocumentValue reads a member of a RapidJSON value as an int, a double or a
 * text, and gives the caller's default where the member is absent or does not fit. The fixture
 * parses the same reply anew for each of its tests, which then read it through the shared reader.
 * RapidJSON is set up here to log an unchecked access and not abort, so a test can watch the log
 * sink to see whether the reader looked before it read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/base/GetJsonDocumentValue.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Log.h"
#include "platform/base/RapidJson.h"
#include "platform/base/String.h"

using namespace vg;

namespace {

// Holds each JSON kind, plus values at the edges: texts that only start with a number, and numbers
// too large for an int, both as text and as number.
const char* const kReply = R"({
    "s": "hello", "str12": "12abc", "strd": "2.5kg", "strneg": " -3", "empty": "",
    "huge": "99999999999999999999",
    "n": 7.9, "neg": -7.9, "i": 42, "big": 1e300, "u64": 18446744073709551615,
    "b": true, "z": null, "o": {"inner": "x", "code": "5"}, "a": [1]
})";

GetJsonDocumentValue& reader() { return *GetJsonDocumentValue::getInstance(); }

class GetJsonDocumentValueTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test reads from a
    // broken reply.
    void SetUp() override { ASSERT_FALSE(reply.Parse(kReply).HasParseError()); }
    // The String objects that the reader returns sit in the autorelease pool; clearing it keeps
    // them from piling up across tests.
    void TearDown() override {
        Log::setSink({});
        AutoreleasePool::getInstance().clear();
    }

    rapidjson::Document reply;
};

}  // namespace

// The shared reader needs no set-up: the first caller gets working reads.
TEST_F(GetJsonDocumentValueTest, TheSharedReaderReadsWithoutSetUp) {
    ASSERT_NE(GetJsonDocumentValue::getInstance(), nullptr);
    EXPECT_EQ(GetJsonDocumentValue::getInstance()->getJsonDocumentIntValue(reply, "i", -1), 42);
}

// The default of -1 separates "not readable" from a real 0: "hello" is a text without digits and
// gives 0, while true or null gives -1. Fractions are cut towards zero, so -7.9 becomes -7, and
// values above the int range, such as 1e300, stop at INT_MAX.
TEST_F(GetJsonDocumentValueTest, IntValue) {
    const struct {
        const char* member;
        int expected;
    } cases[] = {
        {"str12", 12},        {"strneg", -3},  {"s", 0},          {"empty", 0},    {"huge", INT_MAX},
        {"n", 7},             {"neg", -7},     {"i", 42},         {"big", INT_MAX}, {"u64", INT_MAX},
        {"b", -1},            {"z", -1},       {"o", -1},         {"a", -1},       {"missing", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader().getJsonDocumentIntValue(reply, c.member, -1), c.expected) << c.member;
    }
}

// Follows the same rules as the int read but keeps the fraction: "2.5kg" gives 2.5 where its
// leading number ends.
TEST_F(GetJsonDocumentValueTest, DoubleValue) {
    const struct {
        const char* member;
        double expected;
    } cases[] = {
        {"strd", 2.5}, {"str12", 12.0}, {"s", 0.0},    {"n", 7.9},  {"neg", -7.9}, {"i", 42.0},
        {"b", -1.0},   {"z", -1.0},     {"o", -1.0},   {"a", -1.0}, {"missing", -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(reader().getJsonDocumentDoubleValue(reply, c.member, -1.0), c.expected) << c.member;
    }
}

// Numbers are not turned into text: 42 gives the default. An empty text is a value like any other
// and is returned as it is.
TEST_F(GetJsonDocumentValueTest, StringValueIsTheTextOfStringMembersOnly) {
    const struct {
        const char* member;
        const char* expected;
    } cases[] = {
        {"s", "hello"}, {"empty", ""}, {"str12", "12abc"}, {"n", "dflt"}, {"i", "dflt"}, {"b", "dflt"},
        {"z", "dflt"},  {"o", "dflt"}, {"a", "dflt"},      {"missing", "dflt"},
    };
    for (const auto& c : cases) {
        String* value = reader().getJsonDocumentStringValue(reply, c.member, "dflt");
        ASSERT_NE(value, nullptr) << c.member;
        EXPECT_EQ(value->getString(), c.expected) << c.member;
        // This holds for the default as well: the caller gets a pooled String in both cases and
        // never a null.
        EXPECT_TRUE(AutoreleasePool::getInstance().contains(value)) << c.member;
    }
}

// The reader takes any RapidJSON value, not just a whole document. The reference points into the
// reply and is valid only as long as that lives.
TEST_F(GetJsonDocumentValueTest, ReadsNestedObjects) {
    const rapidjson::Value& inner = reply["o"];
    EXPECT_EQ(reader().getJsonDocumentStringValue(inner, "inner", "")->getString(), "x");
    EXPECT_EQ(reader().getJsonDocumentIntValue(inner, "code", 0), 5);
    // A nested value that is not an object gives the defaults.
    EXPECT_EQ(reader().getJsonDocumentIntValue(reply["a"], "code", 9), 9);
    EXPECT_EQ(reader().getJsonDocumentStringValue(reply["s"], "x", "d")->getString(), "d");
}

// The first four bodies are valid JSON without an object at the root; the last three do not parse.
// The caller cannot tell the two groups apart, since both give its default.
TEST_F(GetJsonDocumentValueTest, DocumentsWithoutObjectRootGiveDefaults) {
    std::string logged;
    Log::setSink([&logged](const std::string& line) { logged += line; });
    const char* bodies[] = {"[1,2,3]", "\"text\"", "42", "null", "{\"errorcode\":", "<html>error</html>", ""};
    for (const char* body : bodies) {
        rapidjson::Document document;
        document.Parse(body);
        EXPECT_EQ(reader().getJsonDocumentIntValue(document, "errorcode", 77), 77) << body;
        EXPECT_DOUBLE_EQ(reader().getJsonDocumentDoubleValue(document, "errorcode", 0.5), 0.5) << body;
        EXPECT_EQ(reader().getJsonDocumentStringValue(document, "errorcode", "error")->getString(), "error") << body;
    }
    // None of this needed an unchecked RapidJSON access.
    EXPECT_EQ(logged, "");
}

// The second text lacks its closing brace. Neither the old 3 nor the half-read 4 may come back, so
// reusing a document for the next reply cannot pass on a stale code.
TEST_F(GetJsonDocumentValueTest, FailedReparseDoesNotExposeTheOldContents) {
    rapidjson::Document document;
    document.Parse(R"({"errorcode": 3})");
    ASSERT_EQ(reader().getJsonDocumentIntValue(document, "errorcode", -1), 3);
    document.Parse(R"({"errorcode": 4)");
    ASSERT_TRUE(document.HasParseError());
    EXPECT_EQ(reader().getJsonDocumentIntValue(document, "errorcode", -1), -1);
}

// Shows what the silent log in the tests above relies on: operator[] with a missing name writes a
// log line, yields a null value and lets the program go on.
TEST(RapidJsonConfiguration, UncheckedAccessIsLoggedInsteadOfAborting) {
    std::string logged;
    Log::setSink([&logged](const std::string& line) { logged += line; });
    rapidjson::Document document;
    document.Parse(R"({"a": 1})");
    // Deliberately unchecked: a missing member through operator[].
    const rapidjson::Value& missing = document["nope"];
    // Taken out before the checks, because the sink refers to the local string.
    Log::setSink({});
    EXPECT_TRUE(missing.IsNull());
    EXPECT_NE(logged.find("RapidJSON: unchecked access"), std::string::npos);
}
