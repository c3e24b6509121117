#pragma once

#include "panels/kit/PopupFrame.h"

// Opens one pending treasure gild: a random hero other than the first gains
// a gild as the popup opens, and the popup shows who. The scene's treasure-
// box button goes when the last pending gild is taken. A second button leads
// to the gilded heroes. It holds the scene's touch gate closed while open.
class TreasureBoxLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kGildedTag = 2;
    // Treasure gild milestones lie this many zones apart.
    static constexpr int kMilestoneStep = 10;

    static vg::RefPtr<TreasureBoxLayer> create();
    // Builds the popup and grants the gild.
    bool initWithSuperScene(GamePlay* scene);
    static TreasureBoxLayer* open(GamePlay* scene);

    // The zone of the oldest of `pending` gilds when the latest milestone is `latest`.
    static int oldestPendingZone(int latest, int pending);
    // The hero that received the gild; 0 when none could (fewer than two heroes).
    int getHeroId() const { return heroId_; }
    vg::Label* getTitle() const { return title_; }

private:
    TreasureBoxLayer() = default;
    void onButton(int tag) override;

    int heroId_ = 0;
    vg::Label* title_ = nullptr;
};
