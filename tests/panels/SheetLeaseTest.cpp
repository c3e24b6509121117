/*
 * Checks the counted ownership of sprite sheets: the first lease loads a sheet, further ones only
 * raise its count, and the last release frees frames and texture. The cases compare the static
 * count with the shared caches over release order, moves, sheets loaded elsewhere, a sheet that
 * does not exist and a global reset. Counts and caches belong to the process, so a test has to
 * leave them as it found them.
 */
#include <optional>
#include <string>
#include <utility>

#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"
#include "tests/panels/KitFixture.h"

namespace {

class SheetLeaseTest : public KitFixture {
protected:
    // Looks into the cache itself, so the tests see whether a sheet is really there and not just
    // what the lease reports.
    static bool framePresent(const std::string& name) {
        return vg::SpriteFrameCache::getInstance().getSpriteFrameByName(name) != nullptr;
    }
    static bool texturePresent(const std::string& name) {
        return vg::TextureCache::getInstance().getTextureForKey(name) != nullptr;
    }
};

}  // namespace

TEST_F(SheetLeaseTest, TheSheetStaysUntilTheLastOfTwoLeasesGoes) {
    // Both orders are run because the sheet must depend on the count alone, not on whether the
    // lease that loaded it is the one still alive.
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "first released first" : "second released first");
        // The optional builds the lease in place, and its reset() destroys the lease at a chosen
        // moment, which a plain local could not do before the end of its scope.
        std::optional<SheetLease> first(std::in_place, "help.plist");
        EXPECT_EQ(SheetLease::count("help.plist"), 1);
        EXPECT_TRUE(first->loaded());
        EXPECT_TRUE(framePresent("helpDesc.png"));
        std::optional<SheetLease> second(std::in_place, "help.plist");
        EXPECT_EQ(SheetLease::count("help.plist"), 2);

        (firstGoesFirst ? first : second).reset();
        EXPECT_EQ(SheetLease::count("help.plist"), 1);
        EXPECT_TRUE(framePresent("helpDesc.png"));
        EXPECT_TRUE(texturePresent("help.png"));

        (firstGoesFirst ? second : first).reset();
        EXPECT_EQ(SheetLease::count("help.plist"), 0);
        EXPECT_FALSE(framePresent("helpDesc.png"));
        EXPECT_FALSE(texturePresent("help.png"));
    }
}

TEST_F(SheetLeaseTest, MovingALeaseKeepsOneCountAndAssigningOverOneGivesItBack) {
    SheetLease taken("help.plist");
    // The count is handed over, not taken again: it stays 1 and the source ends up holding
    // nothing.
    SheetLease moved(std::move(taken));
    EXPECT_FALSE(taken.holding());
    EXPECT_TRUE(moved.holding());
    EXPECT_EQ(SheetLease::count("help.plist"), 1);

    SheetLease other("hero_help.plist");
    // The target first has to give back its own sheet, so hero_help.plist drops from 1 to 0 while
    // help.plist moves across and stays at 1.
    other = std::move(moved);
    EXPECT_EQ(SheetLease::count("hero_help.plist"), 0);
    EXPECT_FALSE(framePresent("HeroHelp_1.png"));
    EXPECT_EQ(SheetLease::count("help.plist"), 1);

    taken.release();  // holds nothing: no effect
    other.release();
    // A second release on the same lease must not count down again.
    other.release();
    EXPECT_EQ(SheetLease::count("help.plist"), 0);
    EXPECT_FALSE(framePresent("helpDesc.png"));
}

TEST_F(SheetLeaseTest, ASheetLoadedBeforeTheFirstLeaseStaysWithItsLoader) {
    vg::SpriteFrameCache& frames = vg::SpriteFrameCache::getInstance();
    // Other code may already have loaded this sheet; the answer decides whether the test unloads
    // it at the end.
    const bool loadedBefore = frames.isSpriteFramesWithFileLoaded("ui_3.plist");
    // Loaded directly in the cache, so when the only lease goes from 1 to 0 it must not unload
    // what it did not load.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui_3.plist"));
    { SheetLease lease("ui_3.plist"); }
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("ui_3.plist"));
    EXPECT_TRUE(framePresent("helpBg.png"));
    if (!loadedBefore) frames.removeSpriteFramesFromFile("ui_3.plist");
}

TEST_F(SheetLeaseTest, AMissingSheetIsCountedButLoadsNothing) {
    const std::size_t before = vg::SpriteFrameCache::getInstance().getSpriteFrameCount();
    {
        // The count follows the lease, not the success of the load, so taking and releasing stay
        // balanced when the load fails.
        SheetLease lease("never_drawn.plist");
        EXPECT_TRUE(lease.holding());
        EXPECT_FALSE(lease.loaded());
        EXPECT_EQ(SheetLease::count("never_drawn.plist"), 1);
        SheetLease empty("");
        EXPECT_FALSE(empty.holding());
        EXPECT_EQ(SheetLease::count(""), 0);
    }
    EXPECT_EQ(SheetLease::count("never_drawn.plist"), 0);
    EXPECT_EQ(vg::SpriteFrameCache::getInstance().getSpriteFrameCount(), before);
}

TEST_F(SheetLeaseTest, ResetFreesTheSheetsAndOlderLeasesGiveNothingBack) {
    SheetLease old("help.plist");
    SheetLease::resetAll();
    EXPECT_EQ(SheetLease::count("help.plist"), 0);
    EXPECT_FALSE(framePresent("helpDesc.png"));

    SheetLease fresh("help.plist");
    // This lease dates from before the reset. If its release still counted, it would take the new
    // lease's count from 1 to 0 and free frames still in use.
    old.release();
    EXPECT_EQ(SheetLease::count("help.plist"), 1);
    EXPECT_TRUE(framePresent("helpDesc.png"));
}
