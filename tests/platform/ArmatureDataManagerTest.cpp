/*
 * Registers skeleton descriptions with the shared manager, both directly and by asynchronous
 * loads, and checks what can be found afterwards. The sheet hooks note the requests to add or
 * remove a sheet in two lists, which the tests compare. Asynchronous loads report through
 * callbacks that run as the main thread's queue is drained.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/system/MainThreadQueue.h"
#include "platform/skeleton/ArmatureDataManager.h"
#include "support/ArmatureFiles.h"
#include "tests/platform/TempPictures.h"
#include "support/MainThreadDrain.h"

namespace {

class ArmatureDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Work queued earlier is run before the manager is emptied, so that it cannot register
        // something during a test. The hooks are set last, which keeps this clean-up out of the
        // lists.
        vg::MainThreadQueue::getInstance().runPending();
        manager().removeAll();
        manager().setSheetHooks({[this](const std::string& plist, const std::string& image) {
                                     added.push_back(plist + "|" + image);
                                     // A sheet with "broken" in its name is reported as failed;
                                     // the others succeed.
                                     return plist.find("broken") == std::string::npos;
                                 },
                                 [this](const std::string& plist) { removed.push_back(plist); }});
    }
    void TearDown() override {
        // The manager is emptied while the hooks are still set. They hold a pointer to this
        // fixture, so they must be replaced before it is destroyed.
        manager().removeAll();
        manager().setSheetHooks({});
    }
    static vg::ArmatureDataManager& manager() { return vg::ArmatureDataManager::getInstance(); }

    TempPictures files;
    std::vector<std::string> added, removed;
};

TEST_F(ArmatureDataManagerTest, RegistersSynchronouslyWithItsSheetAndRemovesBoth) {
    files.write("Card.ExportJson", testsupport::armatureJson("Card", {{"play", 0.5, true}}));
    ASSERT_TRUE(manager().addArmatureFileInfo("Card0.png", "Card0.plist", "Card.ExportJson"));
    // This handle shares the description, which is why it can still be read after the manager has
    // dropped its own.
    auto data = manager().getArmatureData("Card");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->movements[0].name, "play");
    EXPECT_EQ(added, std::vector<std::string>{"Card0.plist|Card0.png"}) << "the listed sheet is not added twice";

    // Registering again keeps one set of sheets.
    ASSERT_TRUE(manager().addArmatureFileInfo("Card0.png", "Card0.plist", "Card.ExportJson"));
    EXPECT_EQ(added.size(), 1u);

    manager().removeArmatureFileInfo("Card.ExportJson");
    EXPECT_FALSE(manager().getArmatureData("Card"));
    EXPECT_EQ(removed, std::vector<std::string>{"Card0.plist"});
    EXPECT_TRUE(data) << "a description in use outlives its removal";
    EXPECT_EQ(data->name, "Card");
    manager().removeArmatureFileInfo("Card.ExportJson");  // twice: nothing
    EXPECT_EQ(removed.size(), 1u);
}

TEST_F(ArmatureDataManagerTest, BadFilesRegisterNothing) {
    files.write("Bad.ExportJson", "{\"format\":\"swipequest-armature\"");
    EXPECT_FALSE(manager().addArmatureFileInfo("Missing.ExportJson"));
    // The sheet is named in the call, yet the hook must not be asked for it, since the description
    // does not parse.
    EXPECT_FALSE(manager().addArmatureFileInfo("Bad0.png", "Bad0.plist", "Bad.ExportJson"));
    EXPECT_EQ(manager().getArmatureCount(), 0u);
    EXPECT_TRUE(added.empty());

    // A sheet that fails leaves the description usable.
    files.write("Odd.ExportJson", testsupport::armatureJson("Odd", {{"m", 1, false}}));
    EXPECT_TRUE(manager().addArmatureFileInfo("broken0.png", "broken0.plist", "Odd.ExportJson"));
    EXPECT_TRUE(manager().getArmatureData("Odd"));
}

TEST_F(ArmatureDataManagerTest, EveryAsynchronousLoadCompletesOnceWithRisingProgress) {
    std::vector<std::string> requested;
    // Eight loads, of which the third finds malformed text and the sixth no file. Both must still
    // call back, or the wait below would not end with eight reports.
    for (int i = 1; i <= 8; ++i) {
        std::string name = "die" + std::to_string(i);
        requested.push_back(name + ".ExportJson");
        if (i == 3) files.write(requested.back(), "not json");   // malformed
        else if (i != 6) files.write(requested.back(), testsupport::armatureJson(name, {{"die", 0.8, false}}));
        // die6 is missing
    }
    std::vector<float> progress;
    for (const auto& file : requested) {
        manager().addArmatureFileInfoAsync(file, [&progress](float p) { progress.push_back(p); });
    }
    // Nothing has been drained yet, so the eight loads all count as pending.
    EXPECT_EQ(manager().getPendingLoads(), 8u);
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return progress.size() == 8; }));
    // Progress is the finished share of the batch, failed loads included: 0.125, 0.25 and so on up
    // to 1.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(progress[i], (i + 1) / 8.0f);
    EXPECT_EQ(manager().getPendingLoads(), 0u);
    for (int i = 1; i <= 8; ++i) {
        bool expected = i != 3 && i != 6;
        EXPECT_EQ(static_cast<bool>(manager().getArmatureData("die" + std::to_string(i))), expected) << i;
    }
    EXPECT_EQ(added.size(), 6u) << "each loaded armature's listed sheet";

    // A later batch counts from zero again.
    progress.clear();
    // die1 is registered already, but loading it again must still call back. Being alone in its
    // batch, it reports 1 at once.
    manager().addArmatureFileInfoAsync("die1.ExportJson", [&progress](float p) { progress.push_back(p); });
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return progress.size() == 1; }));
    EXPECT_FLOAT_EQ(progress[0], 1.0f);
}

}  // namespace
