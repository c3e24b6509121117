#pragma once

#include <string>
#include <typeinfo>

#include "model/base/clickerNum.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/RefPtr.h"

// Reading and writing the members of the engine's records (dictionaries of
// vg values). The loader stores numbers as vg::Double, flags as vg::Bool and
// texts as vg::String; those are read directly, anything else through
// TypeConverter, so a read never fails: a missing or odd member gives the
// neutral value.
namespace recordAccess {

// The exact class is checked first: these reads run over whole tables on
// every recomputation.
template <class T>
T* exactly(vg::Ref* value) {
    return value && typeid(*value) == typeid(T) ? static_cast<T*>(value) : nullptr;
}

vg::Dictionary* asDict(vg::Ref* value);
vg::Array* asArray(vg::Ref* value);
// The dictionary at `index`; null when out of range or of another kind.
vg::Dictionary* dictAt(const vg::Array* array, long index);

vg::Ref* valueOf(const vg::Dictionary* record, const std::string& key);
bool holds(const vg::Dictionary* record, const std::string& key);

double numberOfValue(vg::Ref* value);
int intOfValue(vg::Ref* value);
double numberOf(const vg::Dictionary* record, const std::string& key);
int intOf(const vg::Dictionary* record, const std::string& key);
bool flagOf(const vg::Dictionary* record, const std::string& key);
std::string textOf(const vg::Dictionary* record, const std::string& key);
// A big-number text (or a plain number) as a clickerNum.
clickerNum bigOf(const vg::Dictionary* record, const std::string& key);

// Setters keep no autoreleased object behind (they run on every
// recomputation) and keep the value object when the value is the same, so
// a view can tell an unchanged record by its objects. A null record is left.
void setValue(vg::Dictionary* record, const std::string& key, vg::RefPtr<vg::Ref> value);
void setNumber(vg::Dictionary* record, const std::string& key, double value);
void setFlag(vg::Dictionary* record, const std::string& key, bool value);
void setText(vg::Dictionary* record, const std::string& key, std::string value);
void setBig(vg::Dictionary* record, const std::string& key, clickerNum value);
// Copies a member as it is; an absent member stays absent.
void copyMember(vg::Dictionary* to, const vg::Dictionary* from, const std::string& key);
// Stores a converted member; TypeConverter hands back the value itself for
// kinds it does not convert, and nothing for an absent member.
void putConverted(vg::Dictionary* to, const std::string& key, vg::Ref* converted);

}  // namespace recordAccess
