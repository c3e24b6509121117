#pragma once

#include "panels/kit/PopupFrame.h"

// Asks the player to review the game in the app store. Reviewing opens the
// store page of the edition, marks the review in the guide step and has the
// scene send the reward trade (item 54) a minute later; both buttons store
// the time, so the offer pauses for a day. It adds itself to the scene.
class ReviewLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kReviewTag = 1;
    static constexpr int kLaterTag = 2;
    // The store pages of the two editions.
    static constexpr const char* kStorePage = "https://apps.swipequest.example/swipequest";
    static constexpr const char* kHdStorePage = "https://apps.swipequest.example/swipequest-hd";

    static ReviewLayer* create(GamePlay* scene);
    void reviewCallBack();
    void closeCallBack();

    // The stored time of the last close for that player.
    static std::string timeKey(int userId);

private:
    ReviewLayer() = default;
    void onButton(int tag) override;
    void onClose() override;
};
