#pragma once

#include "model/base/SpecialCalc.h"
#include "model/base/clickerNum.h"

// Short names for the big-number arithmetic the formulas are written in.
namespace bigNumbers {

inline clickerNum big(double value) { return SpecialCalc::toClickerNum(value); }
inline clickerNum add(clickerNum a, clickerNum b) { return SpecialCalc::addTwoNum(a, b); }
inline clickerNum sub(clickerNum a, clickerNum b) { return SpecialCalc::subTwoNum(a, b); }
inline clickerNum mul(clickerNum a, clickerNum b) { return SpecialCalc::multTwoNum(a, b); }
inline clickerNum mul(clickerNum a, double b) { return SpecialCalc::multTwoNum(a, b); }
inline clickerNum div(clickerNum a, clickerNum b) { return SpecialCalc::divTwoNum(a, b); }
inline bool atLeast(clickerNum a, clickerNum b) { return SpecialCalc::compareTwoNum(a, b) >= 0; }
inline bool less(clickerNum a, clickerNum b) { return SpecialCalc::compareTwoNum(a, b) < 0; }
inline bool positive(clickerNum a) { return SpecialCalc::compareTwoNum(a, 0.0) > 0; }
inline bool isZero(clickerNum n) { return SpecialCalc::normalizeClickerNum(n).mantissa == 0.0; }
// a / b as a double; 0 when b is not above zero.
inline double ratio(clickerNum a, clickerNum b) { return positive(b) ? SpecialCalc::toDouble(div(a, b)) : 0.0; }

}  // namespace bigNumbers
