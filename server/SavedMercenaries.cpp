/*
 * Unwraps JSON stored as text inside JSON, two layers deep, and counts the matching records in the
 * innermost array. Any layer of the wrong shape ends the count at 0.
 */
#include "server/SavedMercenaries.h"

#include "platform/base/RapidJson.h"

namespace {

// The text member of a JSON object text, parsed into `into`; false when any
// step is not an object holding that text.
bool parseTextMember(const rapidjson::Value& object, const char* key, rapidjson::Document& into) {
    if (!object.IsObject()) return false;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) return false;
    // The explicit length keeps a zero character inside the text from cutting it short.
    into.Parse(member->value.GetString(), member->value.GetStringLength());
    return !into.HasParseError() && into.IsObject();
}

}  // namespace

int SavedMercenaries::count(const std::string& saveFields) {
    rapidjson::Document fields;
    fields.Parse(saveFields.c_str(), saveFields.size());
    if (fields.HasParseError()) return 0;
    rapidjson::Document heroData;
    rapidjson::Document tasks;
    if (!parseTextMember(fields, "heroData", heroData) || !parseTextMember(heroData, "taskKey", tasks)) return 0;
    // The same key appears again one layer down, this time holding an array instead of text.
    const auto list = tasks.FindMember("taskKey");
    if (list == tasks.MemberEnd() || !list->value.IsArray()) return 0;
    int mercenaries = 0;
    for (const auto& record : list->value.GetArray()) {
        // The object test comes first because HasMember may only be asked of an object. Three
        // records, two of them with the member, count 2.
        if (record.IsObject() && record.HasMember("nameId")) ++mercenaries;
    }
    return mercenaries;
}
