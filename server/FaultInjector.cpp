/*
 * Parses fault rules, keeps them in one list and works out what should go wrong with each request.
 * Both parsers feed setField() key by key and then finish(), so the text and JSON forms obey the
 * same limits. take() merges the matching rules into a Plan and uses up their counts; acting on
 * the Plan is left to the caller. One mutex guards the rules and the stop flag, and sleep() waits
 * on it so that stop() can end a delay early.
 */
#include "server/FaultInjector.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>

#include "platform/base/RapidJson.h"
#include "server/TextCheck.h"

namespace {

// Marks a counted rule whose last request has come (0 means unlimited).
constexpr int kUsedUp = -1;

const std::map<std::string, FaultInjector::Kind>& kinds() {
    // Built once, on first use, and kept until the program ends, which is why kindName() may
    // return a pointer into its keys.
    static const std::map<std::string, FaultInjector::Kind> table = {
        {"delay", FaultInjector::Kind::Delay},
        {"no_answer", FaultInjector::Kind::NoAnswer},
        {"http500", FaultInjector::Kind::Http500},
        {"bad_json", FaultInjector::Kind::BadJson},
        {"bad_signature", FaultInjector::Kind::BadSignature},
        {"not_yet", FaultInjector::Kind::NotYet},
        {"save_state", FaultInjector::Kind::SaveState},
    };
    return table;
}

// One key of a rule, from either form.
bool setField(FaultInjector::Rule& rule, bool& haveKind, const std::string& key, const std::string& value,
              std::string& error) {
    if (key == "kind") {
        const auto kind = kinds().find(value);
        if (kind == kinds().end()) {
            error = "unknown fault kind " + value;
            return false;
        }
        // haveKind records that a kind was given, because a new Rule already holds Delay and could
        // not show that the key was missing.
        rule.kind = kind->second;
        haveKind = true;
        return true;
    }
    if (key == "path") {
        rule.path = value;
        return true;
    }
    int* target = key == "times" ? &rule.times : key == "ms" ? &rule.ms : key == "value" ? &rule.value : nullptr;
    if (!target) {
        error = "unknown fault key " + key;
        return false;
    }
    // Only "value" may be negative. Letting "times" go below 0 would allow -1, which is kUsedUp,
    // and the rule would be dropped at the next take().
    const long low = key == "value" ? -1000 : 0;
    if (!TextCheck::toInt(value, low, 10000000, *target)) {
        error = "bad number for " + key;
        return false;
    }
    return true;
}

bool finish(const FaultInjector::Rule& rule, bool haveKind, std::string& error) {
    if (!haveKind) {
        error = "a fault needs a kind";
        return false;
    }
    // Checked after all keys are read, since "value" may come before or after "kind" in the rule.
    if (rule.kind == FaultInjector::Kind::SaveState && (rule.value < 0 || rule.value > 3)) {
        error = "save_state takes a value from 0 to 3";
        return false;
    }
    return true;
}

}  // namespace

const char* FaultInjector::kindName(Kind kind) {
    for (const auto& [name, value] : kinds())
        if (value == kind) return name.c_str();
    return "?";
}

// Each part is split at its first '=', so later ones stay in the value. An empty text yields no
// parts and is refused by finish() for want of a kind.
std::optional<FaultInjector::Rule> FaultInjector::parseRule(const std::string& text, std::string& error) {
    Rule rule;
    bool haveKind = false;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const auto eq = part.find('=');
        if (eq == std::string::npos) {
            error = "fault parts are key=value";
            return std::nullopt;
        }
        if (!setField(rule, haveKind, part.substr(0, eq), part.substr(eq + 1), error)) return std::nullopt;
    }
    if (!finish(rule, haveKind, error)) return std::nullopt;
    return rule;
}

std::optional<FaultInjector::Rule> FaultInjector::parseJsonRule(const std::string& json, std::string& error) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        error = "a fault is a JSON object";
        return std::nullopt;
    }
    Rule rule;
    bool haveKind = false;
    for (const auto& member : document.GetObject()) {
        const std::string key = member.name.GetString();
        std::string value;
        // Numbers are turned back into text so setField() can apply its range checks to both
        // forms; booleans, fractions and nested values are refused.
        if (member.value.IsString())
            value = member.value.GetString();
        else if (member.value.IsInt())
            value = std::to_string(member.value.GetInt());
        else {
            error = "bad value for " + key;
            return std::nullopt;
        }
        if (!setField(rule, haveKind, key, value, error)) return std::nullopt;
    }
    if (!finish(rule, haveKind, error)) return std::nullopt;
    return rule;
}

bool FaultInjector::any() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !rules_.empty();
}

bool FaultInjector::applies(const Rule& rule, const std::string& endpoint) {
    // The path narrows a rule but cannot widen its kind: not_yet with the path "getData.php"
    // matches no request.
    if (!rule.path.empty() && rule.path != endpoint) return false;
    switch (rule.kind) {
    case Kind::BadSignature:
        return endpoint == "getData.php" || endpoint == "getReward.php" || endpoint == "buyDiamond.php";
    case Kind::NotYet:
        return endpoint == "buyDiamond.php";
    case Kind::SaveState:
        return endpoint == "saveData.php";
    default:
        return true;
    }
}

void FaultInjector::add(const Rule& rule) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.push_back(rule);
}

void FaultInjector::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
}

// Rules add up: delays of 200 and 500 ms give 500, not 700, the flags combine, and the last
// matching save_state decides the state.
FaultInjector::Plan FaultInjector::take(const std::string& endpoint) {
    Plan plan;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& rule : rules_) {
        if (!applies(rule, endpoint)) continue;
        switch (rule.kind) {
        case Kind::Delay: plan.delayMs = std::max(plan.delayMs, rule.ms); break;
        case Kind::NoAnswer:
            plan.noAnswer = true;
            plan.noAnswerMs = std::max(plan.noAnswerMs, rule.ms);
            break;
        case Kind::Http500: plan.http500 = true; break;
        case Kind::BadJson: plan.badJson = true; break;
        case Kind::BadSignature: plan.badSignature = true; break;
        case Kind::NotYet: plan.notYet = true; break;
        case Kind::SaveState: plan.saveState = rule.value; break;
        }
        // A rule with times 2 goes to 1, then to kUsedUp. Leaving it at 0 would make it unlimited.
        // The erase below waits until the loop is over, so the loop never walks a changing list.
        if (rule.times > 0 && --rule.times == 0) rule.times = kUsedUp;
    }
    rules_.erase(std::remove_if(rules_.begin(), rules_.end(), [](const Rule& r) { return r.times == kUsedUp; }),
                 rules_.end());
    return plan;
}

void FaultInjector::sleep(int ms) {
    if (ms <= 0) return;
    // The wait releases the mutex, so other threads can still add and take rules during a delay.
    // The condition guards against early wake-ups and returns at once if stop() has already run.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void FaultInjector::stop() {
    {
        // The flag is set under the mutex so a thread about to wait cannot miss both the flag and
        // the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}
