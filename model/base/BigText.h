#pragma once

#include "model/base/clickerNum.h"
#include "platform/base/String.h"

// The storage text of a big number, as the model writes it into its records,
// keeping the number it was made from: a recomputation that comes to the
// same number leaves the text alone, and the model's own reads need not
// parse it back. Everyone else reads it as the plain string value it is.
class BigText : public vg::String {
public:
    explicit BigText(clickerNum value);

    // Whether the text was made from exactly this number.
    bool madeFrom(clickerNum value) const {
        return value.mantissa == source_.mantissa && value.exponent == source_.exponent;
    }
    // The text read back, as SpecialCalc reads any storage text.
    clickerNum value() const;

private:
    clickerNum source_;
    mutable clickerNum parsed_;
    mutable bool isParsed_ = false;
};
