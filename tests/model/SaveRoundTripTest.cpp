// A late game's save read into a fresh model writes the very same bytes.
#include <gtest/gtest.h>

#include <string>

#include "bench/LateGame.h"
#include "model/Engine.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/String.h"
#include "platform/system/WallClock.h"

namespace {

vg::Dictionary* firstRecord(const vg::Dictionary* parsed) {
    auto* result = parsed ? dynamic_cast<vg::Array*>(parsed->objectForKey("result")) : nullptr;
    return result && result->count() > 0 ? dynamic_cast<vg::Dictionary*>(result->objectAtIndex(0)) : nullptr;
}

class SaveRoundTripTest : public ::testing::Test {
protected:
    // The saved time of day must not move between the two writes.
    void SetUp() override {
        vg::WallClock::setSource([] { return 1.7e9; });
    }
    void TearDown() override {
        vg::WallClock::setSource({});
        vg::AutoreleasePool::getInstance().clear();
    }

    benchlate::ScratchDirectory scratch;
};

TEST_F(SaveRoundTripTest, LateGameReadBackWritesTheSameBytes) {
    for (int zones : {1, 150, 1200}) {
        SCOPED_TRACE(zones);
        std::string error;
        vg::RefPtr<Engine> played = benchlate::lateGame(zones, error);
        ASSERT_TRUE(played) << error;
        const std::string first = played->getSaveDataLocalString();

        // The login names the account before the record is read.
        auto fresh = vg::makeRef<Engine>(nullptr);
        fresh->userId = played->userId;
        ASSERT_TRUE(fresh->initArrays()) << fresh->lastLoadError();
        vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(first));
        vg::Dictionary* record = firstRecord(parsed.get());
        ASSERT_NE(record, nullptr);
        fresh->getJsonStringFromLocalData(record, 0);

        const std::string second = fresh->getSaveDataLocalString();
        // Member by member first, so that a difference names its member.
        vg::RefPtr<vg::Dictionary> reparsed(vg::JsonConverter::dictionaryFrom(second));
        vg::Dictionary* again = firstRecord(reparsed.get());
        ASSERT_NE(again, nullptr);
        for (const auto& entry : record->entries()) {
            auto* before = dynamic_cast<vg::String*>(entry.second.get());
            auto* after = dynamic_cast<vg::String*>(again->objectForKey(entry.first));
            ASSERT_TRUE(before && after) << entry.first;
            EXPECT_TRUE(before->getString() == after->getString()) << entry.first;
        }
        EXPECT_TRUE(second == first);
        EXPECT_EQ(fresh->getSaveServerValues(), played->getSaveServerValues());
    }
}

}  // namespace
