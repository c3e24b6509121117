#pragma once

#include "panels/PanelRecordLayer.h"
#include "panels/kit/PopupFrame.h"

// The statistics as a popup, opened from the settings while the relic
// equipment takes the left panel's third tab: the page's rows on
// "lp_background.png" with a close button. The scene's one-second tick
// refreshes it through the opener's update.
class PanelRecordPopup : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    // Made and opened over the scene; it holds itself until it closes.
    static PanelRecordPopup* open(GamePlay* scene);
    void updateRecordPanel();

    const std::vector<vg::Label*>& valueLabels() const { return rows_.values; }
    vg::Label* getBonusLine() const { return rows_.bonus; }

    // Any values of its kind refresh it.
    bool takeValues(const PopupRequest& values) override;

private:
    PanelRecordPopup() = default;

    PanelRecordLayer::Rows rows_;
};
