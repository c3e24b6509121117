#pragma once

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Ref.h"
#include "platform/base/String.h"

namespace testsupport {

using Members = std::vector<std::pair<std::string, std::string>>;

// A dictionary's members in order, texts as they are, numbers as "#<value>",
// anything else by class name.
inline Members membersOf(const vg::Dictionary* dict) {
    Members out;
    if (!dict) return out;
    for (const auto& entry : dict->entries()) {
        std::string value;
        if (auto* text = dynamic_cast<const vg::String*>(entry.second.get())) {
            value = text->getString();
        } else if (auto* number = dynamic_cast<const vg::JsonNumber*>(entry.second.get())) {
            value = "#" + std::to_string(number->getIntValue());
        } else {
            value = entry.second ? entry.second->className() : "null";
        }
        out.emplace_back(entry.first, value);
    }
    return out;
}

// The members of a JSON object text; {"!": "not an object"} when it is none.
inline Members membersOfJson(const std::string& json) {
    vg::Dictionary* dict = vg::JsonConverter::dictionaryFrom(json);
    if (!dict) return {{"!", "not an object"}};
    return membersOf(dict);
}

// An SDK answer as the Java side sends it.
inline std::string sdkAnswer(const std::string& type, const std::string& resultJson) {
    vg::RefPtr<vg::Dictionary> message = vg::makeRef<vg::Dictionary>();
    message->setObject(vg::String::create(type), "type");
    message->setObject(vg::String::create(resultJson), "result");
    return vg::JsonConverter::compactJsonFrom(message.get());
}

// Owner of an SDK result handler that records what it is given.
class SdkResultRecorder : public vg::Ref {
public:
    struct Result {
        int code;
        Members members;
        std::thread::id thread;
    };

    void onResult(int code, vg::Dictionary* dict) {
        results.push_back({code, membersOf(dict), std::this_thread::get_id()});
    }

    std::vector<Result> results;
};

}  // namespace testsupport
