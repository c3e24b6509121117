/*
 * Carries out one control action per call on the store or the fault rules and answers with a small
 * JSON object. handle() runs from the least demanding action to the most: clearing faults needs no
 * body, a fault rule is parsed by FaultInjector, an exchange code needs a JSON object, and the
 * rest also need an existing account. Nothing is changed before the checks for that action have
 * passed.
 */
#include "server/ControlEndpoint.h"

#include <ctime>
#include <optional>

#include "platform/base/RapidJson.h"
#include "server/FaultInjector.h"
#include "server/JsonWriter.h"
#include "server/ServerStore.h"
#include "server/TextCheck.h"

namespace {

// An empty error means success, so the status and the error text must be chosen together:
// answer(200) gives {"ok":true}, and a refusal gives "ok":false with the text under "error".
ControlEndpoint::Reply answer(int status, const std::string& error = std::string()) {
    JsonWriter json;
    json.beginObject().key("ok").boolean(error.empty());
    if (!error.empty()) json.member("error", error);
    json.endObject();
    return ControlEndpoint::Reply{status, json.str()};
}

// A missing member and one of another type give the same empty result. The text "5" and the number
// 5.0 both count as another type, since only whole JSON numbers pass IsInt64().
std::optional<std::int64_t> integer(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsInt64()) return std::nullopt;
    return member->value.GetInt64();
}

// Numbers are accepted as text too: 12 becomes "12" and 0.5 becomes "0.500000". An absent member,
// a boolean, a null or a nested value gives an empty text, which callers treat as not given.
std::string text(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return std::string();
    if (member->value.IsString()) return member->value.GetString();
    if (member->value.IsInt64()) return std::to_string(member->value.GetInt64());
    if (member->value.IsNumber()) return std::to_string(member->value.GetDouble());
    return std::string();
}

}  // namespace

ControlEndpoint::ControlEndpoint(ServerStore& store, FaultInjector& faults) : store_(store), faults_(faults) {}

ControlEndpoint::Reply ControlEndpoint::handle(const std::string& action, const std::string& body) {
    // Handled before the body is looked at, so the request may come with an empty one.
    if (action == "fault/clear") {
        faults_.clear();
        return answer(200);
    }
    // The JSON reader lets any bytes through inside strings; texts from here
    // are stored, served to clients or quoted back in errors.
    if (!TextCheck::isUtf8(body)) return answer(400, "the body is UTF-8 text");
    if (action == "fault") {
        std::string error;
        const auto rule = FaultInjector::parseJsonRule(body, error);
        if (!rule) return answer(400, error);
        faults_.add(*rule);
        return answer(200);
    }

    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError() || !document.IsObject()) return answer(400, "the body is a JSON object");
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));

    // Handled ahead of the account lookup because a code belongs to no account. Missing "uses" and
    // "expires" reach the store as 0.
    if (action == "exchange-code") {
        const std::string code = text(document, "code");
        const auto diamond = integer(document, "diamond");
        if (!diamond || *diamond < 0) return answer(400, "diamond is a whole number");
        const int uses = static_cast<int>(integer(document, "uses").value_or(0));
        if (!store_.addExchangeCode(code, *diamond, uses, integer(document, "expires").value_or(0)))
            return answer(400, "a code is 1 to 64 letters, digits, '-' or '_'");
        return answer(200);
    }

    // Everything else is for one account, named by "userid" or "username".
    const auto byId = integer(document, "userid");
    const std::string username = text(document, "username");
    // A userid that matches no account does not end the search: the username is tried next, so a
    // body with both works when either one fits.
    std::optional<std::int64_t> accountId;
    if (byId && store_.accountExists(*byId))
        accountId = *byId;
    else if (!username.empty())
        accountId = store_.accountByName(username);
    if (!accountId) return answer(404, "no such account");

    if (action == "order") {
        const std::string order = text(document, "order");
        const auto type = integer(document, "type");
        if (order.empty() || order.size() > 128 || !type) return answer(400, "an order needs \"order\" and \"type\"");
        // The store refuses an order number it already has, which keeps a repeated request from
        // adding the order twice; the caller sees 409.
        if (!store_.addOrder(order, *accountId, static_cast<int>(*type), text(document, "price"), now))
            return answer(409, "the order exists");
        return answer(200);
    }
    if (action == "reward") {
        ServerStore::Reward reward;
        // Each amount left out, or not a whole number, becomes 0, so a reward needs to name only
        // what it gives.
        reward.rewardType = static_cast<int>(integer(document, "rewardType").value_or(0));
        reward.gold = integer(document, "gold").value_or(0);
        reward.diamond = integer(document, "diamond").value_or(0);
        reward.heroSouls = integer(document, "heroSouls").value_or(0);
        reward.ascend = integer(document, "ascend").value_or(0);
        reward.monsterCard = integer(document, "monsterCard").value_or(0);
        reward.other = text(document, "other");
        reward.memo = text(document, "memo");
        store_.addReward(*accountId, reward, now);
        return answer(200);
    }
    if (action == "grant") {
        const auto diamond = integer(document, "diamond");
        if (!diamond) return answer(400, "diamond is a whole number");
        store_.grantDiamonds(*accountId, *diamond);
        return answer(200);
    }
    return answer(404, "unknown control");
}
