/*
 * Checks the store's price table, from the built-in list through entries that overwrite or extend
 * it to the price after discount, together with the sale's end time and text. A discount is the
 * percentage of the list price still to be paid, so 100 means full price. Restoring the built-in
 * list also clears the end time and the text, which is how the tests are kept apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "model/StoreItemHandle.h"
#include "platform/base/Log.h"

namespace {

StoreItemHandle& store() { return *StoreItemHandle::getInstance(); }

// The instance is process-wide: every test starts from and leaves the
// built-in list.
class StoreItemHandleTest : public ::testing::Test {
protected:
    void SetUp() override { store().InitAllStoreItem(); }
    void TearDown() override {
        store().InitAllStoreItem();
        // One test's sink writes to a list local to its own body, so it must not stay set for
        // later tests.
        vg::Log::setSink({});
    }
};

// Runs the test body in the given local time zone, then restores the old one.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // Copied into a string at once, since the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TZ")) previous = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ before the next local time conversion.
        tzset();
    }
    ~ScopedTimeZone() {
        // A variable that was not set before is removed again, because an empty TZ does not mean
        // the same as a missing one.
        if (previous) setenv("TZ", previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from being set to an empty text.
    std::optional<std::string> previous;
};

}  // namespace

// One table for the whole game: a price the pay configuration set is the
// one every later caller reads.
TEST_F(StoreItemHandleTest, EveryCallerReadsTheOneTable) {
    StoreItemHandle::getInstance()->addStoreItem(977, 50, 40.0f);
    EXPECT_FLOAT_EQ(StoreItemHandle::getInstance()->getStoreItemPrice(977), 40.0f);
    // 50 percent of 40 is 20.
    EXPECT_FLOAT_EQ(StoreItemHandle::getInstance()->getStoreCurPrice(977), 20.0f);
}

TEST_F(StoreItemHandleTest, BuiltInListBeforeThePayConfiguration) {
    const struct {
        int id;
        float price;
    } builtIn[] = {{1, 100}, {2, 400}, {3, 500}, {4, 100}, {13, 400},
                   {15, 50}, {51, 400}, {53, 800}, {61, 50}, {16, 500}};
    for (const auto& item : builtIn) {
        SCOPED_TRACE(item.id);
        EXPECT_EQ(store().getStoreItemDiscount(item.id), 100);
        EXPECT_FLOAT_EQ(store().getStoreItemPrice(item.id), item.price);
        EXPECT_FLOAT_EQ(store().getStoreCurPrice(item.id), item.price);
        EXPECT_FALSE(store().isDiscount(item.id));
    }
    EXPECT_EQ(store().getEndTime(), 0);
    EXPECT_EQ(store().getSaleContext(), "");
}

TEST_F(StoreItemHandleTest, UnknownIdHasNoPriceAndNoDiscount) {
    // Small ids that the list leaves out, a negative one and one far too large must all give the
    // same answer: full rate, price 0.
    for (int id : {0, 5, 95, -1, 100000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(store().getStoreItemDiscount(id), 100);
        EXPECT_EQ(store().getStoreItemPrice(id), 0.0f);
        EXPECT_EQ(store().getStoreCurPrice(id), 0.0f);
        EXPECT_FALSE(store().isDiscount(id));
    }
}

TEST_F(StoreItemHandleTest, PayEntryOverwritesABuiltInItem) {
    store().addStoreItem(53, 50, 800.0f);
    EXPECT_FLOAT_EQ(store().getStoreCurPrice(53), 400.0f);
    EXPECT_FLOAT_EQ(store().getStoreItemPrice(53), 800.0f);
    EXPECT_TRUE(store().isDiscount(53));
    EXPECT_FLOAT_EQ(store().getStoreCurPrice(51), 400.0f);  // the others keep theirs
}

TEST_F(StoreItemHandleTest, PayEntryCreatesAMissingItem) {
    store().addStoreItem(94, 100, 300.0f);
    EXPECT_EQ(store().getStoreItemDiscount(94), 100);
    EXPECT_FLOAT_EQ(store().getStoreCurPrice(94), 300.0f);
    EXPECT_FALSE(store().isDiscount(94));
}

TEST_F(StoreItemHandleTest, CurrentPriceIsDiscountPercentOfListPrice) {
    const struct {
        int discount;
        float price;
        float expected;
    } cases[] = {
        {100, 800, 800}, {80, 500, 400}, {75, 99, 74.25f}, {33, 50, 16.5f}, {0, 400, 0}, {150, 100, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discount);
        store().addStoreItem(7, c.discount, c.price);
        // Repeats the calculation step by step, a float product, then a double factor, then
        // narrowing to float, so that the result can be compared exactly. For 75 and 99 that is
        // 7425 x 0.01 = 74.25.
        const float expected = static_cast<float>(static_cast<double>(static_cast<float>(c.discount) * c.price) * 0.01);
        EXPECT_EQ(store().getStoreCurPrice(7), expected);
        EXPECT_FLOAT_EQ(store().getStoreCurPrice(7), c.expected);
        // Only a rate below 100 counts as a discount: 150 raises the price from 100 to 150 and is
        // none, while 0 makes the item free and is one.
        EXPECT_EQ(store().isDiscount(7), c.discount < 100);
    }
}

TEST_F(StoreItemHandleTest, EndTimeIsReadAsLocalTime) {
    {
        ScopedTimeZone utc("UTC0");
        store().setEndTime("2016-05-01 12:30:00");
        EXPECT_EQ(store().getEndTime(), 1462105800);
    }
    {
        // In TZ notation the sign is reversed: "JST-9" is nine hours ahead of UTC, so the same
        // clock reading falls 32400 seconds earlier.
        ScopedTimeZone tokyo("JST-9");
        store().setEndTime("2016-05-01 12:30:00");
        EXPECT_EQ(store().getEndTime(), 1462105800 - 9 * 3600);
    }
}

TEST_F(StoreItemHandleTest, EndTimeInAnotherFormKeepsThePreviousOneAndSaysSo) {
    ScopedTimeZone utc("UTC0");
    store().setEndTime("2016-05-01 12:30:00");
    std::vector<std::string> lines;
    vg::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    // Covers an empty text, a missing time, a word, wrong separators, trailing text and a month
    // out of range. Each must leave the end time alone and log exactly one line.
    for (const char* text : {"", "2016-05-01", "tomorrow", "2016/05/01 12:30:00", "2016-05-01 12:30:00 and more",
                             "2016-13-01 12:30:00"}) {
        SCOPED_TRACE(text);
        lines.clear();
        store().setEndTime(text);
        EXPECT_EQ(store().getEndTime(), 1462105800);
        ASSERT_EQ(lines.size(), 1u);
        // An empty text is found at position 0 of every string, so the check would fail for it
        // whatever was logged.
        if (*text) {
            EXPECT_EQ(lines[0].find(text), std::string::npos) << "the server's text is not echoed";
        }
    }
}

TEST_F(StoreItemHandleTest, SaleContextIsKeptUntilTheListIsRestored) {
    store().setSaleContext("Spring sale");
    store().addStoreItem(1, 50, 100.0f);
    store().setEndTime("2030-01-01 00:00:00");
    // Neither a new price nor a new end time may touch the text set before them.
    EXPECT_EQ(store().getSaleContext(), "Spring sale");

    store().InitAllStoreItem();
    EXPECT_EQ(store().getSaleContext(), "");
    EXPECT_EQ(store().getEndTime(), 0);
    EXPECT_EQ(store().getStoreItemDiscount(1), 100);
}
