#pragma once

#include "panels/kit/PopupFrame.h"

// Tells a returning player how many diamonds the server granted while they
// were away; it only informs. It holds the touch gate while open, so with
// the offline-gold popup open too the scene stays blocked until both close.
class OfflineRewardLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kConfirmTag = 1;

    static OfflineRewardLayer* open(GamePlay* scene, int diamonds);
    int getDiamonds() const { return request_.number; }
    const PopupRequest* values() const override { return &request_; }

private:
    OfflineRewardLayer() = default;
    void SetAlertMessage(int diamonds);
    void onButton(int tag) override;

    PopupRequest request_;
};
