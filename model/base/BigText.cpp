/*
 * Writes a number's storage text at construction and parses it back once, on first demand.
 */
#include "model/base/BigText.h"

#include "model/base/SpecialCalc.h"

BigText::BigText(clickerNum value) : vg::String(SpecialCalc::toStdString(value)), source_(value) {}

clickerNum BigText::value() const {
    if (!isParsed_) {
        parsed_ = SpecialCalc::toClickerNum(getString());
        isParsed_ = true;
    }
    return parsed_;
}
