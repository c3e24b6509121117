/*
 * Checks who is called, and in what order, when observers are added, replaced or removed before
 * and during a post. Observers are identified by an owner address plus a name, and most of them
 * append a label to calls_, which the tests compare with the expected sequence. The centre is
 * shared by the whole process, so each test has to leave it without its own observers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/Integer.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/RefPtr.h"

using vg::NotificationCenter;
using vg::Ref;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The callbacks capture the fixture or test locals, so one left behind would reach dead
        // objects in a later post. The loop variable is a reference because the element's own
        // address is the key; a copy would have another address and match nothing.
        for (const int& owner : owners_) center().removeAllObservers(&owner);
    }
    static NotificationCenter& center() { return NotificationCenter::getInstance(); }
    // Adds an observer of "test" that records its label.
    void observe(const int* owner, const std::string& label, const std::string& name = "test") {
        center().addObserver(owner, name, [this, label](Ref*) { calls_.push_back(label); });
    }

    // Only the addresses matter; the values are never read.
    int owners_[4] = {};
    const int* a_ = &owners_[0];
    const int* b_ = &owners_[1];
    const int* c_ = &owners_[2];
    const int* d_ = &owners_[3];
    std::vector<std::string> calls_;
};

}  // namespace

TEST_F(NotificationCenterTest, ObserversRunInRegistrationOrderAndReplacementKeepsThePlace) {
    observe(a_, "a");
    observe(b_, "b");
    observe(c_, "c");
    observe(d_, "other", "elsewhere");
    observe(a_, "a2");  // same owner and name: replaces in place

    auto payload = vg::makeRef<vg::Integer>(3600);
    int seen = 0;
    // The same owner under a second name is a separate entry, so d_ counts once for "test" and its
    // "elsewhere" callback stays silent.
    center().addObserver(d_, "test", [&](Ref* object) { seen = static_cast<vg::Integer*>(object)->getValue(); });
    center().postNotification("test", payload.get());
    EXPECT_EQ(calls_, (std::vector<std::string>{"a2", "b", "c"}));
    EXPECT_EQ(seen, 3600);
    EXPECT_EQ(center().observerCount("test"), 4u);
}

TEST_F(NotificationCenterTest, AnObserverRemovingItselfDuringAPostIsNotCalledAgain) {
    center().addObserver(a_, "test", [this](Ref*) {
        calls_.push_back("a");
        // The first post must still reach b after this removal, and the second finds b alone,
        // giving a, b, b.
        center().removeObserver(a_, "test");
    });
    observe(b_, "b");
    center().postNotification("test");
    center().postNotification("test");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(NotificationCenterTest, ALaterObserverRemovedDuringAPostIsSkipped) {
    center().addObserver(a_, "test", [this](Ref*) {
        calls_.push_back("a");
        // Both ways of removing are tried on observers whose turn is still to come; d, registered
        // after them, must not be skipped along with them.
        center().removeObserver(b_, "test");
        center().removeAllObservers(c_);
    });
    observe(b_, "b");
    observe(c_, "c");
    observe(d_, "d");
    center().postNotification("test");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "d"}));
}

TEST_F(NotificationCenterTest, ObserversAddedDuringAPostWaitForTheNextPost) {
    center().addObserver(a_, "test", [this](Ref*) {
        calls_.push_back("a");
        observe(b_, "b");
        // Replacing its own callback while it runs.
        center().addObserver(a_, "test", [this](Ref*) { calls_.push_back("a-again"); });
    });
    center().postNotification("test");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));
    // The replacement keeps the first place, so "a-again" comes before b, which was added at the
    // end.
    center().postNotification("test");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "a-again", "b"}));
}

TEST_F(NotificationCenterTest, ThePostedObjectOutlivesAnObserverDroppingIt) {
    auto holder = vg::makeRef<vg::Integer>(7);
    Ref* object = holder.get();
    // This drops the test's only counted reference in the middle of the post. The second observer
    // can read 7 only if the centre holds the object until the post is over.
    center().addObserver(a_, "test", [&](Ref*) { holder.reset(); });
    int seen = 0;
    center().addObserver(b_, "test", [&](Ref* o) { seen = static_cast<vg::Integer*>(o)->getValue(); });
    center().postNotification("test", object);
    EXPECT_EQ(seen, 7);
    vg::AutoreleasePool::getInstance().clear();
}
