#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"
#include "panels/kit/SheetLease.h"

// The reminder that diamonds can be earned, shown at the zone milestones
// (mode 1: zones 36, 71 and 102, each its own text) and for a zone the
// scene names (mode 2). It only informs; it holds no scene state.
class PopUpDiamondReminder : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static PopUpDiamondReminder* open(GamePlay* scene, int zone, int mode);
    // The text of a zone in a mode; empty when the zone has none.
    static std::string reminderText(int zone, int mode);
    int getZone() const { return zone_; }
    int getMode() const { return mode_; }
    const PopupRequest* values() const override { return &request_; }

private:
    PopUpDiamondReminder() = default;

    SheetLease sheet_{"wechat.plist"};
    PopupRequest request_;
    int zone_ = 0;
    int mode_ = 0;
};
