/*
 * Checks JsonReadWrite in both directions: JSON text or a file becomes a tree of Dictionary, Array
 * and value objects, and a Dictionary becomes tab-indented text. Input that does not parse to an
 * object yields an empty Dictionary instead of null, so the failure tests look at the count.
 * Returned objects are raw pointers held by the autorelease pool; tests do not delete them, and
 * the fixture empties the pool at the end. Each test also gets its own temporary directory for
 * files it writes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/base/JsonReadWrite.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Bool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Double.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Float.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonNull.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"
#include "platform/base/String.h"

using namespace vg;
namespace fs = std::filesystem;

namespace {

class JsonReadWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lets the shipped data files be opened by bare name, such as chinese.json.
        FileUtils::getInstance().addSearchPath(std::string(SWIPEQUEST_DATA_DIR) + "/");
        Log::setSink([](const std::string&) {});
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/jsonreadwrite-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        fs::remove_all(dir);
        Log::setSink({});
        // Comes after the test body, because Dictionary and String pointers returned by the reader
        // and writer stay valid only while the pool holds them.
        AutoreleasePool::getInstance().clear();
    }

    std::string write(const std::string& name, const std::string& contents) {
        const std::string path = (dir / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the reader.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    fs::path dir;
    JsonReadWrite json;
};

}  // namespace

TEST_F(JsonReadWriteTest, ReadsObjectText) {
    Dictionary* d = json.readJsonDataFromString(R"({"errorcode":"0","result":{"n":3}})");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->count(), 2u);
    auto* result = dynamic_cast<Dictionary*>(d->objectForKey("result"));
    ASSERT_NE(result, nullptr);
    // The cast is unchecked and relies on the reader storing JSON numbers as JsonNumber.
    EXPECT_EQ(static_cast<JsonNumber*>(result->objectForKey("n"))->getIntValue(), 3);
}

TEST_F(JsonReadWriteTest, TextThatIsNotAnObjectGivesAnEmptyDictionary) {
    // The last case starts with a complete object followed by one extra character. It must still
    // count 0, so a parsed prefix is not accepted.
    const char* cases[] = {"", "garbage", "[1,2]", "\"s\"", "12", "{\"a\":", "{\"a\":1}x"};
    for (const char* text : cases) {
        Dictionary* d = json.readJsonDataFromString(text);
        ASSERT_NE(d, nullptr) << text;
        EXPECT_EQ(d->count(), 0u) << text;
        EXPECT_TRUE(AutoreleasePool::getInstance().contains(d)) << text;
    }
}

TEST_F(JsonReadWriteTest, ReadsTheShippedDataFiles) {
    Dictionary* texts = json.readJsonDataFromFile("chinese.json");
    ASSERT_NE(texts, nullptr);
    auto* table = dynamic_cast<Dictionary*>(texts->objectForKey("chdata"));
    ASSERT_NE(table, nullptr);
    EXPECT_GT(table->count(), 0u);

    Dictionary* countries = json.readJsonDataFromFile("country.json");
    auto* list = dynamic_cast<Array*>(countries->objectForKey("country"));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->count(), 0u);
}

TEST_F(JsonReadWriteTest, MissingOrMalformedFilesGiveAnEmptyDictionary) {
    // The binary case passes its length of 4 because the text starts with a zero byte; without the
    // length the string would be empty and merely repeat the empty.json case.
    const std::string cases[] = {
        "no-such-file.json",
        (dir / "absent.json").string(),
        write("truncated.json", "{\"chdata\": {\"login\": "),
        write("array.json", "[{\"chdata\": {}}]"),
        write("empty.json", ""),
        write("binary.json", std::string("\x00\xff\xfe{", 4)),
    };
    for (const auto& name : cases) {
        Dictionary* d = json.readJsonDataFromFile(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->count(), 0u) << name;
    }
}

TEST_F(JsonReadWriteTest, ReadsAFileByAbsolutePath) {
    Dictionary* d = json.readJsonDataFromFile(write("good.json", "{\"a\": [true, null]}\n"));
    auto* a = dynamic_cast<Array*>(d->objectForKey("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count(), 2u);
}

TEST_F(JsonReadWriteTest, WritesFormattedTextAndLeavesOutEngineNumbers) {
    // Integer, Double and Float values are skipped by the writer, so of a, b, c and d only b
    // appears. Numbers meant for the output have to be JsonNumber, as x is below.
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(5), "a");
    d->setObject(String::create("text"), "b");
    d->setObject(Double::create(1.5), "c");
    d->setObject(Float::create(2.5f), "d");
    String* only = json.makeJsonStringFromDictionary(d);
    ASSERT_NE(only, nullptr);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(only));
    EXPECT_EQ(only->getString(), "{\n\t\"b\":\t\"text\"\n}");

    // The same Dictionary is extended, so a, c and d are skipped again. Nested objects gain one
    // tab per level, while an array stays on one line.
    Dictionary* inner = Dictionary::create();
    inner->setObject(JsonNumber::create(-0.5), "x");
    Array* list = Array::create();
    list->addObject(Bool::create(false));
    list->addObject(JsonNull::create());
    inner->setObject(list, "y");
    d->setObject(inner, "e");
    EXPECT_EQ(json.makeJsonStringFromDictionary(d)->getString(),
              "{\n"
              "\t\"b\":\t\"text\",\n"
              "\t\"e\":\t{\n"
              "\t\t\"x\":\t-0.5,\n"
              "\t\t\"y\":\t[false, null]\n"
              "\t}\n"
              "}");
}

TEST_F(JsonReadWriteTest, NullDictionaryWritesAnEmptyObject) {
    EXPECT_EQ(json.makeJsonStringFromDictionary(nullptr)->getString(), "{}");
}

TEST_F(JsonReadWriteTest, WrittenTextReadsBackTheSame) {
    // Two written texts are compared, not the file with a text, so the file's own spacing does not
    // matter. The final chdata check rules out two equal but empty results.
    const std::string text = json.makeJsonStringFromDictionary(json.readJsonDataFromFile("chinese.json"))->getString();
    Dictionary* again = json.readJsonDataFromString(text);
    EXPECT_EQ(json.makeJsonStringFromDictionary(again)->getString(), text);
    EXPECT_NE(dynamic_cast<Dictionary*>(again->objectForKey("chdata")), nullptr);
}
