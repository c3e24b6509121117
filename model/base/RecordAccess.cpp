/*
 * Reads and writes record members with a fast path for the value classes expected most and a
 * slower one for the rest. Reads fetch the member with valueOf, which turns a null record into a
 * null value, try the exact class, and then leave other kinds to a cast or to TypeConverter. The
 * typed setters compare with the stored object first and go through setValue only when the class
 * or the value differs.
 */
#include "model/base/RecordAccess.h"

#include <utility>

#include "model/base/BigText.h"
#include "model/base/SpecialCalc.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Bool.h"
#include "platform/base/Double.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/String.h"

namespace recordAccess {

namespace {
const TypeConverter& types() { return *TypeConverter::getInstance(); }
}  // namespace

vg::Dictionary* asDict(vg::Ref* value) {
    if (auto* dictionary = exactly<vg::Dictionary>(value)) return dictionary;
    // Reached by null, by other kinds and by subclasses; only a subclass still gives a result.
    return dynamic_cast<vg::Dictionary*>(value);
}

vg::Array* asArray(vg::Ref* value) {
    if (auto* array = exactly<vg::Array>(value)) return array;
    return dynamic_cast<vg::Array*>(value);
}

vg::Dictionary* dictAt(const vg::Array* array, long index) {
    // The array is tested before count() is called on it, and a negative index is turned away
    // before the cast to an unsigned type. An index equal to count() is already out of range.
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->count()) return nullptr;
    return asDict(array->objectAtIndex(static_cast<std::size_t>(index)));
}

vg::Ref* valueOf(const vg::Dictionary* record, const std::string& key) {
    return record ? record->objectForKey(key) : nullptr;
}

// Only presence counts: a stored zero, false or empty text is held too.
bool holds(const vg::Dictionary* record, const std::string& key) { return valueOf(record, key) != nullptr; }

double numberOfValue(vg::Ref* value) {
    if (auto* real = exactly<vg::Double>(value)) return real->getValue();
    return types().getDoubleValue(value);
}

double numberOf(const vg::Dictionary* record, const std::string& key) { return numberOfValue(valueOf(record, key)); }

int intOfValue(vg::Ref* value) {
    // The fraction is dropped, not rounded: 2.9 reads as 2.
    if (auto* real = exactly<vg::Double>(value)) return vg::JsonNumber::truncateToInt(real->getValue());
    if (auto* integer = exactly<vg::Integer>(value)) return integer->getValue();
    return types().getIntValue(value);
}

int intOf(const vg::Dictionary* record, const std::string& key) { return intOfValue(valueOf(record, key)); }

bool flagOf(const vg::Dictionary* record, const std::string& key) {
    vg::Ref* value = valueOf(record, key);
    if (auto* flag = exactly<vg::Bool>(value)) return flag->getValue();
    // Compared with zero rather than truncated, so 0.5 is a true flag although intOf reads it as
    // 0.
    if (auto* real = dynamic_cast<const vg::Double*>(value)) return real->getValue() != 0.0;
    return types().getBoolValue(value);
}

std::string textOf(const vg::Dictionary* record, const std::string& key) {
    vg::Ref* value = valueOf(record, key);
    if (auto* text = exactly<vg::String>(value)) return text->getString();
    return types().getStringValue(value);
}

clickerNum bigOf(const vg::Dictionary* record, const std::string& key) {
    vg::Ref* value = valueOf(record, key);
    if (auto* text = exactly<BigText>(value)) return text->value();
    // A plain text has to be parsed on each read: "1500" becomes mantissa 1.5 and exponent 3.
    if (auto* text = exactly<vg::String>(value)) return SpecialCalc::toClickerNum(text->getString());
    // What is left, a missing member included, is read as a double first.
    return SpecialCalc::toClickerNum(types().getDoubleValue(value));
}

void setValue(vg::Dictionary* record, const std::string& key, vg::RefPtr<vg::Ref> value) {
    // The RefPtr parameter keeps the new object alive for the whole call.
    if (record) record->setObject(value.get(), key);
}

void setNumber(vg::Dictionary* record, const std::string& key, double value) {
    if (!record) return;
    // Only an exact Double can stay. The same number held in another class is replaced, so later
    // reads take the direct path.
    if (auto* old = exactly<vg::Double>(record->objectForKey(key))) {
        // NaN is unequal to itself, so a stored NaN is replaced each time.
        if (old->getValue() == value) return;
    }
    setValue(record, key, vg::makeRef<vg::Double>(value));
}

void setFlag(vg::Dictionary* record, const std::string& key, bool value) {
    if (!record) return;
    if (auto* old = exactly<vg::Bool>(record->objectForKey(key))) {
        if (old->getValue() == value) return;
    }
    setValue(record, key, vg::makeRef<vg::Bool>(value));
}

void setText(vg::Dictionary* record, const std::string& key, std::string value) {
    if (!record) return;
    if (auto* old = exactly<vg::String>(record->objectForKey(key))) {
        // The comparison must come before the move below, which gives the text away.
        if (old->getString() == value) return;
    }
    setValue(record, key, vg::makeRef<vg::String>(std::move(value)));
}

void setBig(vg::Dictionary* record, const std::string& key, clickerNum value) {
    if (!record) return;
    if (auto* text = exactly<BigText>(record->objectForKey(key))) {
        // The stored object itself tells whether it was made from this number, so no text is
        // parsed for the comparison.
        if (text->madeFrom(value)) return;
    }
    setValue(record, key, vg::makeRef<BigText>(value));
}

void copyMember(vg::Dictionary* to, const vg::Dictionary* from, const std::string& key) {
    // The value object is handed on as it is, with no new one made. The target must not be null
    // when the source holds the key.
    if (vg::Ref* value = valueOf(from, key)) to->setObject(value, key);
}

void putConverted(vg::Dictionary* to, const std::string& key, vg::Ref* converted) {
    // A null result leaves whatever the target already holds under this key.
    if (converted) to->setObject(converted, key);
}

}  // namespace recordAccess
