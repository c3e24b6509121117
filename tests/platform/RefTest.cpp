/*
 * Checks reference counting and the containers built on it. Objects from create() belong to the
 * autorelease pool until it is cleared, so they survive only if a RefPtr or a container also holds
 * them; makeRef instead gives the caller the first reference directly. The tests clear the pool by
 * hand, both to prove who still owns what and to leave nothing behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Integer.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"

using namespace vg;

namespace {

// Reports its own destruction through a flag owned by the test, which must therefore outlive the
// object.
class Tracked : public Ref {
public:
    explicit Tracked(bool& destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

}  // namespace

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    bool gone = false;
    bool kept = false;
    RefPtr<Tracked> owner;
    {
        auto* a = new Tracked(gone);
        a->autorelease();
        auto* b = new Tracked(kept);
        b->autorelease();
        // Assigning a raw pointer adds a reference: b has two until the clear drops the pool's,
        // which leaves the one checked below.
        owner = b;
    }
    AutoreleasePool::getInstance().clear();
    EXPECT_TRUE(gone);
    EXPECT_FALSE(kept);
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    owner.reset();
    EXPECT_TRUE(kept);
}

TEST(Ref, AdoptTakesTheCreatorsReference) {
    bool gone = false;
    {
        auto p = makeRef<Tracked>(gone);
        // A count of 2 here would mean the creator's reference was kept as well as the pointer's,
        // and the object would never die.
        EXPECT_EQ(p->getReferenceCount(), 1u);
        RefPtr<Tracked> copy = p;
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    EXPECT_TRUE(gone);
}

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    auto d = makeRef<Dictionary>();
    d->setObject(String::create("1"), "b");
    d->setObject(String::create("2"), "a");
    // The key "b" keeps its first place although its value changes from a String to an Integer.
    d->setObject(Integer::create(3), "b");
    ASSERT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_STREQ(d->objectForKey("b")->className(), "vg::Integer");
    d->removeObjectForKey("b");
    EXPECT_EQ(d->objectForKey("b"), nullptr);
    EXPECT_NE(d->objectForKey("a"), nullptr);
    AutoreleasePool::getInstance().clear();
    // The pool has let go by now, so reading "2" shows that the dictionary holds its own
    // reference.
    EXPECT_EQ(static_cast<String*>(d->objectForKey("a"))->getString(), "2");
}

TEST(Dictionary, ReserveKeepsMembersAndOrder) {
    auto d = makeRef<Dictionary>();
    d->setObject(String::create("1"), "first");
    // Reserving with a member already present must carry it over, so the total is 1 + 12 = 13.
    d->reserve(12);
    for (int i = 0; i < 12; ++i) d->setObject(Integer::create(i), "k" + std::to_string(i));
    d->reserve(2);  // smaller than the count: nothing is dropped
    ASSERT_EQ(d->count(), 13u);
    EXPECT_EQ(d->allKeys().front(), "first");
    EXPECT_EQ(d->allKeys().back(), "k11");
    EXPECT_EQ(static_cast<Integer*>(d->objectForKey("k7"))->getValue(), 7);
    AutoreleasePool::getInstance().clear();
}

// Small dictionaries scan, large ones hash: growing past the switch and
// shrinking below it again must keep order, values and look-ups exact.
TEST(Dictionary, LookupsStayExactAcrossSizes) {
    auto d = makeRef<Dictionary>();
    // A plain list in insertion order serves as the model; set and remove change it and the
    // dictionary together, and check compares the two.
    std::vector<std::pair<std::string, int>> expected;
    auto check = [&] {
        // A failed ASSERT leaves only this lambda, not the test; here it also keeps the loop from
        // indexing past the entries.
        ASSERT_EQ(d->count(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(d->entries()[i].first, expected[i].first);
            auto* value = dynamic_cast<Integer*>(d->objectForKey(expected[i].first));
            ASSERT_NE(value, nullptr) << expected[i].first;
            EXPECT_EQ(value->getValue(), expected[i].second);
        }
        EXPECT_EQ(d->objectForKey("absent"), nullptr);
    };
    auto set = [&](const std::string& key, int value) {
        d->setObject(Integer::create(value), key);
        auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; });
        if (it == expected.end()) {
            expected.emplace_back(key, value);
        } else {
            it->second = value;
        }
    };
    auto remove = [&](const std::string& key) {
        d->removeObjectForKey(key);
        expected.erase(std::remove_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; }),
                       expected.end());
    };
    for (int i = 0; i < 40; ++i) {
        set("key" + std::to_string(i), i);
        // Checking after each insertion covers the change of look-up method at whatever size it
        // happens.
        check();
    }
    for (int i = 0; i < 40; i += 3) set("key" + std::to_string(i), -i);  // replaced in place
    check();
    for (int i = 0; i < 36; ++i) {
        // 7 and 40 share no factor, so the 36 keys are all different and come in scattered order:
        // 0, 7, 14, 21, 28, 35, 2 and so on. Left over are key12, key19, key26 and key33.
        remove("key" + std::to_string(i * 7 % 40));
        check();
    }
    for (int i = 0; i < 20; ++i) set("again" + std::to_string(i), 100 + i);
    d->setObject(nullptr, "again3");  // null removes
    // The null above has already removed the key from the dictionary, so this brings the model
    // level and also tries removing an absent key.
    remove("again3");
    check();
    // An emptied dictionary has to be usable again, with no stale entry found.
    d->removeAllObjects();
    expected.clear();
    set("one", 1);
    check();
    AutoreleasePool::getInstance().clear();
}

TEST(Array, OutOfRangeReadsGiveNull) {
    auto a = makeRef<Array>();
    a->addObject(String::create("x"));
    EXPECT_NE(a->objectAtIndex(0), nullptr);
    // Index 1 is one past the only element; the removal at 5 below must likewise change nothing.
    EXPECT_EQ(a->objectAtIndex(1), nullptr);
    a->removeObjectAtIndex(5);
    EXPECT_EQ(a->count(), 1u);
    AutoreleasePool::getInstance().clear();
}
