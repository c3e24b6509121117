#pragma once

#include <cstddef>

#include "panels/kit/ListPanel.h"
#include "platform/base/Array.h"

class LevelUpLayer;
namespace vg {
class ColorLayer;
class Label;
class MenuItemImage;
}  // namespace vg

// The ancients page of the left panel: the hero souls and the souls the
// next ascension brings on its board, then the owned ancients in summon
// order, each with its +1 button that levels it for hero souls. While the
// player has neither an ancient nor a soul a lock text stands in for the
// list. The board opens the ancients bonus summary, an icon its ancient's
// info, the summon button the summon popup and the respec button the
// respec; a +1 counts only as a tap that ends on it within the slop, at
// full opacity, and not while the short busy overlay after a level-up shows.
class PanelAncientLayer : public ListPanel {
public:
    // The tracker's item kinds.
    enum ItemKind : std::size_t { kUpgradeButtons, kIcons };
    static constexpr int kPanelIndex = 4;
    // The +1 button's tag: row * kRowTag + ancient id.
    static constexpr int kRowTag = 100;
    // How long the busy overlay blocks presses after a level-up.
    static constexpr float kBusySeconds = 0.5f;

    PanelAncientLayer();
    ~PanelAncientLayer() override;
    const char* className() const override { return "PanelAncientLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);
    // The lock or the list (the list stays once built).
    void CheckIsOpenAncient();
    // The board's labels and the rows anew.
    void updateAncientData();

    bool isOpened() const { return opened_; }
    bool isBusy() const;
    vg::Sprite* getLock() const { return lock_; }
    vg::Label* getSoulsLabel() const { return soulsLabel_; }
    vg::Label* getAscendLabel() const { return ascendLabel_; }
    vg::MenuItemImage* getSummonButton() const { return summonButton_; }
    vg::MenuItemImage* getRespecButton() const { return respecButton_; }
    vg::MenuItemImage* getHelpButton() const { return helpButton_; }
    const std::vector<vg::RefPtr<vg::Node>>& upgradeButtons() const { return tracker().items(kUpgradeButtons); }
    const std::vector<vg::RefPtr<vg::Node>>& icons() const { return tracker().items(kIcons); }
    // The owned ancients as last read.
    vg::Array* ancients() const { return ancients_.get(); }

protected:
    std::size_t rowCount() const override;
    void buildRow(vg::TableViewCell* cell, std::size_t idx) override;
    bool acceptsTouches() const override;
    bool pressesAt(vg::Vec2 world) const override;
    void onPressed(vg::Vec2 world) override;
    void onTaps(const TapTracker::Taps& taps, vg::Vec2 world) override;

private:
    void OpenAncientEffect();
    void placeButtons();
    void updateBoard();
    bool onBoard(vg::Vec2 world) const;
    void levelUp(int tag);
    void showInfoPopup(int row);
    void StartProgress();
    void StopProgress();

    vg::RefPtr<vg::Array> ancients_;
    bool opened_ = false;
    bool boardPressed_ = false;
    vg::Label* soulsLabel_ = nullptr;
    vg::Label* ascendLabel_ = nullptr;
    vg::Sprite* lock_ = nullptr;
    vg::Sprite* more_ = nullptr;
    vg::ColorLayer* busy_ = nullptr;
    vg::MenuItemImage* summonButton_ = nullptr;
    vg::MenuItemImage* respecButton_ = nullptr;
    vg::MenuItemImage* helpButton_ = nullptr;
    vg::RefPtr<LevelUpLayer> levelUpEffect_;
};
