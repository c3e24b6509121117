#pragma once

#include <string>

#include "model/base/clickerNum.h"
#include "panels/kit/PopupFrame.h"

// Greets a returning player with the time away and the gold the heroes
// earned meanwhile (the scene has added it). It holds the touch gate while
// open; the scene's closing hook clears its flag and may offer the review.
class OfflineGoldLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kConfirmTag = 1;

    static OfflineGoldLayer* open(GamePlay* scene, const PopupRequest& request);
    // Shows these values in place of the earlier ones.
    void SetAlertMessage(clickerNum gold, long secondsAway);

    // The time line for that many seconds away (never negative).
    static std::string timeText(long secondsAway);
    const clickerNum& getOfflineGold() const { return offlineGold_; }
    vg::Label* getTimeLabel() const { return timeLabel_; }
    vg::Label* getGoldLabel() const { return goldLabel_; }

    bool takeValues(const PopupRequest& values) override;
    const PopupRequest* values() const override { return &request_; }

private:
    OfflineGoldLayer() = default;
    void onButton(int tag) override;

    PopupRequest request_;
    clickerNum offlineGold_;
    vg::Label* timeLabel_ = nullptr;
    vg::Label* goldLabel_ = nullptr;
};
