// The game ended at any frame from the splash to the battle: nothing it made
// outlives it (the SDK holds no screen, the input dispatcher no listener).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "battle/GamePlay.h"
#include "flows/FlowFixture.h"
#include "platform/scene/Director.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/LoginPage.h"

namespace {

class GameEndFlowTest : public flowtest::FlowFixture {
protected:
    GameSession::Options sdkOptions() const {
        GameSession::Options o = options();
        o.sdkLogin = true;
        return o;
    }
    bool inBattle() const { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); }
    // One frame of a player who presses the login page's start button once it shows.
    void playFrame() {
        if (LoginPage* page = running<LoginPage>(); page && !page->isLoginPending() && !pressed_) {
            pressed_ = true;
            page->sdkStartCallback();
        }
        driver_.step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the server's time
    }
    bool pressed_ = false;
};

TEST_F(GameEndFlowTest, NothingOutlivesTheGameEndedAtAnyFrameFromTheSplashToTheBattle) {
    vg::Director& director = vg::Director::getInstance();
    const std::size_t listenersBefore = director.getEventDispatcher().getListenerCount();
    // How many frames this machine takes to reach the battle.
    launch(sdkOptions());
    int toBattle = 0;
    while (!inBattle() && toBattle < 3000) {
        playFrame();
        ++toBattle;
    }
    ASSERT_TRUE(inBattle());

    std::vector<int> ends = {0, 1, 29, 30, 31, 45, 59, 60, 61, 90};
    for (int k = 1; k <= 8; ++k) ends.push_back(90 + (toBattle + 30 - 90) * k / 8);
    for (int frames : ends) {
        SCOPED_TRACE("ended after " + std::to_string(frames) + " frames");
        pressed_ = false;
        launch(sdkOptions());
        for (int i = 0; i < frames; ++i) playFrame();
        session_.reset();
        EXPECT_FALSE(AuthSupport::instance()->authEvent.hasResultHandler());
        EXPECT_EQ(director.getRunningScene(), nullptr);
        EXPECT_EQ(director.getEventDispatcher().getListenerCount(), listenersBefore);
    }
}

}  // namespace
