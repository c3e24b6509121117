/*
 * Pins down how the shared TypeConverter classifies boxed values, reads them as bool, int, double
 * or text, and turns one boxed kind into another. Most tests walk a table whose rows hold a Make,
 * a function that builds the input when the loop reaches that row. The parse test checks object
 * identity and class as well, and uses getStringValue to look inside the result. The fixture
 * resets the log sink and empties the autorelease pool after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/base/TypeConverter.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Bool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Double.h"
#include "platform/base/Float.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonNull.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"
#include "platform/base/String.h"

using namespace vg;

namespace {

using Make = std::function<Ref*()>;

Make none() { return [] { return static_cast<Ref*>(nullptr); }; }
Make boolean(bool v) { return [v] { return static_cast<Ref*>(Bool::create(v)); }; }
Make text(std::string v) { return [v] { return static_cast<Ref*>(String::create(v)); }; }
Make number(double v) { return [v] { return static_cast<Ref*>(JsonNumber::create(v)); }; }
Make integer(int v) { return [v] { return static_cast<Ref*>(Integer::create(v)); }; }
Make real(double v) { return [v] { return static_cast<Ref*>(Double::create(v)); }; }
Make single(float v) { return [v] { return static_cast<Ref*>(Float::create(v)); }; }
Make array() { return [] { return static_cast<Ref*>(Array::create()); }; }
Make dictionary() { return [] { return static_cast<Ref*>(Dictionary::create()); }; }
Make jsonNull() { return [] { return static_cast<Ref*>(JsonNull::create()); }; }

TypeConverter& tc() { return *TypeConverter::getInstance(); }

class TypeConverterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A sink may capture a test's locals by reference, as the log test does with its vector,
        // so it must be gone before a later test logs.
        Log::setSink({});
        // Parsed results land in this pool; clearing it keeps one test's objects from piling up
        // into the next.
        AutoreleasePool::getInstance().clear();
    }
};

}  // namespace

// The shared converter needs no set-up: the first caller gets working reads.
TEST_F(TypeConverterTest, TheSharedConverterReadsWithoutSetUp) {
    TypeConverter* converter = TypeConverter::getInstance();
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->getIntValue(Integer::create(7)), 7);
    EXPECT_EQ(converter->getIntValue(nullptr), 0);
}

// A null pointer gives -1, whereas 0 is the answer for a real object of a kind without its own
// code, so Dictionary and Float share it.
TEST_F(TypeConverterTest, DetermineTypeFromClassName) {
    const struct {
        const char* name;
        Make make;
        int code;
    } cases[] = {
        {"none", none(), -1},         {"bool", boolean(true), 1},  {"string", text("x"), 2},
        {"number", number(1), 3},     {"integer", integer(1), 4},  {"double", real(1), 5},
        {"array", array(), 6},        {"null", jsonNull(), 7},     {"dictionary", dictionary(), 0},
        {"float", single(1.0f), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tc().determine_type(c.make()), c.code) << c.name;
    }
}

// The first call passes false and must leave the vector empty, so the single line found after the
// second call can only come from that one.
TEST_F(TypeConverterTest, DetermineTypeLogsClassNameOnlyWhenAsked) {
    std::vector<std::string> lines;
    Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    tc().determine_type(JsonNumber::create(1), false);
    EXPECT_TRUE(lines.empty());
    tc().determine_type(JsonNumber::create(1), true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "ClassName:vg::JsonNumber");
}

// Text matches "0" and "false" exactly, so "00" and "FALSE" are true. A JsonNumber goes by its
// integer part: 0.5 becomes 0 and reads false, while -1 reads true. Integer and Double have no
// rule here and read false even for 1, although getIntValue does read them.
TEST_F(TypeConverterTest, GetBoolValue) {
    const struct {
        const char* name;
        Make make;
        bool expected;
    } cases[] = {
        {"none", none(), false},
        {"true", boolean(true), true},
        {"false", boolean(false), false},
        {"empty text", text(""), false},
        {"text 0", text("0"), false},
        {"text false", text("false"), false},
        {"text no", text("no"), true},
        {"text FALSE", text("FALSE"), true},
        {"text 00", text("00"), true},
        {"number 2", number(2), true},
        {"number 0.5 (int part 0)", number(0.5), false},
        {"number -1", number(-1), true},
        {"integer 1 (no rule)", integer(1), false},
        {"double 1 (no rule)", real(1), false},
        {"array", array(), false},
        {"null", jsonNull(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tc().getBoolValue(c.make()), c.expected) << c.name;
    }
}

// Text is read like strtol in base 10: leading spaces and a sign are accepted and reading stops at
// the first character that does not fit, so "0x1A" gives the 0 before the x. Values outside int
// are clamped, NaN gives 0, and fractions are dropped toward zero, so -7.9 becomes -7 and not -8.
// Float has no rule and gives 0 even for 3.0.
TEST_F(TypeConverterTest, GetIntValue) {
    const struct {
        const char* name;
        Make make;
        int expected;
    } cases[] = {
        {"none", none(), 0},
        {"true", boolean(true), 1},
        {"false", boolean(false), 0},
        {"text 12abc", text("12abc"), 12},
        {"text with spaces and sign", text("  -7x"), -7},
        {"text without digits", text("abc"), 0},
        {"empty text", text(""), 0},
        {"text 3.9", text("3.9"), 3},
        {"text hex is not read", text("0x1A"), 0},
        {"text above int", text("99999999999999999999"), INT_MAX},
        {"text below int", text("-99999999999999999999"), INT_MIN},
        {"number 7.9", number(7.9), 7},
        {"number -7.9", number(-7.9), -7},
        {"number 1e300", number(1e300), INT_MAX},
        {"integer", integer(-42), -42},
        {"double 2.9", real(2.9), 2},
        {"double -2.9", real(-2.9), -2},
        {"double 1e20", real(1e20), INT_MAX},
        {"double NaN", real(std::nan("")), 0},
        {"array", array(), 0},
        {"null", jsonNull(), 0},
        {"dictionary", dictionary(), 0},
        {"float", single(3.0f), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tc().getIntValue(c.make()), c.expected) << c.name;
    }
}

// Text may carry an exponent: "2.5e1x" is read as 2.5 times 10, up to the x, giving 25. The
// comparison tolerates a few units in the last place.
TEST_F(TypeConverterTest, GetDoubleValue) {
    const struct {
        const char* name;
        Make make;
        double expected;
    } cases[] = {
        {"none", none(), 0.0},
        {"true", boolean(true), 1.0},
        {"false", boolean(false), 0.0},
        {"text 2.5e1x", text("2.5e1x"), 25.0},
        {"text -0.5", text(" -0.5"), -0.5},
        {"empty text", text(""), 0.0},
        {"text without digits", text("abc"), 0.0},
        {"number", number(2.75), 2.75},
        {"integer", integer(4), 4.0},
        {"double", real(3.25), 3.25},
        {"array", array(), 0.0},
        {"null", jsonNull(), 0.0},
        {"dictionary", dictionary(), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(tc().getDoubleValue(c.make()), c.expected) << c.name;
    }
}

// The asReal flag decides how a JsonNumber is written: 3 becomes "3.000000" with it and "3"
// without, and 2.7 without it is cut to "2", not rounded to 3. A Double prints six decimals even
// when the flag is false, and an Integer prints none even when it is true.
TEST_F(TypeConverterTest, GetStringValue) {
    const struct {
        const char* name;
        Make make;
        bool asReal;
        const char* expected;
    } cases[] = {
        {"none", none(), false, ""},
        {"true", boolean(true), false, "1"},
        {"false", boolean(false), true, "0"},
        {"text", text("abc"), true, "abc"},
        {"number 3 as real", number(3), true, "3.000000"},
        {"number 3", number(3), false, "3"},
        {"number 2.7", number(2.7), false, "2"},
        {"number -2.7 as real", number(-2.7), true, "-2.700000"},
        {"integer", integer(42), true, "42"},
        {"double", real(1.5), false, "1.500000"},
        {"array", array(), true, ""},
        {"null", jsonNull(), true, ""},
        {"dictionary", dictionary(), false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tc().getStringValue(c.make(), c.asReal), c.expected) << c.name;
    }
}

// 1e300 has 301 digits before the point, and the point with six zeros adds 7 more, 308 characters
// in all. A short fixed buffer would cut the text, which the length check would show.
TEST_F(TypeConverterTest, StringOfHugeDoubleIsComplete) {
    const std::string text = tc().getStringValue(JsonNumber::create(1e300), true);
    EXPECT_EQ(text.size(), 301u + 7u);
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

// Each parse either makes a new value of the converted kind or gives back the
// very value it was handed.
TEST_F(TypeConverterTest, ParseConvertsOnlyItsKinds) {
    using Op = std::function<Ref*(Ref*)>;
    const Op toBool = [](Ref* v) { return tc().parseBool(v); };
    const Op toText = [](Ref* v) { return tc().parseString(v, false); };
    const Op toRealText = [](Ref* v) { return tc().parseString(v, true); };
    const Op toInt = [](Ref* v) { return tc().parseInt(v); };
    const Op toDouble = [](Ref* v) { return tc().parseDouble(v); };
    // The code is captured by value because the Op runs after byCode has returned. Codes 1, 2, 4
    // and 5 select a conversion, while 3 and 7 hand the input back.
    const auto byCode = [](int code) { return Op([code](Ref* v) { return tc().parse(v, code); }); };
    // Rows are matched to this marker by address, not by text, so a row must use the variable and
    // not spell out "same".
    const char* kSame = "same";
    const struct {
        const char* name;
        Make make;
        Op op;
        const char* resultClass;  // kSame: the input itself
        const char* resultText;   // getStringValue(result, true)
    } cases[] = {
        {"bool of text false", text("false"), toBool, "vg::Bool", "0"},
        {"bool of text no", text("no"), toBool, "vg::Bool", "1"},
        {"bool of number 3", number(3), toBool, "vg::Bool", "1"},
        {"bool of integer", integer(1), toBool, kSame, "1"},
        {"bool of bool", boolean(true), toBool, kSame, "1"},
        {"string of string", text("abc"), toText, kSame, "abc"},
        {"string of bool", boolean(true), toText, "vg::String", "1"},
        {"string of number", number(2.5), toText, "vg::String", "2"},
        {"real string of number", number(2.5), toRealText, "vg::String", "2.500000"},
        {"string of integer", integer(4), toText, kSame, "4"},
        {"int of text", text("12abc"), toInt, "vg::Integer", "12"},
        {"int of number", number(7.9), toInt, "vg::Integer", "7"},
        {"int of bool", boolean(true), toInt, "vg::Integer", "1"},
        {"int of double", real(2.5), toInt, kSame, "2.500000"},
        {"double of text", text("1.5"), toDouble, "vg::Double", "1.500000"},
        {"double of number", number(7.9), toDouble, "vg::Double", "7.900000"},
        {"double of bool", boolean(false), toDouble, "vg::Double", "0.000000"},
        {"double of null", jsonNull(), toDouble, kSame, ""},
        {"double of array", array(), toDouble, kSame, ""},
        {"code 1", text("0"), byCode(1), "vg::Bool", "0"},
        {"code 2 is real", number(2), byCode(2), "vg::String", "2.000000"},
        {"code 3", number(2), byCode(3), kSame, "2.000000"},
        {"code 4", text("9"), byCode(4), "vg::Integer", "9"},
        {"code 5", number(9), byCode(5), "vg::Double", "9.000000"},
        {"code 7", text("9"), byCode(7), kSame, "9"},
    };
    for (const auto& c : cases) {
        // The input pointer is kept so the result can be compared with it by identity. For
        // example, parseInt leaves a Double of 2.5 alone, although getIntValue would read it as 2,
        // so the same object comes back and prints "2.500000".
        Ref* input = c.make();
        Ref* result = c.op(input);
        ASSERT_NE(result, nullptr) << c.name;
        if (c.resultClass == kSame) {
            EXPECT_EQ(result, input) << c.name;
        } else {
            EXPECT_NE(result, input) << c.name;
            EXPECT_STREQ(result->className(), c.resultClass) << c.name;
            // A new result must already be in the autorelease pool, so the caller does not have to
            // release it.
            EXPECT_TRUE(AutoreleasePool::getInstance().contains(result)) << c.name;
        }
        EXPECT_EQ(tc().getStringValue(result, true), c.resultText) << c.name;
    }
}

// Null passes through each parse unchanged, even by code 4, which would otherwise make an Integer.
// The get methods differ: they turn null into a default such as 0 or empty text.
TEST_F(TypeConverterTest, ParseOfNoValueIsNoValue) {
    EXPECT_EQ(tc().parseBool(nullptr), nullptr);
    EXPECT_EQ(tc().parseString(nullptr, true), nullptr);
    EXPECT_EQ(tc().parseInt(nullptr), nullptr);
    EXPECT_EQ(tc().parseDouble(nullptr), nullptr);
    EXPECT_EQ(tc().parse(nullptr, 4), nullptr);
}
