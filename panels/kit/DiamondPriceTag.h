#pragma once

#include <string>

#include "platform/math/Color4B.h"

namespace vg {
class Label;
class Node;
class Sprite;
}  // namespace vg

// A diamond price on a shop button: the diamond "smallDiamond.png" and the
// price text side by side, the pair centred on the button; while the item
// is on sale the list price struck through above it and a sale badge for
// the caller to place. The number rules are static functions.
class DiamondPriceTag {
public:
    // The numbers one tag shows.
    struct Prices {
        int shown = 0;       // the price the tag shows
        int list = 0;        // the list price, struck through while on sale
        int discount = 100;  // percent of the list price charged
        bool sale = false;
    };
    // The look of the price text and where the pair sits.
    struct Look {
        float fontSize = 22.0f;
        vg::Color4B colour = vg::Color4B(166, 24, 22, 255);
        bool outlined = false;       // black outline of width 1
        float heightFraction = 1.0f;  // of the button's height
        float iconScale = 1.0f;       // of the diamond picture
        float iconHeight = 0.0f;      // the diamond's height in points; 0: its picture's
    };

    // The list price of the item, never a sale (what the new-hero popup shows).
    static Prices listPrices(int itemId);
    // List price P (whole diamonds); with the sale running and the item
    // discounted by d percent: shown int(d x P x 0.01), P struck through.
    static Prices salePrices(int itemId, bool saleRunning);
    // "CallNewHeroLayer_cpp_3" formatted with the price.
    static std::string priceText(int price);
    // "StoreLayer_cpp_36" formatted with d / 10 when that is whole, else d.
    static std::string badgeText(int discountPercent);

    // Adds the tag to the button (its children: the button owns them).
    static DiamondPriceTag attach(vg::Node* button, const Prices& prices, const Look& look);
    static DiamondPriceTag attach(vg::Node* button, const Prices& prices) { return attach(button, prices, Look()); }
    // The sale badge "recommendBg.png" with its discount text; null when
    // the prices show no sale.
    static vg::Sprite* makeBadge(const Prices& prices);

    // New numbers: texts, the old price and the centring follow.
    void show(const Prices& prices);

    vg::Sprite* diamond() const { return diamond_; }
    vg::Label* price() const { return price_; }
    vg::Label* oldPrice() const { return oldPrice_; }
    vg::Sprite* strike() const { return strike_; }

private:
    void place();

    vg::Node* button_ = nullptr;
    float heightFraction_ = 1.0f;
    float iconScale_ = 1.0f;
    vg::Sprite* diamond_ = nullptr;
    vg::Label* price_ = nullptr;
    vg::Label* oldPrice_ = nullptr;
    vg::Sprite* strike_ = nullptr;
};
