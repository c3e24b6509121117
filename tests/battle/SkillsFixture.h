#pragma once

#include <array>
#include <deque>
#include <string>

#include "battle/BattleFixture.h"
#include "battle/SpecialFuncLayer.h"
#include "battle/TreasuresLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "platform/system/UserDefault.h"

namespace skillstest {

// The battle scene with every skill owned unless a test says otherwise and
// the stored one-key order `storedOrder`. Random numbers come from
// `randoms`, then 50 (no chance roll succeeds below 0.005).
class SkillsTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        vg::Random::setSourceForTesting([this]() -> std::uint32_t {
            if (randoms.empty()) return 50;
            const std::uint32_t next = randoms.front();
            randoms.pop_front();
            return next;
        });
    }

    // `prepare` runs on the model once the saved game is there, before the bar is rebuilt.
    template <class Prepare>
    void startScene(Prepare prepare) {
        vg::UserDefault::getInstance().setStringForKey("SkillsQuence", storedOrder);
        game = start();
        ASSERT_NE(game, nullptr);
        for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
            recordAccess::setFlag(skill(i), "owned", owned[static_cast<std::size_t>(i)]);
        }
        prepare(*game->engine);
        game->createSkillItems();
        driver_.step();
        ASSERT_NE(game->specialFuncLayer, nullptr);
        ASSERT_NE(game->treasuresLayer, nullptr);
    }
    void startScene() {
        startScene([](Engine&) {});
    }

    vg::Dictionary* skill(int i) const { return recordAccess::dictAt(game->engine->getSkillInfos(), i); }
    SpecialFuncLayer& bar() const { return *game->specialFuncLayer; }
    TreasuresLayer& treasures() const { return *game->treasuresLayer; }
    SkillTimer& timer(int i) const { return bar().skillTimers[static_cast<std::size_t>(i)]; }
    void cast(int i) const { bar().skillButtonsCallback(bar().skillButton(i)); }
    // Seconds of the scene's one-second tick.
    void seconds(int n) {
        for (int i = 0; i < n; ++i) driver_.advance(1.0, 0.1);
    }
    static vg::Vec2 centreOf(const vg::Node* node) {
        const vg::Rect box = node->getWorldBoundingBox();
        return vg::Vec2(box.getMidX(), box.getMidY());
    }

    vg::HeadlessDriver& driver = driver_;
    std::shared_ptr<RecordingServices>& services = services_;
    std::deque<std::uint32_t> randoms;
    std::array<bool, SkillTimer::kSkillCount> owned{true, true, true, true, true, true, true, true, true};
    std::string storedOrder = "0,0,0,0,0,0,0,0,0";
    GamePlay* game = nullptr;
};

}  // namespace skillstest
