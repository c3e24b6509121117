/*
 * Turns the list of unsettled trades into JSON text for a save and back. Reading drops an entry it
 * cannot use and goes on, so one bad trade does not lose the rest. Both directions must spell the
 * member names alike, and existing saves depend on that spelling.
 */
#include "model/TradeOrder.h"

#include <cmath>
#include <unordered_set>

#include "model/base/TypeConverter.h"
#include "platform/base/RapidJson.h"

namespace {

// A member holding a number, or a text that starts with one.
bool numberMember(const rapidjson::Value& entry, const char* key, double& out) {
    const auto found = entry.FindMember(key);
    if (found == entry.MemberEnd()) return false;
    if (found->value.IsNumber()) {
        out = found->value.GetDouble();
    } else if (found->value.IsString()) {
        out = TypeConverter::leadingDouble(found->value.GetString());
    } else {
        return false;
    }
    return std::isfinite(out);
}

}  // namespace

std::string TradeOrder::listToSaveText(const std::vector<TradeOrder>& trades) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("tradnos");
    writer.StartArray();
    for (const TradeOrder& trade : trades) {
        writer.StartObject();
        writer.Key("tradno");
        writer.String(trade.tradeNo.data(), static_cast<rapidjson::SizeType>(trade.tradeNo.size()));
        writer.Key("itemid");
        writer.Int(trade.itemId);
        writer.Key("price");
        // RapidJSON's Writer by default refuses NaN and infinity and would leave the key without a
        // value, so 0 is written.
        writer.Double(std::isfinite(trade.price) ? static_cast<double>(trade.price) : 0.0);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::vector<TradeOrder> TradeOrder::listFromSaveText(const std::string& text) {
    std::vector<TradeOrder> trades;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return trades;
    const auto list = document.FindMember("tradnos");
    if (list == document.MemberEnd() || !list->value.IsArray()) return trades;

    std::unordered_set<std::string> seen;
    for (const auto& entry : list->value.GetArray()) {
        if (!entry.IsObject()) continue;
        const auto number = entry.FindMember("tradno");
        if (number == entry.MemberEnd() || !number->value.IsString() || number->value.GetStringLength() == 0) continue;
        double item = 0.0;
        // Checked as a double because casting an out-of-range value to int is undefined; 0.5 is
        // refused, while 5.7 passes and becomes item 5.
        if (!numberMember(entry, "itemid", item) || item < 1.0 || item > 1.0e6) continue;
        TradeOrder trade;
        trade.tradeNo.assign(number->value.GetString(), number->value.GetStringLength());
        // Reached after the item check, so an entry with an unusable item does not claim its
        // number and a later good one still counts.
        if (!seen.insert(trade.tradeNo).second) continue;
        trade.itemId = static_cast<int>(item);
        double price = 0.0;
        // A missing or unusable price leaves 0 and keeps the trade.
        if (numberMember(entry, "price", price) && std::fabs(price) <= 1.0e9) trade.price = static_cast<float>(price);
        trades.push_back(std::move(trade));
    }
    return trades;
}
