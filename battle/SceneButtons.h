#pragma once

#include <array>
#include <functional>

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"

namespace vg {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace vg

// The battle scene's top bar (settings, share, ranking, card book,
// messages), the barrage button and the fold button that slides the bar
// out of view, with the reminder badges. Taps reach the openers the scene
// hands in; every tap is ignored while the scene's touch input is off.
class SceneButtons {
public:
    enum Button { Settings, Share, Ranking, CardBook, Messages, Barrage, Fold, kButtonCount };
    static constexpr int kShareBadge = 113, kRankingBadge = 111;
    static constexpr int kFoldedNicknameBadge = 112, kFoldedShareBadge = 114;
    static constexpr float kFoldSeconds = 0.1f;

    struct Wiring {
        vg::Node* scene = nullptr;
        vg::Size visible{960, 640};
        float uiScale = 1.0f;
        bool shareHidden = false;
        bool cardBook = true;
        std::function<bool()> touchEnabled;
        // Click sound (the scene checks its sound option).
        std::function<void()> click;
        // One per bar button but the fold button.
        std::array<std::function<void()>, Fold> openers;
        // The fold moves the zone-name board and hides the zones strip
        // (true) or brings both back (false).
        std::function<void(bool folding)> folded;
    };

    explicit SceneButtons(Wiring wiring);
    ~SceneButtons();
    SceneButtons(const SceneButtons&) = delete;
    SceneButtons& operator=(const SceneButtons&) = delete;

    // The bar's column of a button for the layout.
    static float column(Button button, bool shareHidden, bool cardBook);

    // defaultBtnCallback: fold or unfold.
    void toggleFold();
    // Badge 113 and 114 follow the daily share reward, 111 and 112 the
    // missing nickname (the folded ones only while folded).
    void updateBadges(bool shareReward, bool noNickname);

    // The barrage button's picture and caption made again (after the
    // barrage guide has spotlit it).
    void rebuildBarrageButton();

    // The lowest edge of the bar's buttons where they rest (unfolded), in the scene.
    float barBottom() const;

    vg::MenuItemImage* button(Button which) const { return buttons_[which]; }
    bool barFolded() const { return barFolded_; }
    bool barMoving() const { return barMoving_; }
    bool barShown() const { return barShown_; }

private:
    void tapped(Button which);
    void moveEnded(bool folding);

    Wiring wiring_;
    vg::RefPtr<vg::Menu> menu_;
    std::array<vg::MenuItemImage*, kButtonCount> buttons_{};
    vg::Sprite* foldedNickname_ = nullptr;
    vg::Sprite* foldedShare_ = nullptr;
    bool shareReward_ = false, noNickname_ = false;
    bool barFolded_ = false, barMoving_ = false, barShown_ = true;
    int movesLeft_ = 0;
};
