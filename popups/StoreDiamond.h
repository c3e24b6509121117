#pragma once

#include "panels/kit/PopupFrame.h"

namespace vg {
class Dictionary;
class Label;
class MenuItemImage;
}  // namespace vg

// The diamond shop: the diamond packs of "store.json" (two rows of three),
// bought for money through the SDK, and the balance. A press starts the
// SDK's purchase with the busy overlay up (one at a time); the model trades
// the SDK's order and credits the pack only when the server confirms it.
// Packs 1, 3 and 4 wear a first-purchase badge until their product type is
// in the bought items. The scene opens it through OpenStroeDiamond.
class StoreDiamond : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kFirstProduct = 1;
    static constexpr int kLastProduct = 6;
    // A product's SDK type, which is also its trade item, is its id + 4.
    static constexpr int kTypeOffset = 4;
    // The badge's children carry the product id + 100.
    static constexpr int kBadgeTagOffset = 100;

    static vg::RefPtr<StoreDiamond> create();
    bool initWithSuperScene(GamePlay* scene);
    static StoreDiamond* open(GamePlay* scene);

    // The SDK product type of a product id; 0 for an id the shop does not sell.
    static int productType(int productId);
    static bool hasFirstPurchaseBadge(int productId);
    // No first-purchase gift (item 12) is recorded in the bought items.
    bool isFirstBuyDiamond() const;
    // Takes the badge off a product button once its type is bought.
    void RemoveBtnChildren(vg::Node* button);
    void closeLayer() { close(); }
    // The gift popup calls it as it closes; nothing changes here.
    void changeLabelState() {}

    // The balance and the badges again, from the model (the model's
    // refresh after a confirmed trade).
    bool takeValues(const PopupRequest& values) override;
    void refresh();

    vg::Label* getBalance() const { return balance_; }
    vg::MenuItemImage* productButton(int productId) const;
    bool hasBadge(int productId) const;
    // The product pressed last (0 for none).
    int pressedProduct() const;

private:
    StoreDiamond() = default;
    void onButton(int tag) override;
    void addProduct(const vg::Dictionary* product, int index, vg::Size step);
    void addBadge(vg::MenuItemImage* button, int productId, const vg::Dictionary* product, vg::Label* count);
    bool bought(int type) const;

    vg::Label* balance_ = nullptr;
    vg::RefPtr<vg::Node> pressed_;
};
