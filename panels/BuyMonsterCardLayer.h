#pragma once

#include <vector>

#include "panels/kit/PopupFrame.h"

// A pack of monster cards: six draws among the cards not yet full, one copy
// of each added to the model's card table and shown as two rows of three.
// It opens once the pack's trade is confirmed (or a task pays a pack).
class BuyMonsterCardLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kDraws = 6;

    static vg::RefPtr<BuyMonsterCardLayer> create();
    // Builds the frame only; buyCardType opens the pack.
    bool initWithSuperScene(GamePlay* scene);
    static BuyMonsterCardLayer* open(GamePlay* scene, int type);

    // Type 0 shows the title and draws the six cards; another type shows
    // the title only. A full book stops the draws where they are.
    void buyCardType(int type);

    // The ids drawn, in draw order (a card may come more than once).
    const std::vector<int>& getDrawnIds() const { return drawnIds_; }
    // The pictures of the draws, in draw order.
    const std::vector<vg::Sprite*>& getCards() const { return cards_; }
    vg::Label* getTitle() const { return title_; }

private:
    BuyMonsterCardLayer() = default;

    std::vector<int> drawnIds_;
    std::vector<vg::Sprite*> cards_;
    vg::Label* title_ = nullptr;
};
