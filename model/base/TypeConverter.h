#pragma once

#include <string>

#include "platform/base/Ref.h"

// Reads one value taken out of a parsed dictionary as a bool, int, double or
// text, whatever kind it really holds, and converts values in place while the
// data tables are loaded. Reading never fails: an unexpected kind gives the
// neutral result. New values are autoreleased.
class TypeConverter : public vg::Ref {
public:
    // Kind codes returned by determine_type.
    enum TypeCode : int {
        kNoValue = -1,
        kOther = 0,  // dictionary, float value, anything unrecognised
        kBool = 1,
        kString = 2,
        kNumber = 3,   // vg::JsonNumber, as the JSON converter makes it
        kInteger = 4,  // vg::Integer, made by parseInt
        kDouble = 5,   // vg::Double, made by parseDouble
        kArray = 6,
        kNull = 7,     // vg::JsonNull
    };

    static TypeConverter* getInstance();

    int determine_type(const vg::Ref* value, bool log = false) const;

    bool getBoolValue(const vg::Ref* value) const;
    int getIntValue(const vg::Ref* value) const;
    double getDoubleValue(const vg::Ref* value) const;
    // asReal: a JSON number as "%f" of its double part instead of "%d" of its int part.
    std::string getStringValue(const vg::Ref* value, bool asReal = false) const;

    // Each returns a new value for the kinds it converts and the very value
    // it was given otherwise, so a loader can store the result unconditionally.
    vg::Ref* parseBool(vg::Ref* value) const;
    vg::Ref* parseString(vg::Ref* value, bool asReal = false) const;
    vg::Ref* parseInt(vg::Ref* value) const;
    vg::Ref* parseDouble(vg::Ref* value) const;
    // kBool, kString (as real), kInteger or kDouble; any other code leaves the value.
    vg::Ref* parse(vg::Ref* value, int typeCode) const;

    // The leading decimal integer of a text as atoi reads it, saturated to
    // the int range instead of overflowing; 0 when there are no digits.
    static int leadingInt(const std::string& text);
    // The same as a long, as atol reads it, saturated; 0 when there are no digits.
    static long leadingLong(const std::string& text);
    // The leading number of a text as atof/strtod read it; 0.0 when none.
    static double leadingDouble(const std::string& text);
    // A text's bool reading: false for "", "0" and "false", true otherwise.
    static bool textAsBool(const std::string& text);

    const char* className() const override { return "TypeConverter"; }

private:
    TypeConverter() = default;
};
