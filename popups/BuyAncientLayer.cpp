/*
 * Builds a purchase popup with a title, a scrolling description and a buy button that carries its
 * price, and starts the purchase when that button is pressed. open makes the popup and has
 * initWithSuperScene fill it in; presses come back through onButton. The purchase is handed over
 * and the popup goes at once, so nothing here waits for the outcome.
 */
#include "popups/BuyAncientLayer.h"

#include <string>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "panels/kit/VStack.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"

using gamestyle::text;

vg::RefPtr<BuyAncientLayer> BuyAncientLayer::create() {
    return vg::RefPtr<BuyAncientLayer>::adopt(new BuyAncientLayer());
}

BuyAncientLayer* BuyAncientLayer::open(GamePlay* scene) {
    vg::RefPtr<BuyAncientLayer> popup = create();
    popup->initWithSuperScene(scene);
    // It holds itself until a press lets it go.
    return popup.get();
}

bool BuyAncientLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::RemovedByDestruction;
    style.kind = PopupKind::AncientPack;
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    const vg::Size& size = getBackgroundSize();
    addLabel(text("StoreLayer_cpp_21"), 36, gamestyle::bodyText(), vg::Vec2(0.5f, 0.88f));

    // A little under the title, so that the two never touch.
    description_ = vg::ScrollView::create(vg::Size(0.9f * size.width, 0.54f * size.height));
    description_->setDirection(vg::ScrollView::Direction::Vertical);
    // The view spans 0.26 to 0.80 of the board's height (0.26 + 0.54), between the buy button at
    // 0.15 and the title at 0.88.
    description_->setPosition(at(0.05f, 0.26f));
    getBackground()->addChild(description_, 2);
    vg::Label* words = gamestyle::label(text("BuyAncientLayer_1"), 24, gamestyle::bodyText());
    // Wrapped at the view's own width, so longer text grows in height alone and vertical scrolling
    // reaches all of it.
    words->setMaxLineWidth(0.9f * size.width);
    VStack stack(description_->getContainer(), 0, 0);
    stack.add(words);
    stack.fitScrollView(description_, 0.9f * size.width);

    vg::MenuItemImage* buy = addCaptionButton(text("StoreLayer_cpp_11"), kBuyTag, vg::Vec2(0.5f, 0.15f), 26);
    const vg::Size buttonSize = buy->getContentSize();
    vg::Label* price = gamestyle::label(text("BuyAncientLayer_2"), 22, vg::Color4B(252, 214, 139, 255));
    price->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    // In the button's own space, so the price sits at its top edge and moves with it.
    price->setPosition(vg::Vec2(0.5f * buttonSize.width, buttonSize.height));
    buy->addChild(price, 1);
    return true;
}

void BuyAncientLayer::onButton(int tag) {
    GamePlay* scene = scene_;
    // Without an engine, or while the scene shows itself busy, a buy press starts nothing and just
    // closes the popup.
    if (tag == kBuyTag && scene && scene->engine && !scene->isBusyShown()) {
        const std::string user = std::to_string(scene->engine->getUserId());
        scene->CreateProgressLayer();
        Singleton<PurchaseSupport>::instance()->purchase(user.c_str(), user.c_str(), "", kProductType, 1);
    }
    // Every press lets it go.
    close();
}
