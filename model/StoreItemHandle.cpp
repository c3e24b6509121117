#include "model/StoreItemHandle.h"

#include <cctype>
#include <time.h>

#include "platform/base/Log.h"

StoreItemHandle* StoreItemHandle::getInstance() {
    static StoreItemHandle instance;
    return &instance;
}

StoreItemHandle::StoreItemHandle() { InitAllStoreItem(); }

void StoreItemHandle::InitAllStoreItem() {
    // Prices until the server's pay configuration says otherwise.
    static const struct {
        int id;
        float price;
    } builtIn[] = {
        {1, 100.0f},   // gold worth 4 hours
        {2, 400.0f},   // hero souls
        {3, 500.0f},   // a random gild
        {4, 100.0f},   // skill cool-down reset
        {13, 400.0f},  // monster-card pack
        {15, 50.0f},   // heroes to level 150
        {51, 400.0f},  // the box hero
        {53, 800.0f},  // the atlas hero
        {61, 50.0f},   // the share reward
        {16, 500.0f},  // three relic items
        {94, 300.0f},  // hiring a mercenary
    };
    items.clear();
    for (const auto& entry : builtIn) items[entry.id] = StoreItem{100, entry.price};
    endTime = 0;
    saleContext.clear();
}

void StoreItemHandle::addStoreItem(int id, int discount, float price) {
    StoreItem& item = items[id];
    item.discount = discount;
    item.price = price;
}

void StoreItemHandle::setEndTime(const std::string& text) {
    std::tm fields{};
    const char* rest = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &fields);
    while (rest && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (!rest || *rest != '\0') {
        // The text is server data: say what is wrong without echoing it.
        vg::Log::print("StoreItemHandle: sale end time is not \"YYYY-MM-DD hh:mm:ss\"; kept the previous one");
        return;
    }
    fields.tm_isdst = -1;  // let the local zone decide on summer time
    const std::time_t parsed = std::mktime(&fields);
    if (parsed == static_cast<std::time_t>(-1)) {
        vg::Log::print("StoreItemHandle: sale end time is out of range; kept the previous one");
        return;
    }
    endTime = parsed;
}

const StoreItem* StoreItemHandle::find(int id) const {
    const auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

int StoreItemHandle::getStoreItemDiscount(int id) const {
    const StoreItem* item = find(id);
    return item ? item->discount : 100;
}

float StoreItemHandle::getStoreItemPrice(int id) const {
    const StoreItem* item = find(id);
    return item ? item->price : 0.0f;
}

float StoreItemHandle::getStoreCurPrice(int id) const {
    const StoreItem* item = find(id);
    if (!item) return 0.0f;
    // Product in float, percent step in double: every screen that shows a
    // price rounds it the same way.
    const float listTimesPercent = static_cast<float>(item->discount) * item->price;
    return static_cast<float>(static_cast<double>(listTimesPercent) * 0.01);
}

bool StoreItemHandle::isDiscount(int id) const {
    const StoreItem* item = find(id);
    return item && item->discount < 100;
}
