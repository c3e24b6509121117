#pragma once

#include <vector>

#include "panels/kit/PopupFrame.h"

namespace vg {
class Array;
}  // namespace vg
class AncientLayer;

// The summon popup: the ancients on offer (at most four, the bought
// offline ancients marked "NEW"), the summon cost in its title and the
// reroll that buys a fresh set for hero souls. An offer's tap opens its
// details (AncientLayer) with the accept button; while those are open the
// offers do not react. It closes itself when no offer is left.
class SelectAncientLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kRerollTag = 2;
    static constexpr int kMaxOffers = 4;
    // A reroll needs more offers than this on show.
    static constexpr int kRerollOffers = 3;

    static vg::RefPtr<SelectAncientLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    static SelectAncientLayer* open(GamePlay* scene);

    // Re-reads the offers and redraws them; closes the popup when none is left.
    void UpdateAncientsList();
    // An offer's tap (the button's tag is the ancient's id).
    void ancientButtonsCallback(vg::Ref* sender);

    vg::Label* getTitle() const { return title_; }
    vg::MenuItem* getRerollButton() const { return button(kRerollTag); }
    vg::Label* getRerollCost() const { return rerollCost_; }
    const std::vector<vg::MenuItemImage*>& offerButtons() const { return offers_; }
    const std::vector<vg::Label*>& newLabels() const { return newLabels_; }
    // The offer button of that ancient; null when it is not on show.
    vg::MenuItemImage* offerOf(int ancientId) const;
    bool isDetailOpen() const { return detailOpen_; }
    AncientLayer* getDetail() const { return detail_; }

private:
    SelectAncientLayer() = default;
    void onButton(int tag) override;
    void onClose() override;
    void show(vg::Array* offers);
    static bool isNew(int ancientId);

    vg::Label* title_ = nullptr;
    vg::Label* rerollCost_ = nullptr;
    vg::Sprite* rerollSoul_ = nullptr;
    std::vector<vg::MenuItemImage*> offers_;
    std::vector<vg::Label*> newLabels_;
    bool detailOpen_ = false;
    AncientLayer* detail_ = nullptr;
};
