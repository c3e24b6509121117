#pragma once

#include <string>
#include <vector>

#include "panels/kit/ListPanel.h"

namespace vg {
class Label;
class Node;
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

    // The rows and the bonus line of both forms, in a scroll view.
    struct Rows {
        std::vector<vg::Label*> values;
        vg::Label* bonus = nullptr;
    };
    // The list on a board of that unscaled size: the scroll view over its
    // stretched backing, the rows in it.
    static Rows createList(vg::Node* background, const vg::Size& size);
    // Every value from the model and the scene.
    static void updateRows(GamePlay* play, const Rows& rows);

    PanelRecordLayer();
    ~PanelRecordLayer() override;
    const char* className() const override { return "PanelRecordLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);
    void updateRecordPanel();

    const std::vector<vg::Label*>& values() const { return rows_.values; }
    vg::Label* getBonusLine() const { return rows_.bonus; }

protected:
    std::size_t rowCount() const override { return 0; }
    void buildRow(vg::TableViewCell*, std::size_t) override {}

private:
    Rows rows_;
};
