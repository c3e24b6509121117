#pragma once

#include <memory>
#include <vector>

#include "battle/DiamondSpend.h"
#include "panels/kit/DiamondPriceTag.h"
#include "panels/kit/PopupFrame.h"

namespace vg {
class Dictionary;
class Menu;
class MenuItemImage;
class ScrollView;
}  // namespace vg

// The gilded heroes: every hero but the first, two to a row, with its
// gilds; a random gild bought with diamonds (trade 3, the grant opens when
// it is confirmed) and a gild moved off a hero for hero souls
// (ChangeGildedLayer). A tap on a gilded hero opens the move; a drag of the
// list by 5 points or more cancels it. Its buttons rest while a move is open
// and its hero taps while popupOpen is set.
class GildedLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 1000;
    static constexpr int kRandomGildTag = 1001;
    static constexpr int kGildItem = 3;
    // Child tags of a hero button; the level label is the portrait's 2001.
    static constexpr int kPortraitTag = 2000;
    static constexpr int kNameTag = 2001;
    static constexpr int kGildsTag = 2002;
    static constexpr int kCaptionTag = 2003;
    // Every gild adds this much to the bonus of the ancients and relics.
    static constexpr int kBaseBonus = 50;
    // A drag of the list by this much cancels a tap.
    static constexpr float kScrollCancel = 5.0f;

    static vg::RefPtr<GildedLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    static GildedLayer* open(GamePlay* scene);

    // Every hero button again from the model.
    void UpdateGildedStatus();
    void enableAllButtons();
    void disableAllButtons();
    bool buttonsDisabled() const { return disabled_; }
    // The hero-table index the move acts on.
    int getSelectedIndex() const { return selected_; }
    // Selects the hero at that hero-table index and opens its move (a tap's end).
    void openMove(int index);
    int getBonus() const { return bonus_; }

    // The refresh after a grant.
    bool takeValues(const PopupRequest& values) override;

    vg::ScrollView* getList() const { return list_; }
    // The button of hero-table index i (1 and up); null when none.
    vg::MenuItemImage* heroButton(int index) const;
    std::size_t heroButtonCount() const { return heroButtons_.size(); }
    vg::MenuItemImage* getRandomGildButton() const { return randomGild_; }
    const DiamondSpend* getSpend() const { return spend_.get(); }
    // Rows of the grid for that many heroes (the first is not listed).
    static int rowCount(int heroes);

private:
    GildedLayer() = default;
    void onButton(int tag) override;
    void onClose() override;
    void touchBegan(vg::Vec2 point) override;
    void touchMoved(vg::Vec2 point) override;
    void touchEnded(vg::Vec2 point) override;
    void addGildedButtons(int heroCount);
    void openHelp();
    // The enabled hero button under the world point, else null.
    vg::MenuItemImage* heroAt(vg::Vec2 world) const;

    std::unique_ptr<DiamondSpend> spend_;
    vg::ScrollView* list_ = nullptr;
    vg::Menu* heroMenu_ = nullptr;
    std::vector<vg::RefPtr<vg::MenuItemImage>> heroButtons_;
    vg::MenuItemImage* randomGild_ = nullptr;
    DiamondPriceTag priceTag_;
    bool disabled_ = false;
    int selected_ = 0;
    int pressedTag_ = -1;
    float beginOffsetY_ = 0;
    bool beganOutside_ = false;
    int bonus_ = 0;
    float cellHeight_ = 0;
};
