#pragma once

#include "panels/kit/PopupFrame.h"

namespace vg {
class ScrollView;
}

// The 30-yuan offer the store's month-card button opens: the ancients 29
// to 31 and the month card, bought for money through the SDK (product type
// 14). Any press lets go of it; its nodes go when its last holder does.
class BuyAncientLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kBuyTag = 1;
    static constexpr int kProductType = 14;

    static vg::RefPtr<BuyAncientLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    static BuyAncientLayer* open(GamePlay* scene);

    vg::ScrollView* getDescription() const { return description_; }

private:
    BuyAncientLayer() = default;
    void onButton(int tag) override;

    vg::ScrollView* description_ = nullptr;
};
