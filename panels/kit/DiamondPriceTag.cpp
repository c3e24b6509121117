/*
 * Works out the diamond price of a store item and draws it on a button. listPrices or salePrices
 * fills a Prices value, attach creates the icon, the price and the struck-out old price as
 * children of the button, and show writes the numbers and has place() line them up. Later price
 * changes need only show. The sale badge is made separately.
 */
#include "panels/kit/DiamondPriceTag.h"

#include <string>

#include "battle/GameStyle.h"
#include "model/StoreItemHandle.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

const vg::Color4B kOutline(0, 0, 0, 255);

void outline(vg::Label* label) { label->enableOutline(kOutline, 1); }

}  // namespace

DiamondPriceTag::Prices DiamondPriceTag::listPrices(int itemId) {
    Prices prices;
    prices.list = static_cast<int>(StoreItemHandle::getInstance()->getStoreItemPrice(itemId));
    prices.shown = prices.list;
    return prices;
}

// The discount is the percent still to pay, not the percent taken off, and fractions are dropped:
// 75 on a list price of 99 gives 74.25, shown as 74. Without a sale the shown price equals the
// list price.
DiamondPriceTag::Prices DiamondPriceTag::salePrices(int itemId, bool saleRunning) {
    Prices prices = listPrices(itemId);
    const StoreItemHandle* store = StoreItemHandle::getInstance();
    if (!saleRunning || !store->isDiscount(itemId)) return prices;
    prices.sale = true;
    prices.discount = store->getStoreItemDiscount(itemId);
    prices.shown = static_cast<int>(prices.discount * prices.list * 0.01);
    return prices;
}

std::string DiamondPriceTag::priceText(int price) {
    return vg::formatText(gamestyle::text("CallNewHeroLayer_cpp_3"), price);
}

// Multiples of ten are shortened to tenths: 80 is shown as 8, while 75 stays 75.
std::string DiamondPriceTag::badgeText(int discountPercent) {
    const int shown = discountPercent % 10 == 0 ? discountPercent / 10 : discountPercent;
    return vg::formatText(gamestyle::text("StoreLayer_cpp_36"), shown);
}

// A null button gives an empty tag, on which show does nothing.
DiamondPriceTag DiamondPriceTag::attach(vg::Node* button, const Prices& prices, const Look& look) {
    DiamondPriceTag tag;
    if (!button) return tag;
    tag.button_ = button;
    tag.heightFraction_ = look.heightFraction;
    tag.iconScale_ = look.iconScale;
    tag.diamond_ = gamestyle::sprite("smallDiamond.png");
    const float pictureHeight = tag.diamond_->getContentSize().height;
    // A wanted height wins over the plain scale: 30 for a picture 40 high gives 0.75. A picture
    // without height falls back to the scale.
    if (look.iconHeight > 0.0f && pictureHeight > 0.0f) tag.diamond_->setScale(look.iconHeight / pictureHeight);
    else tag.diamond_->setScale(look.iconScale);
    button->addChild(tag.diamond_);
    tag.price_ = gamestyle::label("", look.fontSize, look.colour);
    if (look.outlined) outline(tag.price_);
    button->addChild(tag.price_);
    tag.oldPrice_ = gamestyle::label("", look.fontSize, gamestyle::white());
    outline(tag.oldPrice_);
    tag.oldPrice_->setAnchorPoint(vg::Vec2(0.0f, 0.0f));
    button->addChild(tag.oldPrice_);
    tag.strike_ = gamestyle::sprite("cell_1.png");
    // As a child of the old price, the line is hidden along with it and is placed in its
    // coordinates.
    tag.oldPrice_->addChild(tag.strike_);
    tag.show(prices);
    return tag;
}

// Returns null when there is no sale. The badge has no parent yet; the caller has to add it.
vg::Sprite* DiamondPriceTag::makeBadge(const Prices& prices) {
    if (!prices.sale) return nullptr;
    vg::Sprite* badge = gamestyle::sprite("recommendBg.png");
    vg::Label* words = gamestyle::label(badgeText(prices.discount), 20, vg::Color4B(255, 255, 0, 255));
    outline(words);
    words->setRotation(-42.0f);
    const vg::Size size = badge->getContentSize();
    words->setPosition(0.38f * size.width, 0.6f * size.height);
    badge->addChild(words);
    return badge;
}

void DiamondPriceTag::show(const Prices& prices) {
    if (!button_) return;
    price_->setString(priceText(prices.shown));
    oldPrice_->setString(vg::formatText("%d", prices.list));
    oldPrice_->setVisible(prices.sale);
    // Has to follow the new texts, because the layout depends on their widths.
    place();
}

// On a button 200 wide, an icon of 30 and a price of 70 leave a left edge of 50, so their centres
// lie at 65 and 115.
void DiamondPriceTag::place() {
    const vg::Size box = button_->getContentSize();
    // The content size ignores scaling, so the scale is multiplied in here.
    const float iconWidth = diamond_->getContentSize().width * diamond_->getScaleX();
    const float priceWidth = price_->getContentSize().width;
    const float y = heightFraction_ * box.height;
    // The pair's left edge so that icon and price together sit centred.
    const float left = 0.5f * (box.width - iconWidth - priceWidth);
    diamond_->setPosition(left + 0.5f * iconWidth, y);
    price_->setPosition(left + iconWidth + 0.5f * priceWidth, y);
    // The old price just above the price text, the line across it.
    const vg::Size old = oldPrice_->getContentSize();
    oldPrice_->setPosition(left + iconWidth, y + 0.5f * price_->getContentSize().height);
    const float lineWidth = strike_->getContentSize().width;
    // Stretches the line to the old price's width: 40 over a picture 10 wide gives 4. A picture
    // without width keeps a scale of 1.
    strike_->setScaleX(lineWidth > 0.0f ? old.width / lineWidth : 1.0f);
    strike_->setScaleY(1.5f);
    strike_->setPosition(0.5f * old.width, 0.5f * old.height);
}
