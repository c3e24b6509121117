/*
 * Keeps one list, taskList, with two kinds of record: mercenaries, recognised by a nameId, and the
 * task offer, recognised by msgData with comma-joined task ids. populateData supplies the tables
 * that hiring and offers draw from, so it comes before both. getTaskJsonString writes the list and
 * the deletion count as JSON text, and setTaskDataByJsonString puts them back from the parsed
 * array, taking the time away off running tasks. A restore appends without clearing, so setOwner,
 * which empties the list, belongs before it and not after.
 */
#include "model/taskLogic.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "model/Engine.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/system/Random.h"
#include "platform/base/RapidJson.h"
#include "platform/base/String.h"

using namespace recordAccess;

namespace {

constexpr int kOfferSize = 4;
// Redraws allowed per offer slot before the first unused id is taken; a
// real generator never gets near it, a stuck source cannot hang the game.
constexpr int kMaxDrawsPerSlot = 100;

vg::Dictionary* tableIn(vg::Dictionary* section, const char* key) {
    // A missing key and an entry of another kind both end as null, since dynamic_cast passes null
    // through.
    return section ? dynamic_cast<vg::Dictionary*>(section->objectForKey(key)) : nullptr;
}

// An empty table stands in for a missing one, so the members are never null and the other methods
// can use them unchecked.
vg::RefPtr<vg::Dictionary> tableOrEmpty(vg::Dictionary* table) {
    return table ? vg::RefPtr<vg::Dictionary>(table) : vg::makeRef<vg::Dictionary>();
}

// A rarity's weight; malformed or negative chances weigh nothing.
int chanceOf(const vg::Dictionary* rarities, int id) {
    const auto* rarity = dynamic_cast<const vg::Dictionary*>(rarities->objectForKey(std::to_string(id)));
    return rarity ? std::max(0, intOf(rarity, "chance")) : 0;
}

// Empty pieces are dropped: "3,,7," gives "3" and "7". After a trailing comma start equals the
// text's size, which the loop still accepts; it finds nothing to add and breaks.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        if (end > start) ids.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeMember(JsonWriter& writer, const char* key, const std::string& text) {
    writer.Key(key);
    // The length is passed along so that the text is not cut at an embedded zero byte.
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

taskLogic* taskLogic::getInstance() {
    static taskLogic instance;
    return &instance;
}

// The containers exist from the start, so calls made before populateData find empty tables: a hire
// gets rarity "1" and no offer is made.
taskLogic::taskLogic()
    : names(vg::makeRef<vg::Dictionary>()),
      effects(vg::makeRef<vg::Dictionary>()),
      rarities(vg::makeRef<vg::Dictionary>()),
      taskMsg(vg::makeRef<vg::Dictionary>()),
      taskList(vg::makeRef<vg::Array>()) {}

void taskLogic::populateData(vg::Dictionary* taskSystemSection) {
    names = tableOrEmpty(tableIn(taskSystemSection, "names"));
    effects = tableOrEmpty(tableIn(taskSystemSection, "effect"));
    rarities = tableOrEmpty(tableIn(taskSystemSection, "rarities"));
    taskMsg = tableOrEmpty(tableIn(taskSystemSection, "taskMsg"));

    // Summed over the same ids "1".."n" that the hiring walk visits, so every
    // roll finds its rarity.
    long long sum = 0;
    // The ids must run without a gap: with keys "1", "2" and "4" the count is 3 and "4" is never
    // looked up.
    const int count = static_cast<int>(rarities->count());
    for (int id = 1; id <= count; ++id) sum += chanceOf(rarities.get(), id);
    // Added up in 64 bits and then capped, because many large chances could overflow an int.
    rarityChanceSum = static_cast<int>(std::min<long long>(sum, INT_MAX));
}

void taskLogic::setOwner(Engine* newOwner) {
    // The owner may be null; secondsAway then counts no time as passed.
    owner = newOwner;
    taskList->removeAllObjects();
    deleteNum = 0;
}

int taskLogic::getMercenaryCount() const {
    int count = 0;
    for (const auto& item : taskList->items()) {
        const auto* record = dynamic_cast<const vg::Dictionary*>(item.get());
        if (record && holds(record, "nameId")) ++count;
    }
    return count;
}

// Walks the running sum of the weights until it reaches the roll, which starts at 1. With weights
// 60, 30 and 10 the sums are 60, 90 and 100: roll 60 gives "1", 61 gives "2" and 91 gives "3". A
// zero weight leaves the sum unchanged and so is never picked.
std::string taskLogic::rarityForRoll(int roll) const {
    int running = 0;
    const int count = static_cast<int>(rarities->count());
    for (int id = 1; id <= count; ++id) {
        running += chanceOf(rarities.get(), id);
        if (running >= roll) return std::to_string(id);
    }
    return "1";
}

vg::Dictionary* taskLogic::addOneMercenary() {
    auto record = vg::makeRef<vg::Dictionary>();
    // Adding 1 makes the ids start at 1. The ranges for names and effects are fixed here and do
    // not follow the size of the loaded tables.
    setText(record.get(), "nameId", std::to_string(vg::Random::below(10) + 1));
    setText(record.get(), "effectId", std::to_string(vg::Random::below(5) + 1));
    std::string rarity = "1";
    // Without any weight there is nothing to roll for, and the default rarity "1" stands.
    if (rarityChanceSum > 0) {
        const int roll = static_cast<int>(vg::Random::below(static_cast<std::uint32_t>(rarityChanceSum))) + 1;
        rarity = rarityForRoll(roll);
    }
    setText(record.get(), "raritiesId", rarity);
    taskList->addObject(record.get());
    // The local reference ends with this return, so the pointer relies on taskList for its
    // lifetime.
    return record.get();
}

void taskLogic::deleteOneMercenary(vg::Ref* record) {
    if (!record) return;
    const auto& items = taskList->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Matches the very object, not equal contents, so the caller must pass a pointer taken
        // from the list. The count rises only when something was removed.
        if (items[i].get() == record) {
            taskList->removeObjectAtIndex(i);
            ++deleteNum;
            return;
        }
    }
}

void taskLogic::removeOffers() {
    // Runs from the back so that a removal does not shift records still to be visited. The test
    // comes before the decrement, so an empty list ends at once although the index is unsigned.
    for (std::size_t i = taskList->count(); i-- > 0;) {
        const auto* record = dynamic_cast<const vg::Dictionary*>(taskList->objectAtIndex(i));
        if (record && holds(record, "msgData")) taskList->removeObjectAtIndex(i);
    }
}

void taskLogic::productTaskMsgData() {
    // Old offers go before the table is checked, so an empty task table leaves no offer at all.
    removeOffers();
    const int taskCount = static_cast<int>(std::min<std::size_t>(taskMsg->count(), INT_MAX));
    if (taskCount == 0) return;

    std::vector<int> drawn;
    const auto isDrawn = [&drawn](int id) { return std::find(drawn.begin(), drawn.end(), id) != drawn.end(); };
    // Never more than the number of tasks, which guarantees an unused id for every slot and lets
    // the loop end.
    const int wanted = std::min(kOfferSize, taskCount);
    while (static_cast<int>(drawn.size()) < wanted) {
        // Ids start at 1, so 0 can mean that no id has been found yet.
        int id = 0;
        for (int attempt = 0; attempt < kMaxDrawsPerSlot && id == 0; ++attempt) {
            const int candidate = static_cast<int>(vg::Random::below(static_cast<std::uint32_t>(taskCount))) + 1;
            if (!isDrawn(candidate)) id = candidate;
        }
        // Runs only when the random draws all hit used ids; with 1 and 2 drawn it takes 3.
        for (int candidate = 1; id == 0 && candidate <= taskCount; ++candidate) {
            if (!isDrawn(candidate)) id = candidate;
        }
        drawn.push_back(id);
    }

    std::string joined;
    for (int id : drawn) {
        if (!joined.empty()) joined += ',';
        joined += std::to_string(id);
    }
    auto offer = vg::makeRef<vg::Dictionary>();
    setText(offer.get(), "msgData", joined);
    taskList->addObject(offer.get());
}

vg::Array* taskLogic::getMsgData() const {
    vg::Array* result = vg::Array::create();
    for (const auto& item : taskList->items()) {
        const auto* record = dynamic_cast<const vg::Dictionary*>(item.get());
        if (!record || !holds(record, "msgData")) continue;
        for (const std::string& id : splitIds(textOf(record, "msgData"))) {
            // Ids no longer in the task table are skipped, so the result can be shorter than the
            // offer.
            if (vg::Ref* task = taskMsg->objectForKey(id)) result->addObject(task);
        }
        // Only the first offer in the list is read.
        break;
    }
    return result;
}

std::string taskLogic::getTaskJsonString() const {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("taskKey");
    writer.StartArray();
    for (const auto& item : taskList->items()) {
        writer.StartObject();
        if (const auto* record = dynamic_cast<const vg::Dictionary*>(item.get())) {
            if (holds(record, "nameId")) {
                // These three are written for every mercenary, while the task fields below appear
                // only when the record has them.
                for (const char* key : {"nameId", "effectId", "raritiesId"}) writeMember(writer, key, textOf(record, key));
                for (const char* key : {"taskId", "time", "rewardGold"}) {
                    if (holds(record, key)) writeMember(writer, key, textOf(record, key));
                }
            } else if (holds(record, "msgData")) {
                writeMember(writer, "msgData", textOf(record, "msgData"));
            }
        }
        writer.EndObject();
    }
    // The deletion count travels as the last element of the same array, and is written even when
    // it is 0.
    writer.StartObject();
    writer.Key("deleteNum");
    writer.Int(deleteNum);
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

long taskLogic::secondsAway() const {
    // A clock that ran backwards must not lengthen running tasks.
    return owner ? std::max(0L, owner->getOfflineTime()) : 0L;
}

void taskLogic::setTaskDataByJsonString(vg::Array* taskKey) {
    if (!taskKey) return;
    // Read once, so every task in this restore is shortened by the same time.
    const long away = secondsAway();
    for (const auto& item : taskKey->items()) {
        const auto* entry = dynamic_cast<const vg::Dictionary*>(item.get());
        if (!entry) continue;
        if (holds(entry, "msgData")) {
            auto offer = vg::makeRef<vg::Dictionary>();
            setText(offer.get(), "msgData", textOf(entry, "msgData"));
            taskList->addObject(offer.get());
        } else if (holds(entry, "deleteNum")) {
            deleteNum = intOf(entry, "deleteNum");
        } else if (holds(entry, "nameId")) {
            auto mercenary = vg::makeRef<vg::Dictionary>();
            for (const char* key : {"nameId", "effectId", "raritiesId"}) setText(mercenary.get(), key, textOf(entry, key));
            if (holds(entry, "taskId")) setText(mercenary.get(), "taskId", textOf(entry, "taskId"));
            if (holds(entry, "time")) {
                // Texts that are not numbers read as 0 seconds left.
                const long long left = static_cast<long long>(intOf(entry, "time")) - away;
                // With 120 seconds away, 300 left becomes "180" and 50 becomes "0". A finished
                // task keeps its time entry at "0" instead of losing it.
                setText(mercenary.get(), "time", std::to_string(std::max(0LL, left)));
            }
            if (holds(entry, "rewardGold")) setText(mercenary.get(), "rewardGold", textOf(entry, "rewardGold"));
            taskList->addObject(mercenary.get());
        }
    }
}
