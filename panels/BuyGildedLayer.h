#pragma once

#include <vector>

#include "panels/kit/PopupFrame.h"

namespace vg {
class Dictionary;
}

// Grants gilds and shows who received them. Type 0 (a confirmed gild
// purchase): three draws over every hero but the first, repeats allowed.
// Any other type (the first-purchase gift): the heroes with id 2 and 3 gain
// a gild and the next ascension 2 hero souls. It holds popupOpen while open;
// OK leads to the gilded heroes.
class BuyGildedLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kOkTag = 1;
    static constexpr int kPurchaseDraws = 3;
    static constexpr int kGiftSouls = 2;

    static vg::RefPtr<BuyGildedLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Grants by the type and shows the grant.
    void buyGildedType(int type);
    static BuyGildedLayer* open(GamePlay* scene, int type);

    // The hero ids that gained a gild, in the order shown.
    const std::vector<int>& getGildedIds() const { return gildedIds_; }
    vg::Label* getTitle() const { return title_; }

private:
    BuyGildedLayer() = default;
    void onButton(int tag) override;
    void addHero(const vg::Dictionary* hero, float x);

    std::vector<int> gildedIds_;
    vg::Label* title_ = nullptr;
};
