/*
 * Offers one diamond hero and passes a press of the buy button on to the diamond purchase. create
 * builds the popup in one go: the hero id read from the scene settles the item, the explaining
 * text, the price and whether a link appears. Afterwards a button's tag reaches onButton, which
 * starts the purchase, while the link has its own callback.
 */
#include "panels/CallNewHeroLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "panels/kit/LinkLabel.h"
#include "platform/base/Dictionary.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"

using recordAccess::intOf;

CallNewHeroLayer* CallNewHeroLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    // This reference spans just the build; the popup has to be added to the scene by openFrame
    // before it goes out of scope.
    vg::RefPtr<CallNewHeroLayer> popup = vg::RefPtr<CallNewHeroLayer>::adopt(new CallNewHeroLayer());
    popup->build(scene);
    // The scene holds it from here until it closes.
    return popup.get();
}

void CallNewHeroLayer::build(GamePlay* scene) {
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::NewHero;
    style.hold = Hold::TouchGate;
    style.closeTag = kCloseTag;
    style.tag = kTag;
    openFrame(scene, style);
    // Read before the calls to itemId(): 999 gives item 51 and other ids 53, so with the initial 0
    // the box hero would be priced and bought as item 53.
    heroId_ = intOf(scene->engine->getSpecialHeroData(scene->callHeroIndex), "id");
    spend_ = std::make_unique<DiamondSpend>(DiamondSpend::purchase(*scene, itemId()));
    const bool box = heroId_ == kBoxHeroId;

    addBoxedLabel(gamestyle::text(box ? "CallNewHeroLayer_cpp_4" : "CallNewHeroLayer_cpp_5"), 28, vg::Size(0.8f, 0.6f),
                  gamestyle::bodyText(), vg::Vec2(0.5f, 0.65f), true);
    buyButton_ = addCaptionButton(gamestyle::text("CallNewHeroLayer_cpp_1"), kBuyTag, vg::Vec2(0.5f, 0.3f), 20);
    // The list price is shown; the purchase compares the current one.
    priceTag_ = DiamondPriceTag::attach(buyButton_, DiamondPriceTag::listPrices(itemId()));

    // A flag that was never stored reads as false, so the box hero's link shows by default.
    const bool onUCOrXiaomi = vg::UserDefault::getInstance().getBoolForKey("isUCAndxiaomiplatform", false);
    if (box && !onUCOrXiaomi) {
        link_ = LinkLabel::create(gamestyle::text("CallNewHeroLayer_cpp_2"), 26, [this] { weiXinCallBack(); });
        link_->setPosition(at(0.5f, 0.15f));
        getBackground()->addChild(link_, 3);
    }
}

void CallNewHeroLayer::onButton(int tag) {
    if (tag == kBuyTag) clickDiamondCallBack();
}

void CallNewHeroLayer::clickDiamondCallBack() {
    if (!isOpen() || !spend_) return;
    // Confirmed: the model closes this popup and adds the hero. Any other
    // end leaves it open with the button working again.
    spend_->press();
}

void CallNewHeroLayer::weiXinCallBack() {
    if (scene_) scene_->popups().open(PopupRequest::of(PopupKind::Wechat));
}
