/*
 * Sells diamond packs in a grid of three columns beside the current balance. The engine's store
 * items are filtered by product id, and that id becomes the button's tag, from which the purchase
 * type and the tag of the first-purchase badge are both derived. A press shows the busy overlay
 * and starts the purchase. Later a DiamondShop request refreshes the balance and takes the badge
 * off packs that count as bought.
 */
#include "popups/StoreDiamond.h"

#include <string>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
constexpr const char* kCell = "diamondBg.png";
// The room between two product cells.
constexpr float kCellGap = 10.0f;
constexpr float kCountSize = 20.0f;
// The picture shown for a pack whose own picture is missing.
constexpr const char* kPackFallback = "bigDiamond.png";

// A picture that could not be loaded is recognised by its empty size and replaced by the fallback,
// so a pack never shows as nothing because of its file name.
vg::Sprite* picture(const std::string& name) {
    vg::Sprite* made = gamestyle::sprite(name);
    const vg::Size size = made->getContentSize();
    if (size.width <= 0 || size.height <= 0) gamestyle::setPicture(made, kPackFallback);
    return made;
}
}  // namespace

vg::RefPtr<StoreDiamond> StoreDiamond::create() { return vg::RefPtr<StoreDiamond>::adopt(new StoreDiamond()); }

StoreDiamond* StoreDiamond::open(GamePlay* scene) {
    // The local reference keeps the new popup alive while it is being set up and attached.
    vg::RefPtr<StoreDiamond> popup = create();
    popup->initWithSuperScene(scene);
    // The dimmer holds it from here until it closes.
    return popup.get();
}

// Zero stands for "not a product"; callers use it to skip store items and to ignore other button
// tags.
int StoreDiamond::productType(int productId) {
    return productId >= kFirstProduct && productId <= kLastProduct ? productId + kTypeOffset : 0;
}

bool StoreDiamond::hasFirstPurchaseBadge(int productId) { return productId == 1 || productId == 3 || productId == 4; }

// The commas delimit the number: in a comma-separated list ",12," cannot match inside ",112,".
// Without a scene or engine the answer is false, that is, not bought.
bool StoreDiamond::bought(int type) const {
    return scene_ && scene_->engine && scene_->engine->CheckIsItemId("," + std::to_string(type) + ",");
}

// Asks about the gift item's own type, not about the packs, so it is independent of the badges.
bool StoreDiamond::isFirstBuyDiamond() const { return !bought(GamePlay::kFirstPurchaseGiftItem); }

bool StoreDiamond::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::DiamondShop;
    style.background = "store_background.png";
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    // Without an engine the frame stays open but has no balance and no products, and the result is
    // still true.
    if (!scene_ || !scene_->engine) return true;
    Engine& engine = *scene_->engine;
    vg::Sprite* background = getBackground();

    vg::Sprite* board = gamestyle::sprite("store_top_board.png");
    board->setPosition(at(0.65f, 0.87f));
    background->addChild(board, 1);
    const vg::Size boardSize = board->getContentSize();
    vg::Sprite* diamond = gamestyle::sprite("bigDiamond.png");
    diamond->setPosition(vg::Vec2(0.11f * boardSize.width, 0.5f * boardSize.height));
    board->addChild(diamond);
    balance_ = gamestyle::label(vg::formatText("%d", scene_->getTotalDiamond()), 30, gamestyle::bodyText());
    // Anchored at the left so that a longer number grows away from the diamond picture.
    balance_->setAnchorPoint(vg::Vec2(0, 0.5f));
    balance_->setPosition(vg::Vec2(0.19f * boardSize.width, 0.5f * boardSize.height));
    board->addChild(balance_);

    vg::Sprite* side = gamestyle::sprite("qqBigBg.png");
    side->setPosition(at(0.18f, 0.5f));
    background->addChild(side, 1);
    const bool ucOrXiaomi = vg::UserDefault::getInstance().getBoolForKey("isUCAndxiaomiplatform", false);
    // The same test as SettingsLayer::qqLineShown: first status character '1', and not on the
    // excluded platforms. Keep the two alike.
    if (!engine.loginStatus.empty() && engine.loginStatus[0] == '1' && !ucOrXiaomi) {
        vg::Sprite* bonus = gamestyle::sprite("qqBg_2.png");
        const vg::Size sideSize = side->getContentSize();
        bonus->setPosition(vg::Vec2(0.5f * sideSize.width, 0.3f * sideSize.height));
        side->addChild(bonus);
    }

    // Made only to measure a cell; it is never added to the board.
    vg::Sprite* cell = gamestyle::sprite(kCell);
    const vg::Size step(cell->getContentSize().width + kCellGap, cell->getContentSize().height + kCellGap);
    vg::Array* products = engine.storeItems.get();
    int index = 0;
    for (std::size_t i = 0; products && i < products->count(); ++i) {
        const vg::Dictionary* product = dictAt(products, static_cast<long>(i));
        // An id the shop does not sell has no product type: it is not shown.
        if (!product || productType(intOf(product, "id")) == 0) continue;
        // The index advances only for products shown, so skipped entries leave no gap in the grid.
        addProduct(product, index++, step);
    }
    return true;
}

void StoreDiamond::addProduct(const vg::Dictionary* product, int index, vg::Size step) {
    const int id = intOf(product, "id");
    // Index 4 gives column 1 and row 1: one step right and one step down from the first cell.
    const float column = static_cast<float>(index % 3);
    const float row = static_cast<float>(index / 3);
    vg::MenuItemImage* button = addButton(kCell, kCell, id, vg::Vec2(0.43f, 0.6f));
    // The fraction places each button on the first cell, and the shift in points then moves it to
    // its own, so the spacing follows the cell picture's size.
    button->setPosition(button->getPosition() + vg::Vec2(column * step.width, -row * step.height));
    const vg::Size size = button->getContentSize();

    vg::Sprite* pack = picture(textOf(product, "fileName") + ".png");
    pack->setPosition(vg::Vec2(0.5f * size.width, 0.65f * size.height));
    button->addChild(pack);
    // The count and its bonus share one line of the cell.
    vg::Label* count =
        gamestyle::label(vg::formatText("x%d", intOf(product, "showCount")), kCountSize, gamestyle::bodyText());
    // Anchored at its lower left corner, because addBadge computes the bonus's start from this
    // position plus the label's width.
    count->setAnchorPoint(vg::Vec2(0, 0));
    count->setPosition(vg::Vec2(0.06f * size.width, 0.27f * size.height));
    button->addChild(count, 1);
    vg::Label* price =
        gamestyle::label(text("StoreDiamond_cpp_3") + textOf(product, "cost"), 24, vg::Color4B(255, 238, 191, 255));
    price->setAnchorPoint(vg::Vec2(0.5f, 0));
    price->setPosition(vg::Vec2(0.5f * size.width, 0.05f * size.height));
    price->enableOutline(gamestyle::bodyText(), 1);
    gamestyle::fitLabel(price, 0.95f * size.width);
    button->addChild(price, 1);
    // The badge needs both: an id that offers the first-purchase bonus and no earlier purchase of
    // its type.
    if (hasFirstPurchaseBadge(id) && !bought(productType(id))) addBadge(button, id, product, count);
}

// Adds four children to the button, all with the same tag, derived from the product id.
// RemoveBtnChildren finds them by that tag alone, so a further badge part must carry it too.
void StoreDiamond::addBadge(vg::MenuItemImage* button, int productId, const vg::Dictionary* product, vg::Label* count) {
    const int tag = productId + kBadgeTagOffset;
    const vg::Size size = button->getContentSize();
    vg::Sprite* badge = gamestyle::sprite("recommendBg.png");
    // The sale-badge picture is shared with the store: it is fitted to the
    // cell's top-left corner, and its text stands on the button unstretched.
    const vg::Size room(0.62f * size.width, 0.26f * size.height);
    const vg::Size badgeSize = badge->getContentSize();
    if (badgeSize.width > 0 && badgeSize.height > 0) {
        // Each axis has its own factor: on a 200 by 200 cell the room is 124 by 52, so a 100 by 40
        // picture is scaled by 1.24 and 1.3.
        badge->setScaleX(room.width / badgeSize.width);
        badge->setScaleY(room.height / badgeSize.height);
    }
    badge->setAnchorPoint(vg::Vec2(0, 1));
    badge->setPosition(vg::Vec2(0, size.height));
    badge->setTag(tag);
    button->addChild(badge, 2);
    vg::Label* first = gamestyle::label(text("StoreDiamond_cpp_1"), 20, vg::Color4B(255, 255, 0, 255));
    first->setRotation(-35);
    first->setPosition(vg::Vec2(0.45f * room.width, size.height - 0.35f * room.height));
    gamestyle::fitLabel(first, room.width);
    first->setTag(tag);
    // One layer above the badge picture, which would otherwise compete with it for the same spot.
    button->addChild(first, 3);

    vg::Label* twice = gamestyle::label(text("StoreDiamond_cpp_2"), 24, vg::Color4B(0, 255, 0, 255));
    twice->enableOutline(gamestyle::bodyText(), 2);
    twice->setPosition(vg::Vec2(0.5f * size.width, 0.6f * size.height));
    gamestyle::fitLabel(twice, 0.95f * size.width);
    twice->setTag(tag);
    button->addChild(twice, 2);

    // The bonus repeats the pack's own count: a pack of 60 reads "x60" followed by "+60".
    vg::Label* bonus =
        gamestyle::label(vg::formatText("+%d", intOf(product, "showCount")), kCountSize, gamestyle::green());
    bonus->setAnchorPoint(vg::Vec2(0, 0));
    // Starts exactly where the count ends, on the same base line.
    bonus->setPosition(count->getPosition() + vg::Vec2(count->getContentSize().width, 0));
    bonus->setTag(tag);
    button->addChild(bonus, 2);
}

void StoreDiamond::onButton(int tag) {
    if (!scene_ || !scene_->engine) return;
    const int type = productType(tag);
    // One purchase at a time: the busy overlay stays up until it ends.
    if (type == 0 || scene_->isBusyShown()) return;
    // Holds a counted reference, so pressedProduct can still read the tag if the button leaves the
    // board meanwhile.
    pressed_ = vg::RefPtr<vg::Node>(button(tag));
    const std::string user = std::to_string(scene_->engine->getUserId());
    // Raised before the purchase call, so that an answer arriving during the call already finds
    // the overlay up.
    scene_->CreateProgressLayer();
    Singleton<PurchaseSupport>::instance()->purchase(user.c_str(), user.c_str(), "", type, 1);
}

void StoreDiamond::RemoveBtnChildren(vg::Node* button) {
    if (!button) return;
    const int tag = button->getTag() + kBadgeTagOffset;
    bool removed = false;
    // The lookup returns one child at a time, so it repeats until none of the badge's parts is
    // left.
    while (vg::Node* child = button->getChildByTag(tag)) {
        button->removeChild(child, true);
        removed = true;
    }
    // Recorded only if something was removed; calling again for a button without a badge changes
    // nothing.
    if (removed && scene_ && scene_->engine) scene_->engine->recordBoughtItem(productType(button->getTag()));
}

bool StoreDiamond::takeValues(const PopupRequest& values) {
    if (values.kind != PopupKind::DiamondShop) return false;
    // The request's contents are not used: balance and purchases are read afresh from scene and
    // engine.
    refresh();
    return true;
}

void StoreDiamond::refresh() {
    if (!scene_) return;
    if (balance_) balance_->setString(vg::formatText("%d", scene_->getTotalDiamond()));
    for (int id = kFirstProduct; id <= kLastProduct; ++id) {
        // A pack not yet bought keeps its badge, and a bought one whose badge is already gone
        // passes through without effect.
        if (hasFirstPurchaseBadge(id) && bought(productType(id))) RemoveBtnChildren(productButton(id));
    }
}

vg::MenuItemImage* StoreDiamond::productButton(int productId) const {
    // The range check comes first, so the tag of some other button is not mistaken for a product.
    if (productType(productId) == 0) return nullptr;
    return dynamic_cast<vg::MenuItemImage*>(button(productId));
}

bool StoreDiamond::hasBadge(int productId) const {
    vg::MenuItemImage* item = productButton(productId);
    // Finding one part is enough, since the parts are added and removed together.
    return item && item->getChildByTag(productId + kBadgeTagOffset) != nullptr;
}

// Zero until the first purchase press; afterwards the product id, which is the button's tag.
int StoreDiamond::pressedProduct() const { return pressed_ ? pressed_->getTag() : 0; }
