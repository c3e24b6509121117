// Engine: saving and loading, locally and on the server.

#include "model/Engine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/EngineInternal.h"
#include "model/FileOperation.h"
#include "model/RelicItemHandle.h"
#include "model/ZoneRecordMaker.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "model/base/TypeConverter.h"
#include "model/taskLogic.h"
#include "platform/system/Base64.h"
#include "platform/base/Integer.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"
#include "model/base/RequestSignature.h"
#include "platform/base/RapidJson.h"
#include "platform/base/String.h"
#include "platform/system/FileUtils.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/Singleton.h"
#include "services/net/IGameServer.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Saving and loading
// ===========================================================================

namespace {

using SaveWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A record naming more zones than this is damaged: rebuilding them would
// take minutes and gigabytes.
constexpr int kMaxSavedZones = 100000;

// The length is passed along, so a value containing a zero byte is written whole. The writer
// requires each key to be followed by exactly one value, which is why these helpers write the two
// together.
void writeText(SaveWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeInt(SaveWriter& writer, const char* key, int value) {
    writer.Key(key);
    writer.Int(value);
}

void writeFlag(SaveWriter& writer, const char* key, bool value) {
    writer.Key(key);
    writer.Bool(value);
}

std::string written(const rapidjson::StringBuffer& buffer) { return std::string(buffer.GetString(), buffer.GetSize()); }

// One member of a saved table's rows, and how it is stored.
enum class RowKind { Int, Flag, Text };
// The keys are string literals and a RowFields holds just a pointer and a length. The lists below
// live at namespace scope, so their arrays last as long as the program; a list built inside a
// function and kept would dangle.
struct RowField {
    const char* key;
    RowKind kind;
};
using RowFields = std::initializer_list<RowField>;

// The rows of each saved table: their members, kinds and order, for both
// the writer and the reader. A row is found again by its "id" (which the
// reader leaves alone); the bosses' rows have none and are rebuilt.
const RowFields kHeroFields = {{"id", RowKind::Int},        {"level", RowKind::Int},        {"gilded", RowKind::Int},
                               {"viewState", RowKind::Flag}, {"unlockState", RowKind::Flag}, {"enabled", RowKind::Flag}};
const RowFields kAchievementFields = {{"id", RowKind::Int}, {"owned", RowKind::Flag}};
// cost and efficiency are stored as text, and jsonText hands a string back unchanged, so their
// digits are not forced through an int on the way.
const RowFields kUpgradeFields = {{"id", RowKind::Int},         {"owned", RowKind::Flag},     {"cost", RowKind::Text},
                                  {"efficiency", RowKind::Text}, {"viewState", RowKind::Flag}, {"enabled", RowKind::Flag}};
const RowFields kSkillFields = {{"id", RowKind::Int}, {"owned", RowKind::Flag}, {"time", RowKind::Int}};
// showView and next100Cost are deliberately absent from the row: applySavedRecord derives the
// first from the row being in the save and the second from the restored level.
const RowFields kAncientFields = {{"id", RowKind::Int},       {"level", RowKind::Int},         {"order", RowKind::Int},
                                  {"nextCost", RowKind::Int}, {"owned", RowKind::Flag}, {"levelUpState", RowKind::Flag}};
const RowFields kBossFields = {{"zoneLevelHeroSoul", RowKind::Int}, {"zoneLevelHeroSoulState", RowKind::Flag}};
const RowFields kCardFields = {{"id", RowKind::Int}, {"cardNumber", RowKind::Int}};

// Members are written in the order of the list. A new RowKind needs a case here and a matching one
// in restoreRow, or the member is lost on one side without any error.
void writeRow(SaveWriter& writer, const vg::Dictionary* row, RowFields fields) {
    writer.StartObject();
    for (const RowField& field : fields) {
        switch (field.kind) {
            case RowKind::Int: writeInt(writer, field.key, intOf(row, field.key)); break;
            case RowKind::Flag: writeFlag(writer, field.key, flagOf(row, field.key)); break;
            case RowKind::Text: writeText(writer, field.key, textOf(row, field.key)); break;
        }
    }
    writer.EndObject();
}

bool everyRow(const vg::Dictionary*) { return true; }

// About the length of one row as written: its keys, quoted, and short
// values. Sizing the buffer once spares it regrowing through a late game's
// tables on every save.
std::size_t rowLength(RowFields fields) {
    // The 2 stands for the braces, and the 12 for a member's quotes, colon and comma plus eight
    // characters of value. kAchievementFields gives 2 + (2 + 12) + (5 + 12) = 33 bytes. It is an
    // estimate: a longer row just makes the buffer grow.
    std::size_t length = 2;
    for (const RowField& field : fields) length += std::strlen(field.key) + 12;
    return length;
}

// One saved table: {"key":[rows], then what `tail` writes}; `keep` picks
// the rows that are written.
template <typename Keep, typename Tail>
std::string savedTable(const char* key, const vg::Array& table, RowFields fields, Keep keep, Tail tail) {
    rapidjson::StringBuffer buffer;
    buffer.Reserve(64 + table.count() * rowLength(fields));
    SaveWriter writer(buffer);
    writer.StartObject();
    writer.Key(key);
    writer.StartArray();
    for (const auto& item : table.items()) {
        const vg::Dictionary* row = asDict(item.get());
        // A row left out here leaves no trace in the save. On load its table row finds no entry
        // and keeps its start values, so `keep` may only drop rows for which that is the right
        // outcome.
        if (keep(row)) writeRow(writer, row, fields);
    }
    writer.EndArray();
    // The array is closed but the object is still open, so `tail` has to write whole key and value
    // pairs. Anything else would break the JSON.
    tail(writer);
    writer.EndObject();
    return written(buffer);
}

template <typename Keep>
std::string savedTable(const char* key, const vg::Array& table, RowFields fields, Keep keep) {
    return savedTable(key, table, fields, keep, [](SaveWriter&) {});
}

std::string bigText(clickerNum value) { return SpecialCalc::toStdString(value); }

// For members of the outer record, whose values are all stored as text. Rows inside the nested
// tables hold real JSON numbers and go through jsonInt instead.
int memberInt(const vg::Dictionary* record, const char* key) { return TypeConverter::leadingInt(textOf(record, key)); }

// A nested save text (a JSON text inside a string value), read straight
// from RapidJSON: the tables of a late game hold hundreds of entries, and
// engine dictionaries for them would cost more than the rest of the load.
class NestedText {
public:
    // The nested texts of one record share `pool`, which must outlive them.
    using Pool = rapidjson::MemoryPoolAllocator<>;

    NestedText(const vg::Dictionary* record, const char* key, Pool& pool) : document_(&pool) {
        // Each early return leaves parsed_ false, as do a parse error and a text that is not an
        // object. member and array then give null, so callers treat a damaged table like an absent
        // one.
        if (!holds(record, key)) return;
        text_ = textOf(record, key);
        if (text_.empty()) return;
        // Iterative: a deeply nested text must not run the stack out. In
        // place, on this copy, spares a copy of every string; a text with a
        // zero byte would end there in place, so it is read as it is.
        if (text_.find('\0') == std::string::npos) {
            // Parsing in place overwrites text_ and needs its terminating zero. From here on text_
            // must not be changed, since the strings in document_ point into it.
            document_.ParseInsitu<rapidjson::kParseIterativeFlag>(&text_[0]);
        } else {
            document_.Parse<rapidjson::kParseIterativeFlag>(text_.data(), text_.size());
        }
        parsed_ = !document_.HasParseError() && document_.IsObject();
    }
    // Copying would give the new object its own text_ while its values still pointed into the old
    // one, hence no copies.
    NestedText(const NestedText&) = delete;
    NestedText& operator=(const NestedText&) = delete;

    // An object was read.
    explicit operator bool() const { return parsed_; }
    const rapidjson::Value* member(const char* key) const {
        // RapidJSON's FindMember may only be called on an object, so the flag has to be tested
        // first.
        if (!parsed_) return nullptr;
        const auto found = document_.FindMember(key);
        return found == document_.MemberEnd() ? nullptr : &found->value;
    }
    const rapidjson::Value* array(const char* key) const {
        const rapidjson::Value* value = member(key);
        return value && value->IsArray() ? value : nullptr;
    }

private:
    // Declared before document_ so that it is destroyed after it: the document never outlives the
    // characters it points into.
    std::string text_;  // the parsed values point into it
    rapidjson::Document document_;
    bool parsed_ = false;
};

// Saved values read as leniently as the engine's own values are: numbers,
// numeric texts and flags stand for each other.
int jsonInt(const rapidjson::Value& value) {
    // Whole numbers in the int range are taken exactly. Others, such as 2.5 or 3000000000, go
    // through truncateToInt. Null, arrays and objects count as 0.
    if (value.IsInt()) return value.GetInt();
    if (value.IsNumber()) return vg::JsonNumber::truncateToInt(value.GetDouble());
    if (value.IsString()) return TypeConverter::leadingInt(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool()) return value.GetBool() ? 1 : 0;
    return 0;
}
// Any number other than zero is true, so flags written as 0 and 1 read like false and true. Null,
// arrays and objects are false.
bool jsonFlag(const rapidjson::Value& value) {
    if (value.IsBool()) return value.GetBool();
    if (value.IsNumber()) return value.GetDouble() != 0.0;
    if (value.IsString()) return TypeConverter::textAsBool(std::string(value.GetString(), value.GetStringLength()));
    return false;
}
// Numbers and flags pass through jsonInt first, so true becomes "1" and a number becomes the text
// of an int. Null, arrays and objects give an empty text.
std::string jsonText(const rapidjson::Value& value) {
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    if (value.IsNumber() || value.IsBool()) return std::to_string(jsonInt(value));
    return {};
}
// Accepts a null or non-object value and answers null. restoreRow relies on this for rows that
// have no saved entry.
const rapidjson::Value* jsonMember(const rapidjson::Value* object, const char* key) {
    if (!object || !object->IsObject()) return nullptr;
    const auto found = object->FindMember(key);
    return found == object->MemberEnd() ? nullptr : &found->value;
}

using SavedEntries = std::unordered_map<int, const rapidjson::Value*>;

// The entries of a nested table by "id", the first of each id winning.
SavedEntries entriesById(const NestedText& nested, const char* arrayKey) {
    // The map holds pointers into the nested document, so it must not outlive `nested`. Ids are
    // compared as ints, which makes a saved "7" and 7 the same row, and entries without an id are
    // skipped.
    SavedEntries entries;
    const rapidjson::Value* array = nested.array(arrayKey);
    if (!array) return entries;
    for (const auto& entry : array->GetArray()) {
        if (const rapidjson::Value* id = jsonMember(&entry, "id")) entries.emplace(jsonInt(*id), &entry);
    }
    return entries;
}

const rapidjson::Value* entryFor(const SavedEntries& entries, const vg::Dictionary* row) {
    const auto found = entries.find(intOf(row, "id"));
    return found == entries.end() ? nullptr : found->second;
}

// Each saved member present replaces the row's value; absent ones keep it.
void restoreRow(vg::Dictionary* row, const rapidjson::Value* entry, RowFields fields) {
    // With a null entry no member is found and the row stays as it is, so the caller need not test
    // for rows that were not saved.
    for (const RowField& field : fields) {
        if (std::strcmp(field.key, "id") == 0) continue;
        const rapidjson::Value* value = jsonMember(entry, field.key);
        if (!value) continue;
        switch (field.kind) {
            case RowKind::Int: setNumber(row, field.key, jsonInt(*value)); break;
            case RowKind::Flag: setFlag(row, field.key, jsonFlag(*value)); break;
            case RowKind::Text: setText(row, field.key, jsonText(*value)); break;
        }
    }
}

// Restores every row of `table` that the saved table holds by its id;
// `restored` sees each row with its saved entry (null when there is none).
template <typename Restored>
void restoreTable(const vg::Array& table, const NestedText& nested, const char* arrayKey, RowFields fields,
                  Restored restored) {
    // Indexing the saved entries once avoids scanning the array again for each row. The loop runs
    // over the game's own rows, not the saved ones: a saved id that no row has is ignored, and a
    // row newer than the save keeps its start values.
    const SavedEntries entries = entriesById(nested, arrayKey);
    for (const auto& item : table.items()) {
        vg::Dictionary* row = asDict(item.get());
        const rapidjson::Value* saved = entryFor(entries, row);
        restoreRow(row, saved, fields);
        // Called after restoreRow, so the callback sees the row with its saved values already in
        // place.
        restored(row, saved);
    }
}

void restoredAlone(vg::Dictionary*, const rapidjson::Value*) {}

// A nested text as engine dictionaries, for the readers that take those;
// null when it is absent, empty or not a JSON object.
vg::RefPtr<vg::Dictionary> nestedDictionary(const vg::Dictionary* record, const char* key) {
    if (!holds(record, key)) return {};
    const std::string text = textOf(record, key);
    if (text.empty()) return {};
    return vg::RefPtr<vg::Dictionary>(vg::JsonConverter::dictionaryFrom(text));
}

// The zone count a record rebuilds and whether it reaches the record's
// current zone (and at least zone 1). A record without "zoneList" has the
// start list, zones 1 .. current zone.
int savedZoneCount(const vg::Dictionary* record) {
    // "zoneList" holds a count, not a list. Without "currentLevel" the level counts as 1.
    const int level = holds(record, "currentLevel") ? memberInt(record, "currentLevel") : 1;
    return holds(record, "zoneList") ? memberInt(record, "zoneList") : level;
}
bool zonesReachCurrentZone(const vg::Dictionary* record) {
    // At level 120 a count of 119 is refused and 120 is accepted. A record with no "zoneList"
    // passes when its level lies between 1 and kMaxSavedZones; level 0 fails, because its count of
    // 0 does not reach zone 1.
    const int level = holds(record, "currentLevel") ? memberInt(record, "currentLevel") : 1;
    const int zones = savedZoneCount(record);
    return zones >= std::max(level, 1) && zones <= kMaxSavedZones;
}

// The first element of a parsed save's "result" array.
vg::Dictionary* firstResult(const vg::Dictionary* parsed) {
    // The returned pointer is borrowed from `parsed`. Callers wrap it in a RefPtr of their own so
    // that the record lasts after the outer dictionary is gone.
    return parsed ? dictAt(asArray(parsed->objectForKey("result")), 0) : nullptr;
}

// The day in the device's time zone, 1 to 31, or 0 when the time cannot be converted.
int localDayOfMonth() {
    const std::time_t now = static_cast<std::time_t>(std::floor(vg::WallClock::nowSeconds()));
    std::tm local{};
    return ::localtime_r(&now, &local) ? local.tm_mday : 0;
}

}  // namespace

// One value of the saved record: its name, how it is kept and where.
struct Engine::RunField {
    // Big: a big-number text; Int/Long: a decimal text; Real: "%f";
    // Coefficient: "%f", an empty one reading as 1; Step: added to the
    // current step; Diamond: read as the value it holds; Written: built by
    // `write` and read elsewhere.
    enum Kind { Big, Int, Long, Real, Coefficient, Step, Diamond, Written };

    // The type of the member picks the kind, so a table entry needs just a name and a member.
    // Kinds that share a type, such as Int, Step and Diamond, are told apart by the optional third
    // argument.
    RunField(const char* k, clickerNum Engine::*m) : key(k), kind(Big), big(m) {}
    RunField(const char* k, int Engine::*m, Kind how = Int) : key(k), kind(how), whole(m) {}
    RunField(const char* k, long Engine::*m) : key(k), kind(Long), count(m) {}
    RunField(const char* k, double Engine::*m, Kind how = Real) : key(k), kind(how), real(m) {}
    // A plain function pointer, so a lambda given here cannot capture anything; it gets the Engine
    // as its argument.
    RunField(const char* k, std::string (*w)(const Engine&)) : key(k), kind(Written), write(w) {}

    const char* key;
    Kind kind;
    // Just the pointer that belongs to `kind` is set and the rest stay null. Code that switches on
    // `kind` must use the matching one, since going through a null member pointer is undefined.
    clickerNum Engine::*big = nullptr;
    int Engine::*whole = nullptr;
    long Engine::*count = nullptr;
    double Engine::*real = nullptr;
    std::string (*write)(const Engine&) = nullptr;
};

// The saved record's values in the order the local save writes them.
const std::vector<Engine::RunField>& Engine::runFields() {
    // Built once, on the first call, and shared by all Engine objects, because it holds member
    // pointers and not values. Both saving and loading walk this list, so an entry added here with
    // a plain member is written and read back. A Written entry needs its own reader. The order
    // also counts on load: applySavedRecord acts right after "currentLevel" and "totalHeroLevels"
    // have been read.
    static const std::vector<RunField> fields = {
        {"currentDps", &Engine::currentDps},
        {"currentDamage", &Engine::currentDamage},
        {"currentLevel", &Engine::currentLevel},
        {"currentGold", &Engine::currentGold},
        {"totalClick", &Engine::totalClick},
        {"mostClickPerSec", &Engine::mostClickPerSec},
        {"totalMonsterKill", &Engine::totalMonsterKill},
        {"totalBossKill", &Engine::totalBossKill},
        {"treasureChests", &Engine::treasureChests},
        {"totalGold", &Engine::totalGold},
        {"totalHeroLevels", &Engine::totalHeroLevels},
        {"upgradePurchased", &Engine::upgradePurchased},
        {"highestZone", &Engine::highestZone},
        {"criticalClickChance", &Engine::criticalClickChance},
        {"criticalClickMultiplier", &Engine::criticalClickMultiplier},
        {"totalCriticalClicks", &Engine::totalCriticalClicks},
        {"mostTotalCriticalClicksPerSec", &Engine::mostTotalCriticalClicksPerSec},
        {"worldAscensions", &Engine::worldAscensions},
        {"goldSacrificedInWA", &Engine::goldSacrificedInWA},
        {"dpsSacrificedinWA", &Engine::dpsSacrificedinWA},
        {"goldGainedLast60Sec", &Engine::goldGainedLast60Sec},
        {"timePlaySinceFirstClick", &Engine::timePlaySinceFirstClick},
        {"timePlaySinceLastAscension", &Engine::timePlaySinceLastAscension},
        {"heroSouls", &Engine::heroSouls},
        {"achievements", [](const Engine& e) { return e.getSaveAchievData(); }},
        {"ascendCount", &Engine::ascendCount},
        {"heroData", [](const Engine& e) { return e.getSaveHeroData(); }},
        {"zoneList", [](const Engine& e) { return std::to_string(e.zoneList->count()); }},
        {"upgradeData", [](const Engine& e) { return e.getSaveUpgradeData(); }},
        {"skillData", [](const Engine& e) { return e.getSaveSkillData(); }},
        {"ancientData", [](const Engine& e) { return e.getSaveAncientData(); }},
        {"bossData", [](const Engine& e) { return e.getSaveBossData(); }},
        {"cardData", [](const Engine& e) { return e.getSaveMonsterCardData(); }},
        {"treasureGilded", [](const Engine& e) { return e.getSaveTreasureGildedData(); }},
        {"offlinetime", [](const Engine&) { return realText(std::floor(vg::WallClock::nowSeconds())); }},
        {"currentStep", &Engine::currenStep, RunField::Step},
        {"dpsCoefficient", &Engine::dpsCoefficient, RunField::Coefficient},
        {"diamond", &Engine::diamond, RunField::Diamond},
        {"equip", [](const Engine&) { return RelicItemHandle::getInstance()->getRelicJsonString(); }},
        {"userid", [](const Engine& e) { return std::to_string(e.userId); }},
        {"unfinishTrade", [](const Engine& e) { return e.getSaveTradeData(); }},
    };
    return fields;
}

// Gives one text per entry of runFields, in the same order. getSaveDataLocalString and
// getSaveServerValues pair the two by index, so no entry may be skipped here.
std::vector<std::string> Engine::makeSaveTexts() const {
    std::vector<std::string> texts;
    texts.reserve(runFields().size());
    for (const RunField& field : runFields()) {
        switch (field.kind) {
            case RunField::Big: texts.push_back(bigText(this->*field.big)); break;
            case RunField::Int:
            case RunField::Step:
            // Step and Diamond are written like any int; they differ from it only in readRunValue.
            case RunField::Diamond: texts.push_back(std::to_string(this->*field.whole)); break;
            case RunField::Long: texts.push_back(std::to_string(this->*field.count)); break;
            case RunField::Real:
            case RunField::Coefficient: texts.push_back(realText(this->*field.real)); break;
            case RunField::Written: texts.push_back(field.write(*this)); break;
        }
    }
    return texts;
}

void Engine::readRunValue(const RunField& field, const vg::Dictionary* record) {
    // An absent member leaves the Engine's value alone, which is why initVariable has to run
    // before these reads. Coefficient is the exception: it is assigned in either case.
    const bool present = holds(record, field.key);
    switch (field.kind) {
        case RunField::Big:
            if (present) this->*field.big = SpecialCalc::toClickerNum(textOf(record, field.key));
            break;
        case RunField::Int:
            if (present) this->*field.whole = memberInt(record, field.key);
            break;
        case RunField::Long:
            if (present) this->*field.count = TypeConverter::leadingLong(textOf(record, field.key));
            break;
        case RunField::Real:
            if (present) this->*field.real = TypeConverter::leadingDouble(textOf(record, field.key));
            break;
        case RunField::Coefficient: {
            const std::string text = textOf(record, field.key);
            this->*field.real = text.empty() ? 1.0 : TypeConverter::leadingDouble(text);
            break;
        }
        case RunField::Step:
            if (present) setCurrenStep(memberInt(record, field.key));
            break;
        case RunField::Diamond:
            if (present) this->*field.whole = intOf(record, field.key);
            break;
        // These values are nested texts or need more than a plain assignment, so applySavedRecord
        // and the login methods read them.
        case RunField::Written:
            break;
    }
}

// Produces {"result":[{...}]} with each value as a string. firstResult expects exactly this shape,
// which lets the local file and the server's reply share the same reading code.
std::string Engine::getSaveDataLocalString() const {
    const std::vector<std::string> texts = makeSaveTexts();
    // The nested texts gain a backslash before each of their quotes.
    std::size_t length = 64;
    // The 6 covers four quotes, a colon and a comma, and the extra quarter leaves room for the
    // escapes. A heroData text of 4000 bytes counts as 8 + 5000 + 6 = 5014. Guessing too low costs
    // a regrowth, not data.
    for (std::size_t i = 0; i < texts.size(); ++i)
        length += std::strlen(runFields()[i].key) + texts[i].size() * 5 / 4 + 6;
    rapidjson::StringBuffer buffer;
    buffer.Reserve(length);
    SaveWriter writer(buffer);
    writer.StartObject();
    writer.Key("result");
    writer.StartArray();
    writer.StartObject();
    for (std::size_t i = 0; i < texts.size(); ++i) writeText(writer, runFields()[i].key, texts[i]);
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();
    return written(buffer);
}

// The server takes a fixed set of named values in its own order, so the places are looked up by
// name once and reused. Reordering runFields therefore does not disturb what is posted.
IGameServer::SaveValues Engine::getSaveServerValues() const {
    // Where each posted value stands among the record's values.
    static const std::array<std::size_t, IGameServer::kSaveValueCount> kPlaces = [] {
        std::array<std::size_t, IGameServer::kSaveValueCount> places{};
        for (std::size_t i = 0; i < places.size(); ++i) {
            const auto& fields = runFields();
            const auto found = std::find_if(fields.begin(), fields.end(), [i](const RunField& field) {
                return std::strcmp(field.key, IGameServer::kSaveValueNames[i]) == 0;
            });
            places[i] = static_cast<std::size_t>(found - fields.begin());
        }
        return places;
    }();
    std::vector<std::string> texts = makeSaveTexts();
    IGameServer::SaveValues values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A name that runFields does not have was given the index one past the end, so its value
        // stays empty. The text is moved out, not copied, so each posted name may occur only once.
        if (kPlaces[i] < texts.size()) values[i] = std::move(texts[kPlaces[i]]);
    }
    return values;
}

// The tasks travel inside the heroes' object as a JSON text under "taskKey". applySavedRecord
// takes them out again after the heroes are restored.
std::string Engine::getSaveHeroData() const {
    return savedTable("heroesKey", *heroTable, kHeroFields, everyRow, [](SaveWriter& writer) {
        writeText(writer, "taskKey", taskLogic::getInstance()->getTaskJsonString());
    });
}

std::string Engine::getSaveAchievData() const {
    return savedTable("achievementKey", *achievementTable, kAchievementFields, everyRow);
}

std::string Engine::getSaveUpgradeData() const { return savedTable("upgradeKey", *upgradeTable, kUpgradeFields, everyRow); }

std::string Engine::getSaveSkillData() const { return savedTable("skillKey", *skillTable, kSkillFields, everyRow); }

// Only ancients on view are written, and that alone records the fact: on load each saved entry
// gets showView set again. The offered ones follow as a comma-separated id list such as "3,7,12",
// together with the respec count.
std::string Engine::getSaveAncientData() const {
    return savedTable("ancientKey", *ancientTable, kAncientFields,
                      [](const vg::Dictionary* ancient) { return flagOf(ancient, "showView"); },
                      [this](SaveWriter& writer) {
                          std::string offered;
                          for (const auto& item : ancientCells->items()) {
                              if (!offered.empty()) offered += ',';
                              offered += std::to_string(intOf(asDict(item.get()), "id"));
                          }
                          writeText(writer, "ancientCell", offered);
                          writeInt(writer, "respacCount", respacCount);
                      });
}

std::string Engine::getSaveBossData() const { return savedTable("bossKey", *primalBossList, kBossFields, everyRow); }

// Cards with a count of zero are left out, which keeps the table short. Their rows keep the start
// value on load.
std::string Engine::getSaveMonsterCardData() const {
    return savedTable("cardKey", *monsterCardTable, kCardFields,
                      [](const vg::Dictionary* card) { return intOf(card, "cardNumber") > 0; });
}

std::string Engine::getSaveTreasureGildedData() const {
    // This one has always been cJSON's formatted print.
    auto gilds = vg::makeRef<vg::Dictionary>();
    // applySavedRecord reads these two names when the text has no "gildedKey" array, so they must
    // stay the same on both sides.
    gilds->setObject(vg::JsonNumber::createWithInt(gildedMaxLevel), "gildedMaxLevel");
    gilds->setObject(vg::JsonNumber::createWithInt(treasureGildedCount), "gildedLevelCount");
    return vg::JsonConverter::formattedJsonFrom(gilds.get());
}

// Trades still without an answer are saved with the game. getJsonStringFromLocalData brings them
// back after the record has been applied.
std::string Engine::getSaveTradeData() const { return TradeOrder::listToSaveText(trades.pending()); }

std::string Engine::encodeLocalData(const std::string& text) { return vg::Base64::encode(text); }

// The value is computed over the encoded text, not the plain JSON, so signedLocalRecord can
// compare it before decoding. resultSigned uses the same function for server replies. A change to
// the salt or to the signature makes files already on the device fail their check.
std::string Engine::localCheckValue(const std::string& encoded) {
    return RequestSignature::of(encoded, ConfigData::getInstance()->getSignSalt());
}

// Keeps the accounts on one device apart: user 42 has the keys "42" for the main file and
// "backup42" for the backup.
std::string Engine::checkValueKey(const std::string& prefix) const { return prefix + std::to_string(userId); }

// Reports each stage of a local save by name to the probe, if one is set. The names mark the
// points between which a crash leaves a different mix of files and check values.
void Engine::saveStep(const char* step) const {
    if (saveStepProbe) saveStepProbe(step);
}

// ---- Local save ------------------------------------------------------------

bool Engine::saveDataToLocal() {
    const std::string text = getSaveDataLocalString();
    // Once savingBlocked is set, neither file is touched again, so the last saves written before
    // the error remain on the device.
    if (savingBlocked) return false;
    // The backup is the same save; nothing changes the state in between,
    // so the text is built once.
    const std::string encoded = encodeLocalData(text);
    const std::string check = localCheckValue(encoded);
    // Each file is written once: the main file, then both check values in
    // one settings write, then the backup. Whatever step a crash stops, one
    // file matches its stored check value: the old backup before the
    // settings are in place, the new main file after. Their folder is
    // flushed once, at the end.
    vg::FileUtils::FolderSyncGroup group;
    if (!FileOperation::saveFile(encoded, userId)) {
        vg::Log::print("Engine: the main save was not written; the previous one is kept");
        // The old main file and its check value still match, since neither was changed. The new
        // state is at least tried as the backup, but the result stays false because the main save
        // is out of date.
        writeLocalFile(true, encoded, check);
        return false;
    }
    saveStep("mainWritten");
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    const std::string backupKey = checkValueKey("backup");
    // Remembered so that the change can be undone if the settings cannot be stored.
    const std::string oldBackupCheck = settings.getStringForKey(backupKey, "");
    settings.setStringForKey(checkValueKey(""), check);
    // Both files will hold the same encoded text, so they share one check value.
    settings.setStringForKey(backupKey, check);
    saveStep("checksSet");
    if (!settings.flush()) {
        // The old backup stays the one that matches: it is not replaced.
        vg::Log::print("Engine: the save's check values were not stored; the backup is kept");
        // Without this, a later flush would store the new check value beside a backup that was
        // never rewritten, and the backup would be refused on load. The main key keeps the new
        // value, which fits the main file just written.
        settings.setStringForKey(backupKey, oldBackupCheck);
        return false;
    }
    saveStep("checksStored");
    noteSaveTime("local:");
    if (!FileOperation::saveFileBackUp(encoded, userId)) {
        vg::Log::print("Engine: the backup save was not written");
        return false;
    }
    saveStep("backupWritten");
    // The files are already in place; this result tells whether their folder was flushed as well.
    return group.flush();
}

// Writes the backup alone and leaves the main file and its check value as they are.
// getSavedStateFromServer uses it when a server save ends with -1.
bool Engine::saveDataToLocalBackUp() {
    const std::string text = getSaveDataLocalString();
    if (savingBlocked) return false;
    const std::string encoded = encodeLocalData(text);
    return writeLocalFile(true, encoded, localCheckValue(encoded));
}

// The file first, its check value after it: whatever step a crash stops,
// the other file still matches its own check value.
bool Engine::writeLocalFile(bool backup, const std::string& encoded, const std::string& check) {
    const bool written =
        backup ? FileOperation::saveFileBackUp(encoded, userId) : FileOperation::saveFile(encoded, userId);
    if (!written) {
        vg::Log::print("Engine: the %s save was not written; the previous one is kept", backup ? "backup" : "main");
        return false;
    }
    saveStep(backup ? "backupWritten" : "mainWritten");
    // Reached only after the file has been written. After a failed write the old file and its old
    // check value still belong together, so the settings must not change.
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setStringForKey(checkValueKey(backup ? "backup" : ""), check);
    saveStep(backup ? "backupChecked" : "mainChecked");
    const bool stored = settings.flush();
    if (!stored) vg::Log::print("Engine: the %s save's check value was not stored", backup ? "backup" : "main");
    saveStep(backup ? "backupStored" : "mainStored");
    if (!backup) noteSaveTime("local:");
    return stored;
}

void Engine::noteSaveTime(const char* kind) const {
    if (ConfigData::getInstance()->isRecordSaveTime()) FileOperation::recordSaveTime(kind, userId);
}

// ---- Cadence and immediate saves ---------------------------------------------

void Engine::setGoldGaindPerSec(clickerNum gold) {
    // Keeps a sliding window of the last 60 values; the oldest one goes before the new one is
    // added.
    if (goldGainedHistory.size() >= 60) goldGainedHistory.pop_front();
    goldGainedHistory.push_back(gold);

    // The counter is tested before it is raised, and a save leaves it at 1. With savelocalTime at
    // 30, the call that sees 30 saves, and the next save comes exactly 30 calls later.
    if (localSaveCounter >= savelocalTime) {
        saveDataToLocal();
        localSaveCounter = 0;
    }
    ++localSaveCounter;

    if (serverSaveCounter >= saveTime) {
        // saveAllowed is cleared when a save is handed over and set again by
        // getSavedStateFromServer. If no reply has come by the next turn, that turn is skipped,
        // and since the counter restarts anyway the next try comes a full period later.
        if (saveAllowed) {
            saveDataToServer(false);
            saveAllowed = false;
        }
        serverSaveCounter = 0;
    }
    ++serverSaveCounter;

    // A shareDay of 0 means there is no day to compare with. Otherwise a change of the local day
    // of the month makes the reward available again, which also works when the game stays open
    // past midnight.
    if (!shareRewardAvailable && shareDay != 0) {
        const int today = localDayOfMonth();
        if (today != shareDay) {
            shareRewardAvailable = true;
            shareDay = today;
            if (gamePlay) gamePlay->UpdateTodayShareTag();
        }
    }
}

void Engine::saveData() {
    // The server save depends on saveAllowed, as in the periodic one, but the local save below is
    // made in either case.
    if (saveAllowed) {
        saveDataToServer(false);
        saveAllowed = false;
    }
    saveDataToLocal();
    recordComboCount();
}

void Engine::saveLastData(vg::Ref*) {
    // Here the combo count is recorded before the two saves, whereas saveData records it after
    // them.
    recordComboCount();
    if (saveAllowed) {
        saveDataToServer(false);
        saveAllowed = false;
    }
    saveDataToLocal();
}

// ---- Server save ---------------------------------------------------------------

void Engine::saveDataToServer(bool shop) {
    if (savingBlocked) return;
    // One server save is under way at a time. Requests made meanwhile merge into one follow-up,
    // and its shop mark is set if any of them had it: calls with false, true and false lead to a
    // single save with true. That save carries the state at the time it is sent, not at the time
    // it was asked for.
    if (serverSaveInFlight) {
        serverSaveQueued = true;
        queuedShopMark = queuedShopMark || shop;
        return;
    }
    sendServerSave(shop);
}

void Engine::sendServerSave(bool shop) {
    if (savingBlocked) return;
    vg::UserDefault::getInstance().flush();
    // Without a server the in-flight flag stays down. Raising it would hold back all later saves,
    // because no reply would come to lower it.
    if (server) {
        serverSaveInFlight = true;
        // Trades collected so far are covered by the state sent now, so they wait for this save's
        // reply. Those added afterwards land in tradesBeforeSave and wait for the next one. The
        // list is appended to, so trades already waiting are kept.
        tradesAfterSave.insert(tradesAfterSave.end(), tradesBeforeSave.begin(), tradesBeforeSave.end());
        tradesBeforeSave.clear();
        server->saveDataToServer(getSaveServerValues(), RelicItemHandle::getInstance()->getRelicJsonString(), shop);
    }
    noteSaveTime("server:");
}

void Engine::getSavedStateFromServer(int state) {
    // Both flags are reset before the outcome is looked at, whatever the state. Otherwise one
    // failed save would stop the later ones.
    saveAllowed = true;
    serverSaveInFlight = false;
    switch (state) {
        case 0:
            failedSaves = 0;
            break;
        case 1:
            // The first three failures are tolerated and the fourth blocks saving. Only state 0
            // resets the count, so a -1 in between does not start it again.
            if (++failedSaves > 3) {
                savingBlocked = true;
                showEndError("Engine_cpp_78");
            }
            break;
        case 2:
            savingBlocked = true;
            showEndError("Engine_cpp_79");
            break;
        case 3:
            savingBlocked = true;
            showEndError("Engine_cpp_80");
            break;
        case -1:
            // The server did not take the state, so it is at least kept on the device, in the
            // backup file.
            saveDataToLocalBackUp();
            break;
        default:
            break;
    }
    // Whatever the save's fate, the trades that waited for it go: the
    // server judges them by the save it holds.
    std::vector<TradeOrder> waited;
    // The list is emptied before anything is sent, so the loop runs over a local copy that stays
    // intact even if sendTrade changes the member.
    waited.swap(tradesAfterSave);
    // When saving is blocked no further save will be sent, so trades waiting for the next one
    // would wait forever. They go out now with the others.
    if (savingBlocked) {
        waited.insert(waited.end(), tradesBeforeSave.begin(), tradesBeforeSave.end());
        tradesBeforeSave.clear();
    }
    for (const TradeOrder& trade : waited) sendTrade(trade);
    if (serverSaveQueued && !savingBlocked) {
        const bool shop = queuedShopMark;
        // The flags are cleared before sending, so a request that arrives during the new save is
        // queued afresh and not wiped out.
        serverSaveQueued = false;
        queuedShopMark = false;
        sendServerSave(shop);
    }
}

void Engine::SaveEndError(const std::string& key, const std::string& value, bool stop) {
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setStringForKey(key, value);
    // The login page reads it after the game has ended.
    settings.flush();
    // Never cleared within a run.
    if (!stop) return;
    // A queued save is dropped too, because it would send the very state that has just been
    // refused. With stop false the method only records the value, and the game runs on.
    savingBlocked = true;
    serverSaveQueued = false;
    showEndError("GamePlayScene_cpp_18");
}

void Engine::showEndError(const std::string& textKey) {
    if (gamePlay) gamePlay->EndErrorExitGameTip(textKey);
}

// The login code passes 0 once a game is ready and 1 when none could be loaded.
void Engine::downloaded(int state) {
    if (gamePlay) gamePlay->DownloadedAllServerInfos(state);
}

// Types without a case give an empty text, which is different from the "U.N." of kOtherCountry.
std::string Engine::setCountryType(int type) {
    switch (type) {
        case 0: return "USA";
        case 1: return "CHN";
        case 2: return "FRA";
        case 3: return "ITA";
        case 4: return "GER";
        case 7: return "RUS";
        case 8: return "KOR";
        case 9: return "JPN";
        case 11: return "POR";
        case CurrentLanguage::kOtherCountry: return "U.N.";
        default: return "";
    }
}

// ---- Load at login -------------------------------------------------------------

void Engine::getCheckData(const std::string& body, const std::string& status, int code, const std::string& check) {
    // The status and the code must agree: "NoData" and "Success" count only with code 0, and
    // "Error" only with code 1. Other pairs are ignored.
    if (status == "NoData" && code == 0) {
        loadNewAccount(body, check);
    } else if (status == "Success" && code == 0) {
        loadExistingAccount(body, check);
    } else if (status == "Error" && code == 1) {
        downloaded(1);
    }
}

// Adds a check of the content to the check of the signature: a correctly signed record whose zones
// do not reach its current zone is treated as absent, so that readLocalCopy moves on to the
// backup.
vg::RefPtr<vg::Dictionary> Engine::readLocalRecord(bool backup) const {
    vg::RefPtr<vg::Dictionary> record = signedLocalRecord(backup);
    if (!record || !zonesReachCurrentZone(record.get())) return {};
    return record;
}

vg::RefPtr<vg::Dictionary> Engine::signedLocalRecord(bool backup) const {
    const std::string stored =
        vg::UserDefault::getInstance().getStringForKey(checkValueKey(backup ? "backup" : ""), "");
    // No stored check value means the file is not even read. A file that does not match is given
    // up before it is decoded or parsed.
    if (stored.empty()) return {};
    const std::string content = backup ? FileOperation::readFileBackUp(userId) : FileOperation::readFile(userId);
    if (content.empty() || localCheckValue(content) != stored) return {};
    if (!backup) vg::Log::write("getCheckData:checkMd5:true");
    std::string text;
    if (!vg::Base64::decode(content, text)) return {};
    vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(text));
    return vg::RefPtr<vg::Dictionary>(firstResult(parsed.get()));
}

vg::RefPtr<vg::Dictionary> Engine::readLocalCopy() const {
    // The main copy wins whenever it can be read. The backup is a fallback, and the two are not
    // compared for age.
    if (vg::RefPtr<vg::Dictionary> record = readLocalRecord(false)) return record;
    return readLocalRecord(true);
}

void Engine::loadNewAccount(const std::string& body, const std::string& check) {
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    const std::string idText = textOf(reply.get(), "result");
    // Has to be set before readLocalCopy is called, since the file and its check value are both
    // looked up by userId. For a new account the reply's "result" is the id itself, not an array
    // of records.
    userId = TypeConverter::leadingInt(idText);
    ConfigData::getInstance()->userId = idText;
    rewardDiamond = intOf(reply.get(), "rewardDiamond");
    // The check value covers the decimal text of the parsed id, not the body of the reply as
    // resultSigned does.
    if (!check.empty() && check != localCheckValue(std::to_string(userId))) {
        SaveEndError("endError", "checkDataError", true);
        return;
    }
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    countryName = setCountryType(CurrentLanguage::getInstance()->getCountryType());
    nickName = settings.getStringForKey("SuccessLoginUsername", "");
    loginStatus = settings.getStringForKey("loginstatus", "");

    // The server has no game yet but this device has one of this account
    // (its first server save never arrived): that game goes on.
    vg::RefPtr<vg::Dictionary> local = readLocalCopy();
    if (local && textOf(local.get(), "userid") == std::to_string(userId)) {
        if (!initArrays()) return;
        // LONG_MAX means no bound from the server: it has no record to measure the time away, so
        // the device's own count is used in full.
        getJsonStringFromLocalData(local.get(), LONG_MAX);
        saveDataToServer(false);
        return;
    }

    newAccount = true;
    if (!init()) return;
    // There is no server record to pass, hence the null. `local` may be null as well when the
    // device has no readable copy.
    resumeSavedTrades(nullptr, local);
    downloaded(0);
    saveDataToServer(false);
    makeAncientViewData();
    ReUpdateAncientCellData();
}

void Engine::loadExistingAccount(const std::string& body, const std::string& check) {
    // A copy nobody signed is not applied; the scene offers to load again.
    if (check.empty()) {
        vg::Log::write("Engine: the saved game came without its check value");
        downloaded(1);
        return;
    }
    if (!resultSigned(body, check)) {
        SaveEndError("endError", "checkDataError", true);
        return;
    }
    vg::RefPtr<vg::Dictionary> reply(vg::JsonConverter::dictionaryFrom(body));
    // Inside this method `server` is the downloaded record and hides the member of the same name.
    vg::RefPtr<vg::Dictionary> server(firstResult(reply.get()));
    if (!server) {
        vg::Log::write("Engine: the saved game holds no record");
        downloaded(1);
        return;
    }
    if (!initArrays()) return;
    const vg::Dictionary* s = server.get();

    const std::string idText = textOf(s, "userid");
    // Set before readLocalCopy is called below, because the local files are found by this id.
    userId = TypeConverter::leadingInt(idText);
    ConfigData::getInstance()->userId = idText;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    loginStatus = settings.getStringForKey("loginstatus", "");
    rewardDiamond = intOf(reply.get(), "rewardDiamond");
    // No balance in the record means no override, never zero diamonds.
    const int serverDiamond = holds(s, "diamond") ? intOf(s, "diamond") : -1;
    shareRewardAvailable = intOf(s, "todayshare") == 0;

    auto* country = exactly<vg::String>(valueOf(s, "country"));
    auto* nick = exactly<vg::String>(valueOf(s, "nickName"));
    // Both values have to be present as strings. With just one of them the country comes from the
    // device's language settings and the name from the last login. Three placeholder names for the
    // country all turn into "U.N.", the text setCountryType gives for kOtherCountry.
    if (country && nick) {
        const std::string& name = country->getString();
        countryName = name == "HERO" || name == "U N" || name == "???" ? "U.N." : name;
        nickName = nick->getString();
        nickNameKnown = true;
    } else {
        countryName = setCountryType(CurrentLanguage::getInstance()->getCountryType());
        nickName = settings.getStringForKey("SuccessLoginUsername", "");
    }
    if (auto* items = exactly<vg::String>(valueOf(s, "getItems"))) boughtItems = items->getString();
    boxHeroOwned = CheckBoxHeroOwned();
    atlasHeroOwned = CheckIsItemId(",53,");

    // An unusable server record does not end the login yet; a matching local copy can still take
    // its place.
    const bool serverUsable = zonesReachCurrentZone(s);
    vg::RefPtr<vg::Dictionary> local = readLocalCopy();
    // The local copy must belong to this user and have earned at least as much total gold as the
    // server's. A tie goes to the local one. If the server's record is unusable the gold is not
    // compared at all.
    const bool localWins = local && textOf(local.get(), "userid") == std::to_string(userId) &&
                           (!serverUsable || SpecialCalc::compareTwoNum(bigOf(s, "totalGold"),
                                                                        bigOf(local.get(), "totalGold")) <= 0);
    if (localWins) {
        getJsonStringFromLocalData(local.get(), clampToLong(numberOf(s, "offlinetime")));
        // The diamonds follow the server even when the rest comes from the device. The -1 set
        // above leaves the local balance in place when the record names none.
        if (serverDiamond >= 0) diamond = serverDiamond;
    } else if (serverUsable) {
        getJsonStringFromServer(server.get());
        // The server's record has been applied here, so trades still open in the local copy would
        // be forgotten if they were not picked up separately.
        resumeSavedTrades(s, local);
    } else {
        SaveEndError("endError", "checkDataError", true);
        return;
    }
    reportLogin();
    // Sends the chosen state back at once, so that the server also holds the local copy if that
    // one won.
    saveDataToServer(false);
}

void Engine::reportLogin() {
    const std::string id = std::to_string(userId);
    DataAnalyzeSupport* analytics = Singleton<DataAnalyzeSupport>::instance();
    analytics->onLoginOK(id.c_str(), id.c_str(), "", "", "", 1);
    analytics->SendCrashInfo(id.c_str(), ConfigData::getInstance()->getServerUrl().c_str());
}

// ---- Save readers ----------------------------------------------------------------

void Engine::getJsonStringFromServer(vg::Dictionary* record) { applySavedRecord(record, true, 0); }

// serverOfflineSeconds is an upper bound for the time away, not the time itself; the device's
// clock supplies that.
void Engine::getJsonStringFromLocalData(vg::Dictionary* record, long serverOfflineSeconds) {
    applySavedRecord(record, false, serverOfflineSeconds);
    // Trades that had no answer when this was saved go out again, with
    // their numbers: the server settles a number only once.
    if (holds(record, "unfinishTrade")) {
        restorePendingTrades(TradeOrder::listFromSaveText(textOf(record, "unfinishTrade")));
    }
}

void Engine::applySavedRecord(vg::Dictionary* record, bool fromServer, long serverOfflineSeconds) {
    // Held for the whole load: the scene or a handler may let go of it.
    const vg::RefPtr<vg::Dictionary> held(record);
    const vg::Dictionary* r = record;

    // Start values come first, because whatever the record lacks is left untouched below. The zone
    // and boss lists are emptied since they are filled by appending; the other tables keep their
    // rows and have the saved values laid over them.
    initVariable();
    zoneList->removeAllObjects();
    primalBossList->removeAllObjects();

    // One pool for the eight nested texts, starting on the stack: most
    // records fit, and the rest take one heap chunk rather than one each.
    alignas(std::max_align_t) char poolStart[16 * 1024];
    NestedText::Pool pool(poolStart, sizeof(poolStart));
    // These texts are declared after the pool and its stack buffer, so they are destroyed before
    // them. Their values are used until the end of the load, the ancients' last of all.
    const NestedText heroData(r, "heroData", pool);
    const NestedText achievementData(r, "achievements", pool);
    const NestedText upgradeData(r, "upgradeData", pool);
    const NestedText skillData(r, "skillData", pool);
    const NestedText ancientData(r, "ancientData", pool);
    const NestedText bossData(r, "bossData", pool);
    const NestedText cardData(r, "cardData", pool);
    const NestedText gildData(r, "treasureGilded", pool);

    // Heroes, upgrades, achievements and skills.
    restoreTable(*heroTable, heroData, "heroesKey", kHeroFields, restoredAlone);
    restoreTable(*upgradeTable, upgradeData, "upgradeKey", kUpgradeFields, restoredAlone);
    restoreTable(*achievementTable, achievementData, "achievementKey", kAchievementFields, restoredAlone);
    restoreTable(*skillTable, skillData, "skillKey", kSkillFields, restoredAlone);

    // Ancients: every owned one moves the next summon number on.
    restoreTable(*ancientTable, ancientData, "ancientKey", kAncientFields,
                 [this](vg::Dictionary* ancient, const rapidjson::Value* saved) {
                     if (!saved) return;
                     // Runs after the row is restored, so "owned" and "level" are the saved ones.
                     // next100Cost is not part of the save and has to be worked out again from
                     // that level.
                     if (flagOf(ancient, "owned")) {
                         ++summonNumber;
                         setNumber(ancient, "next100Cost",
                                   calculateAncientLevelCost(intOf(ancient, "id"), intOf(ancient, "maxLevel"),
                                                             intOf(ancient, "level"), 100));
                     }
                     setFlag(ancient, "showView", true);
                 });
    if (CheckIsItemId(",11,") || CheckIsItemId(",14,")) {
        for (int id : {29, 30, 31}) addAncientViewData(id);
    }

    if (const rapidjson::Value* bosses = bossData.array("bossKey")) {
        for (const auto& saved : bosses->GetArray()) {
            // Entries that are not objects are skipped. A missing zone becomes 0 and a missing
            // state false, so each record built here has both members.
            if (!saved.IsObject()) continue;
            const rapidjson::Value* zone = jsonMember(&saved, "zoneLevelHeroSoul");
            const rapidjson::Value* claimed = jsonMember(&saved, "zoneLevelHeroSoulState");
            auto boss = vg::makeRef<vg::Dictionary>();
            setValue(boss.get(), "zoneLevelHeroSoul", vg::makeRef<vg::Integer>(zone ? jsonInt(*zone) : 0));
            setFlag(boss.get(), "zoneLevelHeroSoulState", claimed && jsonFlag(*claimed));
            primalBossList->addObject(boss.get());
        }
    }

    restoreTable(*monsterCardTable, cardData, "cardKey", kCardFields, restoredAlone);

    // Read ahead of the other run values because the last branch below falls back on it for
    // gildedMaxLevel.
    if (holds(r, "highestZone")) highestZone = memberInt(r, "highestZone");
    // A save can hold the gilds in two forms. This one lists them one by one: each without a set
    // usedState is still to be spent, and the bound follows from their number, so 3 entries give
    // 10 * 3 + 90 = 120. The other form stores both numbers directly, as getSaveTreasureGildedData
    // writes them.
    if (const rapidjson::Value* older = gildData.array("gildedKey")) {
        for (const auto& gild : older->GetArray()) {
            const rapidjson::Value* used = jsonMember(&gild, "usedState");
            if (!(used && jsonFlag(*used))) ++treasureGildedCount;
        }
        gildedMaxLevel = clampToInt(10L * static_cast<long>(older->Size()) + 90);
    } else if (gildData) {
        if (const rapidjson::Value* count = gildData.member("gildedLevelCount")) treasureGildedCount = jsonInt(*count);
        if (const rapidjson::Value* bound = gildData.member("gildedMaxLevel")) gildedMaxLevel = jsonInt(*bound);
    } else {
        gildedMaxLevel = highestZone;
    }

    // The run values; a missing one keeps its start value.
    for (const RunField& field : runFields()) {
        readRunValue(field, r);
        if (std::strcmp(field.key, "currentLevel") == 0) ShowBoxHero(false);
        // Not stored itself but derived: one for each full 2000 levels, so 7999 gives 3. A
        // negative total counts as 0, and the cap of 5000 is reached at ten million levels.
        if (std::strcmp(field.key, "totalHeroLevels") == 0) {
            heroLevelSoulsGranted = std::min(std::max(totalHeroLevels, 0) / 2000, 5000);
        }
    }

    // Seconds away: the server's count, or the local one bounded by it.
    if (fromServer) {
        offlineTime = clampToLong(numberOf(r, "offlinetime"));
    } else if (holds(r, "offlinetime")) {
        const long savedAt = clampToLong(TypeConverter::leadingDouble(textOf(r, "offlinetime")));
        const long now = clampToLong(std::floor(vg::WallClock::nowSeconds()));
        // Saved at 1000 and loaded at 4600 gives 3600 seconds; with a server count of 1800 the
        // result is 1800. A clock set back before the save gives 0, and one set forward gains
        // nothing beyond the server's count.
        const long away = savedAt > 0 && now > savedAt ? now - savedAt : 0;
        offlineTime = std::max(0L, std::min(away, serverOfflineSeconds));
    }

    // The save stores just the number of zones, so their records are made again from zoneTable.
    // This has to follow the run values, because currentLevel stands in when there is no
    // "zoneList". The cap applies here as well, and a negative count is raised to 0 before it
    // becomes an unsigned size.
    const int zones = std::min(holds(r, "zoneList") ? memberInt(r, "zoneList") : currentLevel, kMaxSavedZones);
    zoneList->reserve(static_cast<std::size_t>(std::max(zones, 0)));
    ZoneRecordMaker zoneRecords(zoneTable.get());
    for (int zone = 1; zone <= zones; ++zone) zoneList->addObject(zoneRecords.make(zone).get());
    setAchievementDescriptions();
    makeTreasureChest();
    make10xMonster();
    recalculate();
    changeHeroState();
    // Needs offlineTime, so it comes after the time away is settled.
    changeSkillState(offlineTime);

    if (const vg::RefPtr<vg::Dictionary> equip = nestedDictionary(r, "equip")) {
        RelicItemHandle::getInstance()->setRelicItemByJsonString(equip.get());
    }
    // The name "taskKey" occurs twice: as a text in the heroes' object, and inside that text as
    // the array that setTaskDataByJsonString takes.
    const rapidjson::Value* taskText = heroData.member("taskKey");
    if (taskText && taskText->IsString()) {
        vg::RefPtr<vg::Dictionary> tasks(vg::JsonConverter::dictionaryFrom(jsonText(*taskText)));
        if (vg::Array* taskKey = tasks ? asArray(tasks->objectForKey("taskKey")) : nullptr) {
            taskLogic::getInstance()->setTaskDataByJsonString(taskKey);
        }
    }

    downloaded(0);

    makeAncientViewData();
    if (const rapidjson::Value* respecs = ancientData.member("respacCount")) respacCount = jsonInt(*respecs);
    // An "ancientCell" that is present decides the offer, even if its text is empty.
    // ReUpdateAncientCellData is only for saves that do not have the member.
    if (const rapidjson::Value* offered = ancientData.member("ancientCell")) {
        makeAncientCellDataByStr(jsonText(*offered));
    } else {
        ReUpdateAncientCellData();
    }

    // Comes last, when levels, relics and the time away are all in place. The combo count then
    // gets the same time, narrowed to an int by clampToInt.
    calculateOfflineGold();
    setComboClickCount(clampToInt(offlineTime));
}
