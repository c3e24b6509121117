#pragma once

#include <memory>

#include "battle/DiamondSpend.h"
#include "panels/kit/DiamondPriceTag.h"
#include "panels/kit/PopupFrame.h"

class LinkLabel;
namespace vg {
class MenuItemImage;
}

// Calls one of the two heroes bought once with diamonds: the box hero
// (999, item 51) or the atlas hero (28, item 53), the one the scene's
// callHeroIndex names. It explains the hero, shows the list price and sends
// the trade; the box hero's popup links to the WeChat account popup. It
// adds itself to the scene (tag 125242) and holds the touch gate.
class CallNewHeroLayer : public PopupFrame {
public:
    static constexpr int kTag = 125242;
    static constexpr int kBuyTag = 1;
    static constexpr int kCloseTag = 0;

    static CallNewHeroLayer* create(GamePlay* scene);

    // The buy button: the diamond shop when diamonds are short, else one
    // trade at a time.
    void clickDiamondCallBack();
    void closeCallBack() { close(); }
    void weiXinCallBack();

    int getHeroId() const { return heroId_; }
    int itemId() const { return heroId_ == kBoxHeroId ? 51 : 53; }
    bool isBusy() const { return spend_ && spend_->waiting(); }
    vg::MenuItemImage* getBuyButton() const { return buyButton_; }
    LinkLabel* getLink() const { return link_; }
    const DiamondPriceTag& getPriceTag() const { return priceTag_; }

private:
    static constexpr int kBoxHeroId = 999;
    CallNewHeroLayer() = default;
    void build(GamePlay* scene);
    void onButton(int tag) override;

    int heroId_ = 0;
    vg::MenuItemImage* buyButton_ = nullptr;
    LinkLabel* link_ = nullptr;
    DiamondPriceTag priceTag_;
    std::unique_ptr<DiamondSpend> spend_;
};
