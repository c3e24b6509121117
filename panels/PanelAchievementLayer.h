#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/DiamondSpend.h"
#include "panels/kit/ListPanel.h"

namespace vg {
class Label;
class MenuItemImage;
class ProgressBar;
class ScrollView;
}  // namespace vg

// The achievements page of the left panel: every achievement as an icon in
// a scrolling grid of six, greyed until owned, the share owned as a bar and
// a percentage, and the milestone reward: at 25, 50, 70, 80, 90 and 100 %
// the player claims diamonds once each through a grant trade, applied only
// when the server confirms it. A tap on an icon highlights it and opens its
// info popup 0.2 s later (unless another popup opened meanwhile).
class PanelAchievementLayer : public ListPanel {
public:
    static constexpr int kPanelIndex = 1;
    static constexpr int kPerRow = 6;
    static constexpr float kHighlightSeconds = 0.2f;
    enum ItemKind : std::size_t { kIcons };

    struct Milestone {
        int percent, diamonds, itemId;
    };
    static const std::vector<Milestone>& milestones();
    // What the reward button offers for a share owned and the bought-items
    // list: the first unclaimed milestone (claimable when reached), or none
    // when all are claimed.
    struct Offer {
        std::optional<Milestone> milestone;
        bool claimable = false;
    };
    static Offer offerFor(int percent, const std::string& boughtItems);
    // The next milestone above the share, 0 at 100 %.
    static int nextMilestone(int percent);

    PanelAchievementLayer();
    ~PanelAchievementLayer() override;
    const char* className() const override { return "PanelAchievementLayer"; }

    // badge: shows or hides the tab's reward badge.
    bool initWithSuperScene(GamePlay* scene, vg::Node* parent, std::function<void(bool)> badge);
    void UpdateAchievements();
    // Re-reads the milestones; true when a reward can be claimed now.
    bool CheckAchieveReward();
    void rewardBtnCallBack();

    int getPercent() const { return percent_; }
    vg::MenuItemImage* getRewardButton() const { return rewardButton_; }
    vg::Label* getRewardLabel() const { return rewardLabel_; }
    vg::Label* getMilestoneLabel() const { return milestoneLabel_; }
    vg::Label* getPercentLabel() const { return percentLabel_; }
    vg::ScrollView* getScrollView() const { return scroll_; }
    const std::vector<vg::RefPtr<vg::Node>>& icons() const { return tracker().items(kIcons); }
    bool isClaiming() const { return spend_ && spend_->waiting(); }

protected:
    std::size_t rowCount() const override { return 0; }
    void buildRow(vg::TableViewCell*, std::size_t) override {}
    bool pressesAt(vg::Vec2 world) const override;
    void onTaps(const TapTracker::Taps& taps, vg::Vec2 world) override;
    void onShown(bool show) override;

private:
    void openInfo(int index);

    vg::ScrollView* scroll_ = nullptr;
    vg::ProgressBar* bar_ = nullptr;
    vg::Sprite* barFrame_ = nullptr;
    vg::Sprite* marker_ = nullptr;
    vg::Label* percentLabel_ = nullptr;
    vg::Label* milestoneLabel_ = nullptr;
    vg::Label* rewardLabel_ = nullptr;
    vg::MenuItemImage* rewardButton_ = nullptr;
    float milestoneRoom_ = 0;
    int percent_ = 0;
    int offeredItem_ = 0;
    std::optional<DiamondSpend> spend_;
    std::function<void(bool)> badge_;
};
