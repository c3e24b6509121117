/*
 * Converts between JSON text and the engine's Dictionary, Array and value objects in both
 * directions, and checks what happens at the edges: refused text, huge numbers, unsupported kinds,
 * deep nesting and cycles. Reading yields an autoreleased root dictionary or null, and writing
 * yields text in a formatted or a compact form. The autorelease pool and the log sink are shared
 * by the process, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Bool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Double.h"
#include "platform/base/Float.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNull.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"

using namespace vg;

namespace {

class JsonConverterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A test may install a sink that refers to its own local variables, so it must not stay in
        // place for later log calls.
        Log::setSink({});
        // Releases what the test created through the pool. It also lets a test that counts pool
        // entries start from zero.
        AutoreleasePool::getInstance().clear();
    }
};

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace

TEST_F(JsonConverterTest, RefusesTextThatIsNotAJsonObject) {
    // Some of these are valid JSON, such as the array, the text and the number, but the root must
    // be an object. A complete object followed by more text is refused too.
    const char* cases[] = {
        "",          "   ",         "not json", "{",           "{\"a\":}", "{\"a\":1,}",
        "[1,2]",     "\"text\"",    "42",       "null",        "true",     "{\"a\":1} trailing",
        "{} {}",     "{'a':1}",
    };
    for (const char* text : cases) {
        EXPECT_EQ(JsonConverter::dictionaryFrom(text), nullptr) << text;
    }
}

TEST_F(JsonConverterTest, AcceptsObjectsWithSurroundingWhitespace) {
    const char* cases[] = {"{}", "  {\"a\":1}\n", "\t{ \"a\" : [ ] }\r\n"};
    for (const char* text : cases) {
        EXPECT_NE(JsonConverter::dictionaryFrom(text), nullptr) << text;
    }
}

TEST_F(JsonConverterTest, MapsEveryJsonKindOntoEngineValues) {
    Dictionary* d = JsonConverter::dictionaryFrom(
        R"({"o":{"k":"v"},"a":[1,"x",true,null],"s":"text","n":-2.7,"t":true,"f":false,"z":null})");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(d));
    // The keys come back in the order of the text, which the writer tests rely on as well.
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"o", "a", "s", "n", "t", "f", "z"}));

    auto* o = dynamic_cast<Dictionary*>(d->objectForKey("o"));
    ASSERT_NE(o, nullptr);
    ASSERT_NE(dynamic_cast<String*>(o->objectForKey("k")), nullptr);
    EXPECT_EQ(static_cast<String*>(o->objectForKey("k"))->getString(), "v");

    auto* a = dynamic_cast<Array*>(d->objectForKey("a"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 4u);
    EXPECT_STREQ(a->objectAtIndex(0)->className(), "vg::JsonNumber");
    EXPECT_STREQ(a->objectAtIndex(1)->className(), "vg::String");
    EXPECT_STREQ(a->objectAtIndex(2)->className(), "vg::Bool");
    // A JSON null becomes an object of its own rather than a null pointer, so it keeps its place
    // in the array and can be told apart from a missing key.
    EXPECT_STREQ(a->objectAtIndex(3)->className(), "vg::JsonNull");

    auto* n = dynamic_cast<JsonNumber*>(d->objectForKey("n"));
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(n->getDoubleValue(), -2.7);
    // The integer part is cut towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(n->getIntValue(), -2);

    auto* t = dynamic_cast<Bool*>(d->objectForKey("t"));
    auto* f = dynamic_cast<Bool*>(d->objectForKey("f"));
    ASSERT_TRUE(t && f);
    EXPECT_TRUE(t->getValue());
    EXPECT_FALSE(f->getValue());
    EXPECT_NE(dynamic_cast<JsonNull*>(d->objectForKey("z")), nullptr);
}

TEST_F(JsonConverterTest, OnlyTheRootGoesToTheAutoreleasePool) {
    // The RefPtr adds a second reference beside the pool's. Clearing the pool takes one away,
    // which leaves the count at 1 and the dictionary alive.
    RefPtr<Dictionary> kept = JsonConverter::dictionaryFrom(R"({"o":{"k":[1,2,3]}})");
    ASSERT_TRUE(kept);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 1u);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    auto* o = dynamic_cast<Dictionary*>(kept->objectForKey("o"));
    ASSERT_NE(o, nullptr);
    // The inner dictionary is held by its parent alone. Another owner, such as the pool, would
    // show up as a higher count.
    EXPECT_EQ(o->getReferenceCount(), 1u);
}

TEST_F(JsonConverterTest, HugeNumbersSaturateTheirIntPart) {
    Dictionary* d = JsonConverter::dictionaryFrom(R"({"big":1e300,"small":-1e300})");
    ASSERT_NE(d, nullptr);
    // 1e300 does not fit an int, and a plain cast of such a value is undefined in C++, so the
    // nearest limit is returned.
    EXPECT_EQ(static_cast<JsonNumber*>(d->objectForKey("big"))->getIntValue(), INT_MAX);
    EXPECT_EQ(static_cast<JsonNumber*>(d->objectForKey("small"))->getIntValue(), INT_MIN);
}

TEST_F(JsonConverterTest, LaterDuplicateMemberWins) {
    Dictionary* d = JsonConverter::dictionaryFrom(R"({"a":1,"b":2,"a":"x"})");
    ASSERT_NE(d, nullptr);
    // The second "a" replaces the first instead of adding an entry, so two keys remain and the
    // number 1 is gone.
    EXPECT_EQ(d->count(), 2u);
    EXPECT_STREQ(d->objectForKey("a")->className(), "vg::String");
}

TEST_F(JsonConverterTest, FormattedPrintIsCJsonTabForm) {
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("x"), "s");
    d->setObject(JsonNumber::create(1.5), "n");
    d->setObject(JsonNumber::createWithInt(3), "i");
    d->setObject(Bool::create(true), "t");
    d->setObject(JsonNull::create(), "z");
    Array* a = Array::create();
    a->addObject(JsonNumber::createWithInt(1));
    a->addObject(String::create("y"));
    d->setObject(a, "a");
    Dictionary* o = Dictionary::create();
    o->setObject(Bool::create(false), "k");
    d->setObject(o, "o");

    // Each member gets its own line, with a tab after the colon and one more tab per level. Arrays
    // stay on one line, with a space after the comma.
    EXPECT_EQ(JsonConverter::formattedJsonFrom(d),
              "{\n"
              "\t\"s\":\t\"x\",\n"
              "\t\"n\":\t1.5,\n"
              "\t\"i\":\t3,\n"
              "\t\"t\":\ttrue,\n"
              "\t\"z\":\tnull,\n"
              "\t\"a\":\t[1, \"y\"],\n"
              "\t\"o\":\t{\n"
              "\t\t\"k\":\tfalse\n"
              "\t}\n"
              "}");
    EXPECT_EQ(JsonConverter::compactJsonFrom(d),
              R"({"s":"x","n":1.5,"i":3,"t":true,"z":null,"a":[1,"y"],"o":{"k":false}})");
}

TEST_F(JsonConverterTest, LeavesOutKindsJsonHasNoFormFor) {
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(1), "int");
    d->setObject(String::create("kept"), "b");
    d->setObject(Double::create(2.5), "double");
    d->setObject(Float::create(1.5f), "float");
    Array* a = Array::create();
    a->addObject(Integer::create(7));
    a->addObject(JsonNumber::createWithInt(8));
    a->addObject(Double::create(9.0));
    d->setObject(a, "list");
    // Numbers are written from JsonNumber, not from Integer, Float or Double. In the array the
    // dropped elements leave no gap, so 8 moves from index 1 to index 0.
    EXPECT_EQ(JsonConverter::compactJsonFrom(d), R"({"b":"kept","list":[8]})");
}

TEST_F(JsonConverterTest, NullDictionaryGivesEmptyObject) {
    EXPECT_EQ(JsonConverter::formattedJsonFrom(nullptr), "{}");
    EXPECT_EQ(JsonConverter::compactJsonFrom(nullptr), "{}");
}

TEST_F(JsonConverterTest, CompactTextSurvivesARoundTrip) {
    const std::string text = R"({"z":1,"a":[{"b":null},[],"\u00e9\n"],"m":-0.25,"e":{}})";
    Dictionary* d = JsonConverter::dictionaryFrom(text);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(JsonConverter::compactJsonFrom(d), R"({"z":1,"a":[{"b":null},[],"é\n"],"m":-0.25,"e":{}})");
}

TEST_F(JsonConverterTest, DeepDocumentsAreRefusedOrReadWithoutCrashing) {
    // Far beyond cJSON's nesting limit: refused, not a stack overflow.
    EXPECT_EQ(JsonConverter::dictionaryFrom("{\"a\":" + repeat("[", 100000)), nullptr);
    // All braces are closed here, so the text is well formed and the refusal can only come from
    // its depth.
    EXPECT_EQ(JsonConverter::dictionaryFrom(repeat("{\"a\":", 5000) + "1" + repeat("}", 5000)), nullptr);
    // Within it: read completely.
    Dictionary* d = JsonConverter::dictionaryFrom(repeat("{\"a\":", 900) + "1" + repeat("}", 900));
    ASSERT_NE(d, nullptr);
    const Ref* value = d;
    int depth = 0;
    // Goes down one level per turn until the value is no longer a dictionary. The final check on
    // JsonNumber shows that the walk ended at the innermost 1 and not at a missing key.
    while (auto* inner = dynamic_cast<const Dictionary*>(value)) {
        value = inner->objectForKey("a");
        ++depth;
    }
    EXPECT_EQ(depth, 900);
    EXPECT_NE(dynamic_cast<const JsonNumber*>(value), nullptr);
}

TEST_F(JsonConverterTest, WriterStopsAtTheNestingLimit) {
    std::vector<std::string> lines;
    Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    RefPtr<Dictionary> root = makeRef<Dictionary>();
    Dictionary* current = root.get();
    for (int i = 0; i < 1500; ++i) {
        auto next = makeRef<Dictionary>();
        // The parent keeps the new dictionary alive, so current stays valid after next goes out of
        // scope. With the root this makes 1501 nested dictionaries.
        current->setObject(next.get(), "a");
        current = next.get();
    }
    current->setObject(String::create("leaf"), "s");
    const std::string text = JsonConverter::compactJsonFrom(root.get());
    // 999 opened levels plus the empty one make 1000. The dictionary at level 1000 is still
    // written, but its child is left out, so the leaf never appears.
    EXPECT_EQ(text, repeat("{\"a\":", 999) + "{}" + repeat("}", 999));
    // The cut is reported once.
    EXPECT_EQ(lines.size(), 1u);
    // What we write, we can read back.
    EXPECT_NE(JsonConverter::dictionaryFrom(text), nullptr);
}

TEST_F(JsonConverterTest, ContainerInsideItselfIsLeftOut) {
    Log::setSink([](const std::string&) {});
    RefPtr<Dictionary> d = makeRef<Dictionary>();
    RefPtr<Array> a = makeRef<Array>();
    d->setObject(String::create("x"), "s");
    d->setObject(d.get(), "self");
    d->setObject(a.get(), "list");
    a->addObject(d.get());
    a->addObject(JsonNumber::createWithInt(1));
    // "self" is dropped because d is already being written. The list itself is kept, but its first
    // element is d again and is dropped too, which leaves the 1.
    EXPECT_EQ(JsonConverter::compactJsonFrom(d.get()), R"({"s":"x","list":[1]})");
    // Break the cycles so both objects can go.
    d->removeObjectForKey("self");
    a->removeAllObjects();
}
