/*
 * Checks how a text such as "255,90,60" becomes a colour. parse gives no value unless the text
 * starts with three whole numbers, and of then puts the fallback in its place. ofRarity takes the
 * text from the relic data first, and a bad text and an unknown rarity end in the same fallback.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/RelicItemHandle.h"
#include "panels/kit/RarityColor.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/JsonConverter.h"

using vg::Color3B;

TEST(RarityColorTest, ReadsThreeNumbersAndFallsBackOnAnythingElse) {
    const struct {
        const char* text;
        std::optional<Color3B> color;
    } cases[] = {
        {"255,90,60", Color3B(255, 90, 60)},
        {" 1, 2 ,3", Color3B(1, 2, 3)},
        {"+7,0,0", Color3B(7, 0, 0)},
        {"1,2,3,4", Color3B(1, 2, 3)},         // the first three
        {"300,-5,256", Color3B(255, 0, 255)},  // clamped
        {"99999999999999999999,0,0", Color3B(255, 0, 0)},
        {"255,90", std::nullopt},  // short
        {"255", std::nullopt},
        {"", std::nullopt},
        {",,,", std::nullopt},
        {"a,b,c", std::nullopt},  // garbage
        {"12px,1,1", std::nullopt},
        {"1.5,2,3", std::nullopt},
        {"1,2,-", std::nullopt},
        {"1, ,3", std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the text of the row to a failure message, as the loop would otherwise not say which
        // row failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RarityColor::parse(c.text), c.color);
        EXPECT_EQ(RarityColor::of(c.text), c.color.value_or(RarityColor::kFallback));
    }
    EXPECT_EQ(RarityColor::kFallback, Color3B::white());
}

TEST(RarityColorTest, TheColourOfARarityComesFromTheRelicData) {
    // The relic data lives in one shared instance. It is dropped first to start with no earlier
    // rarities, and again at the end so that later tests do not see these.
    RelicItemHandle::destoryInstance();
    RelicItemHandle::getInstance()->populateData(vg::JsonConverter::dictionaryFrom(R"({
      "property": {},
      "rarities": {"1": {"chance": 60, "multiplier": 1.0, "name": "Common", "color": "200,200,200"},
                   "2": {"chance": 40, "multiplier": 1.2, "name": "Odd", "color": "green"}}})"));
    EXPECT_EQ(RarityColor::ofRarity(1), Color3B(200, 200, 200));
    // "green" is a colour name, not three numbers, so this known rarity still gets the fallback.
    EXPECT_EQ(RarityColor::ofRarity(2), RarityColor::kFallback);
    EXPECT_EQ(RarityColor::ofRarity(9), RarityColor::kFallback);  // unknown rarity
    RelicItemHandle::destoryInstance();
    // No scene or frame runs in this test to empty the pool, so the objects left in it are
    // released here.
    vg::AutoreleasePool::getInstance().clear();
}
