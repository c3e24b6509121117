/*
 * Classifies a value by its class name, then reads it as a bool, int, double or text, or replaces
 * it with a value object of another kind. The four getters share one shape: determine_type picks a
 * case, a dynamic_cast confirms it, and a kind without a case or a failed cast drops to the
 * neutral return at the end. The parse functions sit on top of the getters: they check the kind,
 * let the matching getter read the value and wrap the result in a new object.
 */
#include "model/base/TypeConverter.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/base/Bool.h"
#include "platform/base/Double.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"
#include "platform/base/String.h"

namespace {

// std::to_string prints exactly "%d" and "%f".
std::string intText(int value) { return std::to_string(value); }
// Six decimals are written whatever the value, so 2.5 becomes "2.500000" and 0.0000001 becomes
// "0.000000".
std::string realText(double value) { return std::to_string(value); }

std::string numberText(const vg::JsonNumber& number, bool asReal) {
    return asReal ? realText(number.getDoubleValue()) : intText(number.getIntValue());
}

}  // namespace

TypeConverter* TypeConverter::getInstance() {
    static TypeConverter instance;
    return &instance;
}

// strtol skips leading white space, takes an optional sign and stops at the first character that
// is no digit: "12abc" gives 12 and "1e5" gives 1.
long TypeConverter::leadingLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

int TypeConverter::leadingInt(const std::string& text) {
    // Where long has 64 bits, "3000000000" arrives here whole and is cut to 2147483647. Where long
    // has 32 bits, strtol has already saturated and neither test below fires.
    const long value = leadingLong(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Unlike the integer readers this one understands a fraction and an exponent, so "1.5e3x" gives
// 1500.
double TypeConverter::leadingDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The comparison is exact and case-sensitive; a text is not read as a number first, so "00" counts
// as true.
bool TypeConverter::textAsBool(const std::string& text) { return !(text.empty() || text == "0" || text == "false"); }

int TypeConverter::determine_type(const vg::Ref* value, bool log) const {
    // A null pointer has to be caught before className is called; its code matches no case in the
    // getters, so they return their neutral result.
    if (!value) return kNoValue;
    const char* name = value->className();
    if (log) vg::Log::print("ClassName:%s", name);
    // The first word found in the class name decides.
    static const struct {
        const char* word;
        TypeCode code;
    } kinds[] = {
        {"Number", kNumber}, {"String", kString}, {"Bool", kBool},   {"Array", kArray},
        {"Integer", kInteger}, {"Double", kDouble}, {"Null", kNull},
    };
    // Table order decides, not the position in the name: a class name holding both "Number" and
    // "Double" would be kNumber. A new word must be placed with that in mind.
    for (const auto& kind : kinds) {
        if (std::strstr(name, kind.word)) return kind.code;
    }
    return kOther;
}

// The casts below follow the type code, which is read from the class name;
// dynamic_cast keeps a stranger class whose name merely contains the word
// from being misread.

bool TypeConverter::getBoolValue(const vg::Ref* value) const {
    switch (determine_type(value)) {
        case kBool:
            if (auto* flag = dynamic_cast<const vg::Bool*>(value)) return flag->getValue();
            break;
        case kString:
            if (auto* text = dynamic_cast<const vg::String*>(value)) return textAsBool(text->getString());
            break;
        case kNumber:
            if (auto* number = dynamic_cast<const vg::JsonNumber*>(value)) return number->getIntValue() != 0;
            break;
        default:
            break;
    }
    return false;
}

int TypeConverter::getIntValue(const vg::Ref* value) const {
    switch (determine_type(value)) {
        case kBool:
            if (auto* flag = dynamic_cast<const vg::Bool*>(value)) return flag->getValue() ? 1 : 0;
            break;
        case kString:
            if (auto* text = dynamic_cast<const vg::String*>(value)) return leadingInt(text->getString());
            break;
        case kNumber:
            if (auto* number = dynamic_cast<const vg::JsonNumber*>(value)) return number->getIntValue();
            break;
        case kInteger:
            if (auto* integer = dynamic_cast<const vg::Integer*>(value)) return integer->getValue();
            break;
        case kDouble:
            // A bare cast would be undefined behaviour for a double outside the int range, so the
            // conversion is left to JsonNumber's helper.
            if (auto* real = dynamic_cast<const vg::Double*>(value)) return vg::JsonNumber::truncateToInt(real->getValue());
            break;
        default:
            break;
    }
    return 0;
}

double TypeConverter::getDoubleValue(const vg::Ref* value) const {
    switch (determine_type(value)) {
        case kBool:
            if (auto* flag = dynamic_cast<const vg::Bool*>(value)) return flag->getValue() ? 1.0 : 0.0;
            break;
        case kString:
            if (auto* text = dynamic_cast<const vg::String*>(value)) return leadingDouble(text->getString());
            break;
        case kNumber:
            if (auto* number = dynamic_cast<const vg::JsonNumber*>(value)) return number->getDoubleValue();
            break;
        case kInteger:
            if (auto* integer = dynamic_cast<const vg::Integer*>(value)) return integer->getValue();
            break;
        case kDouble:
            if (auto* real = dynamic_cast<const vg::Double*>(value)) return real->getValue();
            break;
        default:
            break;
    }
    return 0.0;
}

// asReal matters for a JSON number alone; a vg::Integer is written as "%d" and a vg::Double as
// "%f" either way. A bool becomes "1" or "0", which textAsBool reads back as the same bool.
std::string TypeConverter::getStringValue(const vg::Ref* value, bool asReal) const {
    switch (determine_type(value)) {
        case kBool:
            if (auto* flag = dynamic_cast<const vg::Bool*>(value)) return flag->getValue() ? "1" : "0";
            break;
        case kString:
            if (auto* text = dynamic_cast<const vg::String*>(value)) return text->getString();
            break;
        case kNumber:
            if (auto* number = dynamic_cast<const vg::JsonNumber*>(value)) return numberText(*number, asReal);
            break;
        case kInteger:
            if (auto* integer = dynamic_cast<const vg::Integer*>(value)) return intText(integer->getValue());
            break;
        case kDouble:
            if (auto* real = dynamic_cast<const vg::Double*>(value)) return realText(real->getValue());
            break;
        default:
            break;
    }
    return std::string();
}

vg::Ref* TypeConverter::parseBool(vg::Ref* value) const {
    const int type = determine_type(value);
    // The kind is tested first because getBoolValue answers false for an array too, and without
    // the test such a value would be replaced by a bool.
    if (type == kString || type == kNumber) return vg::Bool::create(getBoolValue(value));
    return value;
}

vg::Ref* TypeConverter::parseString(vg::Ref* value, bool asReal) const {
    const int type = determine_type(value);
    if (type == kBool || type == kNumber) return vg::String::create(getStringValue(value, asReal));
    return value;
}

vg::Ref* TypeConverter::parseInt(vg::Ref* value) const {
    const int type = determine_type(value);
    // A vg::Integer passes through untouched, so converting the same entry twice does no harm.
    if (type == kString || type == kNumber || type == kBool) return vg::Integer::create(getIntValue(value));
    return value;
}

vg::Ref* TypeConverter::parseDouble(vg::Ref* value) const {
    const int type = determine_type(value);
    if (type == kString || type == kNumber || type == kBool) return vg::Double::create(getDoubleValue(value));
    return value;
}

vg::Ref* TypeConverter::parse(vg::Ref* value, int typeCode) const {
    switch (typeCode) {
        case kBool:
            return parseBool(value);
        case kString:
            // Numbers are written as reals here: a JSON number whose double part is 3 becomes
            // "3.000000", where parseString with its default would use the int part.
            return parseString(value, true);
        case kInteger:
            return parseInt(value);
        case kDouble:
            return parseDouble(value);
        default:
            return value;
    }
}
