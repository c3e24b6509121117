#pragma once

#include "platform/base/Ref.h"

namespace vg {

// A JSON number as the JSON converter gives it: an int part and a double part.
class JsonNumber : public Ref {
public:
    // From a JSON number: the double, and the int part truncated toward zero.
    static JsonNumber* create(double value);
    static JsonNumber* createWithInt(int value);
    JsonNumber(int intValue, double doubleValue) : intValue_(intValue), doubleValue_(doubleValue) {}
    int getIntValue() const { return intValue_; }
    double getDoubleValue() const { return doubleValue_; }
    const char* className() const override { return "vg::JsonNumber"; }

    // Truncates toward zero, saturating outside the int range (NaN gives 0).
    static int truncateToInt(double value);

private:
    int intValue_;
    double doubleValue_;
};

}  // namespace vg
