#pragma once

#include "panels/kit/PopupFrame.h"

class GildedLayer;
namespace vg {
class Array;
}

// Moves one gild off the hero the gilded heroes selected onto a random other
// hero, for hero souls: the price doubles with every 20 gilds up to 99, then
// with every 100. Short of souls an alert says so and the dialog stays; the
// gilded heroes' buttons rest while it is open.
class ChangeGildedLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kConfirmTag = 1;
    static constexpr int kCancelTag = 2;
    // How long the busy overlay shows over a move.
    static constexpr float kBusySeconds = 0.6f;

    static vg::RefPtr<ChangeGildedLayer> create();
    bool initWithSuperScene(GamePlay* scene, GildedLayer* gilded);
    static ChangeGildedLayer* open(GamePlay* scene, GildedLayer* gilded);

    // The hero-soul price of one move over the heroes' gilds (the first
    // hero's do not count).
    static int calculateTotalGlides(const vg::Array* heroes);
    // The same price for t gilds.
    static int movePrice(int totalGilds);
    int calculateTotalGlides() const;
    // Announces the hero that received the gild, once.
    void PopUpLabelMsg();
    void closeLayer() { close(); }

    int getHeroId() const { return heroId_; }

private:
    ChangeGildedLayer() = default;
    void onButton(int tag) override;
    void onClose() override;
    void confirm();

    vg::RefPtr<GildedLayer> gilded_;
    int heroId_ = 0;
};
