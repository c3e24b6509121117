#pragma once

#include <functional>

#include "panels/kit/PopupFrame.h"

namespace vg {
class Dictionary;
class Label;
class MenuItemImage;
}  // namespace vg

// The hero detail popup: the hero of the scene's infoPopupIndex with its
// values, and three buttons that buy 10, 25 or 100 levels at once. It sets
// the scene's levelupPopOpen while open.
class LevelupPopLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 1000;

    // `closed` runs when the popup closes (the hero page forgets it).
    static LevelupPopLayer* open(GamePlay* scene, std::function<void()> closed);
    const char* className() const override { return "LevelupPopLayer"; }

    void updateAllStatus(bool refreshTexts);
    void menuButtonsCallback(int tag);

    int getHeroId() const { return heroId_; }
    vg::MenuItemImage* getBuyButton(int tag) const;
    vg::Label* getCurrentLabel() const { return currentLabel_; }
    vg::Label* getNextLabel() const { return nextLabel_; }
    bool isCalled() const { return called_; }

private:
    LevelupPopLayer() = default;
    void build();
    void onButton(int tag) override;
    void onClose() override;
    vg::Dictionary* hero() const;
    std::string valueText(bool next) const;

    int heroId_ = 0;
    bool called_ = true;
    vg::Label* currentLabel_ = nullptr;
    vg::Label* nextLabel_ = nullptr;
    vg::Label* multiplierLabel_ = nullptr;
    vg::MenuItemImage* buttons_[3] = {nullptr, nullptr, nullptr};
    std::function<void()> closed_;
};
