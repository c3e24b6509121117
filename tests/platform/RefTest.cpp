#include <gtest/gtest.h>

#include "platform/Array.h"
#include "platform/AutoreleasePool.h"
#include "platform/Dictionary.h"
#include "platform/Integer.h"
#include "platform/RefPtr.h"
#include "platform/String.h"

using namespace vg;

namespace {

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
    d->setObject(Integer::create(3), "b");
    ASSERT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_STREQ(d->objectForKey("b")->className(), "vg::Integer");
    d->removeObjectForKey("b");
    EXPECT_EQ(d->objectForKey("b"), nullptr);
    EXPECT_NE(d->objectForKey("a"), nullptr);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(static_cast<String*>(d->objectForKey("a"))->getString(), "2");
}

TEST(Dictionary, ReserveKeepsMembersAndOrder) {
    auto d = makeRef<Dictionary>();
    d->setObject(String::create("1"), "first");
    d->reserve(12);
    for (int i = 0; i < 12; ++i) d->setObject(Integer::create(i), "k" + std::to_string(i));
    d->reserve(2);  // smaller than the count: nothing is dropped
    ASSERT_EQ(d->count(), 13u);
    EXPECT_EQ(d->allKeys().front(), "first");
    EXPECT_EQ(d->allKeys().back(), "k11");
    EXPECT_EQ(static_cast<Integer*>(d->objectForKey("k7"))->getValue(), 7);
    AutoreleasePool::getInstance().clear();
}

TEST(Array, OutOfRangeReadsGiveNull) {
    auto a = makeRef<Array>();
    a->addObject(String::create("x"));
    EXPECT_NE(a->objectAtIndex(0), nullptr);
    EXPECT_EQ(a->objectAtIndex(1), nullptr);
    a->removeObjectAtIndex(5);
    EXPECT_EQ(a->count(), 1u);
    AutoreleasePool::getInstance().clear();
}
