#pragma once

#include <string>
#include <vector>

#include "panels/kit/ListPanel.h"

namespace vg {
class Label;
class ScrollView;
}  // namespace vg

// The statistics page of the left panel (while the relic equipment is
// off): 25 rows of a name and a value (damage, gold, totals, records, play
// times, hero souls, cards) in a scrolling list and the hero-soul bonus
// line; the scene's one-second tick refreshes it.
class PanelRecordLayer : public ListPanel {
public:
    static constexpr int kPanelIndex = 2;
    static constexpr int kRows = 25;

    // A play time in the row's four keys: seconds, minutes, hours or days.
    static std::string timeText(double seconds, int firstKey);
    // The name key of row 0-24.
    static std::string nameKey(int row);

    PanelRecordLayer();
    ~PanelRecordLayer() override;
    const char* className() const override { return "PanelRecordLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);
    void updateRecordPanel();

    const std::vector<vg::Label*>& values() const { return values_; }
    vg::Label* getBonusLine() const { return bonus_; }

protected:
    std::size_t rowCount() const override { return 0; }
    void buildRow(vg::TableViewCell*, std::size_t) override {}

private:
    void createRecordPanel();

    vg::ScrollView* scroll_ = nullptr;
    std::vector<vg::Label*> values_;
    vg::Label* bonus_ = nullptr;
};
