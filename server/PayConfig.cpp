/*
 * Keeps the price table in two forms that change together: the raw text handed to the store and a
 * map from item type to discount and price, used for charging. Both constructor and file loading
 * go through parse, which replaces the two only after the whole text has passed its checks. A
 * price look-up then needs the map alone.
 */
#include "server/PayConfig.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/base/RapidJson.h"

const char* PayConfig::builtInText() {
    return R"({"purchases":[)"
           R"({"type":1,"discount":100,"price":100},)"
           R"({"type":2,"discount":100,"price":400},)"
           R"({"type":3,"discount":100,"price":500},)"
           R"({"type":4,"discount":100,"price":100},)"
           R"({"type":13,"discount":100,"price":400},)"
           R"({"type":15,"discount":100,"price":50},)"
           R"({"type":16,"discount":100,"price":500},)"
           R"({"type":51,"discount":100,"price":400},)"
           R"({"type":53,"discount":100,"price":800},)"
           R"({"type":61,"discount":100,"price":50},)"
           R"({"type":93,"discount":100,"price":5},)"
           R"({"type":94,"discount":100,"price":300}],)"
           R"("enddate":"","context":""})";
}

// The built-in text takes the same path as a file, so a new object has prices before any file is
// loaded.
PayConfig::PayConfig() {
    std::string error;
    parse(builtInText(), error);
}

bool PayConfig::parse(const std::string& json, std::string& error) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        error = "the pay configuration is not a JSON object";
        return false;
    }
    const auto purchases = document.FindMember("purchases");
    if (purchases == document.MemberEnd() || !purchases->value.IsArray()) {
        error = "the pay configuration has no \"purchases\" array";
        return false;
    }
    // Collected in a local map, so a bad entry halfway through the array leaves the current prices
    // and body untouched.
    std::map<int, Entry> entries;
    for (const auto& item : purchases->value.GetArray()) {
        if (!item.IsObject()) {
            error = "a purchase entry is not an object";
            return false;
        }
        const auto type = item.FindMember("type");
        const auto discount = item.FindMember("discount");
        const auto price = item.FindMember("price");
        if (type == item.MemberEnd() || !type->value.IsInt() || discount == item.MemberEnd() ||
            !discount->value.IsInt() || price == item.MemberEnd() || !price->value.IsNumber()) {
            error = "a purchase entry needs integer type and discount and a numeric price";
            return false;
        }
        const int percent = discount->value.GetInt();
        if (percent < 0 || percent > 100) {
            error = "a discount lies between 0 and 100";
            return false;
        }
        // The store shows the absolute value; charge the same.
        entries[type->value.GetInt()] = Entry{percent, std::fabs(price->value.GetDouble())};
    }
    // From here nothing can be rejected any more. If a type came twice in the array, its last
    // entry is the one kept.
    entries_ = std::move(entries);
    body_ = json;
    return true;
}

bool PayConfig::loadFile(const std::string& path, std::string& error) {
    // Binary mode keeps line endings as they are in the file, since parse stores this text as the
    // body.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the pay configuration file cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

std::optional<std::int64_t> PayConfig::price(int itemId) const {
    const auto entry = entries_.find(itemId);
    if (entry == entries_.end()) return std::nullopt;
    // The discount is the percentage still paid: 100 charges the full price, and 50 on a price of
    // 5 gives 2.5, which llround takes to 3.
    const double charged = entry->second.price * entry->second.discount / 100.0;
    // Written as a negation so that a NaN is turned away too; below this bound the rounded value
    // fits 64 bits.
    if (!(charged < 1e12)) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(charged));
}
