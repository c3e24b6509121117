#include "platform/base/JsonConverter.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/Array.h"
#include "platform/base/Bool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonNull.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"

namespace vg {

namespace {

// Same as cJSON's own parse limit, so whatever cJSON reads we can also write.
constexpr std::size_t kMaxDepth = 1000;

struct CJsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using CJsonPtr = std::unique_ptr<cJSON, CJsonDeleter>;

struct CJsonTextDeleter {
    void operator()(char* text) const { cJSON_free(text); }
};
using CJsonText = std::unique_ptr<char, CJsonTextDeleter>;

// ---- cJSON -> engine objects ----------------------------------------------
// Objects are built owned and only the root goes to the autorelease pool, so
// a large document does not flood the pool.

RefPtr<Ref> valueFrom(const cJSON* item, std::size_t depth);

RefPtr<Dictionary> dictionaryFromObject(const cJSON* object, std::size_t depth) {
    auto dictionary = makeRef<Dictionary>();
    for (const cJSON* child = object->child; child; child = child->next) {
        if (!child->string) continue;
        if (RefPtr<Ref> value = valueFrom(child, depth + 1)) dictionary->setObject(value.get(), child->string);
    }
    return dictionary;
}

RefPtr<Array> arrayFromJson(const cJSON* array, std::size_t depth) {
    auto result = makeRef<Array>();
    for (const cJSON* child = array->child; child; child = child->next) {
        if (RefPtr<Ref> value = valueFrom(child, depth + 1)) result->addObject(value.get());
    }
    return result;
}

RefPtr<Ref> valueFrom(const cJSON* item, std::size_t depth) {
    if (cJSON_IsObject(item) || cJSON_IsArray(item)) {
        // cJSON refuses deeper documents already; this only keeps the
        // recursion bounded should that limit ever be raised.
        if (depth > kMaxDepth) return nullptr;
        if (cJSON_IsObject(item)) return dictionaryFromObject(item, depth);
        return arrayFromJson(item, depth);
    }
    if (cJSON_IsString(item)) return makeRef<String>(item->valuestring ? item->valuestring : "");
    if (cJSON_IsNumber(item)) {
        return makeRef<JsonNumber>(JsonNumber::truncateToInt(item->valuedouble), item->valuedouble);
    }
    if (cJSON_IsBool(item)) return makeRef<Bool>(cJSON_IsTrue(item) != 0);
    if (cJSON_IsNull(item)) return makeRef<JsonNull>();
    return nullptr;
}

// ---- engine objects -> cJSON ----------------------------------------------

class CJsonBuilder {
public:
    CJsonPtr objectFrom(const Dictionary& dictionary) {
        CJsonPtr object(cJSON_CreateObject());
        if (!object) return nullptr;
        path_.push_back(&dictionary);
        for (const auto& [key, value] : dictionary.entries()) {
            CJsonPtr item = itemFrom(value.get());
            if (!item) continue;
            cJSON* raw = item.release();
            if (!cJSON_AddItemToObject(object.get(), key.c_str(), raw)) cJSON_Delete(raw);
        }
        path_.pop_back();
        return object;
    }

    bool leftOutNesting() const { return leftOutNesting_; }

private:
    CJsonPtr arrayFrom(const Array& array) {
        CJsonPtr result(cJSON_CreateArray());
        if (!result) return nullptr;
        path_.push_back(&array);
        for (const auto& value : array.items()) {
            CJsonPtr item = itemFrom(value.get());
            if (!item) continue;
            cJSON* raw = item.release();
            if (!cJSON_AddItemToArray(result.get(), raw)) cJSON_Delete(raw);
        }
        path_.pop_back();
        return result;
    }

    // A container nested too deeply, or one that contains itself, is left
    // out like a value JSON has no form for; otherwise it would exhaust the
    // stack (cJSON prints recursively too).
    bool mayEnter(const Ref* container) {
        if (path_.size() >= kMaxDepth || std::find(path_.begin(), path_.end(), container) != path_.end()) {
            leftOutNesting_ = true;
            return false;
        }
        return true;
    }

    CJsonPtr itemFrom(const Ref* value) {
        if (!value) return nullptr;
        if (const auto* dictionary = dynamic_cast<const Dictionary*>(value)) {
            return mayEnter(value) ? objectFrom(*dictionary) : nullptr;
        }
        if (const auto* array = dynamic_cast<const Array*>(value)) {
            return mayEnter(value) ? arrayFrom(*array) : nullptr;
        }
        if (const auto* string = dynamic_cast<const String*>(value)) {
            return CJsonPtr(cJSON_CreateString(string->getCString()));
        }
        if (const auto* number = dynamic_cast<const JsonNumber*>(value)) {
            return CJsonPtr(cJSON_CreateNumber(number->getDoubleValue()));
        }
        if (const auto* flag = dynamic_cast<const Bool*>(value)) {
            return CJsonPtr(cJSON_CreateBool(flag->getValue()));
        }
        if (dynamic_cast<const JsonNull*>(value)) return CJsonPtr(cJSON_CreateNull());
        // Integer, Double, Float and anything else: no JSON form.
        return nullptr;
    }

    std::vector<const Ref*> path_;
    bool leftOutNesting_ = false;
};

std::string print(const Dictionary* dictionary, bool formatted) {
    if (!dictionary) return "{}";
    CJsonBuilder builder;
    CJsonPtr root = builder.objectFrom(*dictionary);
    if (builder.leftOutNesting()) {
        Log::print("JsonConverter: members nested deeper than %zu levels or inside themselves were left out", kMaxDepth);
    }
    if (!root) return "{}";
    CJsonText text(formatted ? cJSON_Print(root.get()) : cJSON_PrintUnformatted(root.get()));
    return text ? std::string(text.get()) : std::string("{}");
}

}  // namespace

Dictionary* JsonConverter::dictionaryFrom(const std::string& json) {
    // The length includes the terminating NUL so that cJSON can insist on
    // nothing but whitespace after the document.
    CJsonPtr root(cJSON_ParseWithLengthOpts(json.c_str(), json.size() + 1, nullptr, 1));
    if (!root || !cJSON_IsObject(root.get())) return nullptr;
    RefPtr<Dictionary> dictionary = dictionaryFromObject(root.get(), 1);
    // Hand our reference to the pool.
    dictionary->retain();
    dictionary->autorelease();
    return dictionary.get();
}

std::string JsonConverter::formattedJsonFrom(const Dictionary* dictionary) { return print(dictionary, true); }

std::string JsonConverter::compactJsonFrom(const Dictionary* dictionary) { return print(dictionary, false); }

}  // namespace vg
