#pragma once

#include <ctime>
#include <map>
#include <string>

#include "model/StoreItem.h"

// Diamond prices of what the store and the selling popups offer, with the
// current sale's discounts, end time and caption. Starts from the built-in
// list; the server's pay configuration then adds or overwrites entries.
class StoreItemHandle {
public:
    static StoreItemHandle* getInstance();
    virtual ~StoreItemHandle() = default;

    StoreItemHandle(const StoreItemHandle&) = delete;
    StoreItemHandle& operator=(const StoreItemHandle&) = delete;

    // Back to the built-in list: configured entries are dropped, every
    // discount is 100, no sale end time, no caption. Tests that change the
    // process-wide instance call it to restore it.
    void InitAllStoreItem();

    // Sets an entry's discount and price, creating it when absent.
    void addStoreItem(int id, int discount, float price);

    // "%Y-%m-%d %H:%M:%S" in local time. A text in another form leaves the
    // end time as it was.
    void setEndTime(const std::string& text);
    std::time_t getEndTime() const { return endTime; }

    void setSaleContext(const std::string& text) { saleContext = text; }
    const std::string& getSaleContext() const { return saleContext; }

    // 100 for an unknown id.
    int getStoreItemDiscount(int id) const;
    // 0 for an unknown id.
    float getStoreItemPrice(int id) const;
    // The discounted price; 0 for an unknown id.
    float getStoreCurPrice(int id) const;
    // Whether the id is sold below its list price; false for an unknown id.
    bool isDiscount(int id) const;
    // The diamonds the daily share reward (item 61) grants: its list price,
    // whole; 0 when the table has no item 61.
    static constexpr int kShareRewardItem = 61;
    int getShareReward() const { return static_cast<int>(getStoreItemPrice(kShareRewardItem)); }

private:
    StoreItemHandle();

    const StoreItem* find(int id) const;

    std::map<int, StoreItem> items;
    std::time_t endTime = 0;
    std::string saleContext;
};
