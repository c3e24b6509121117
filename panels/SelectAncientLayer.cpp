/*
 * Shows the offers as picture buttons and passes a tap on to a details popup. The buttons are made
 * once, from the offers found at opening; show then fills them in place, both the first time and
 * whenever UpdateAncientsList re-reads the offers. A button's tag carries the offered id, which is
 * how a tap and offerOf tell the offers apart. detailOpen_ and detail_ are set when the details
 * open and cleared by their close callback, so closing this popup can close the details with it.
 */
#include "panels/SelectAncientLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "panels/AncientLayer.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
const vg::Color4B kCostRed(166, 24, 22, 255);
const vg::Color4B kNewRed(255, 0, 0, 255);
const vg::Color4B kBlack(0, 0, 0, 255);
constexpr float kOfferScale = 1.8f;
// The width an offer may take, as a fraction of the board's.
constexpr float kOfferRoom = 0.18f;

// The four places are 0.18, 0.39, 0.60 and 0.81 of the board's width. The step of 0.21 exceeds
// kOfferRoom by 0.03, which is the gap left between two pictures of full width.
float offerX(int i) { return 0.18f + 0.21f * static_cast<float>(i); }
}  // namespace

vg::RefPtr<SelectAncientLayer> SelectAncientLayer::create() {
    return vg::RefPtr<SelectAncientLayer>::adopt(new SelectAncientLayer());
}

SelectAncientLayer* SelectAncientLayer::open(GamePlay* scene) {
    vg::RefPtr<SelectAncientLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

// Both ends count: 29, 30 and 31 are marked, 28 and 32 are not.
bool SelectAncientLayer::isNew(int ancientId) { return ancientId >= 29 && ancientId <= 31; }

bool SelectAncientLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::AncientSummon;
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    title_ = addBoxedLabel("0", 24, vg::Size(0.85f, 0.3f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.75f));

    vg::MenuItemImage* reroll = addCaptionButton(text("SelectAncientLayer_cpp_1"), kRerollTag, vg::Vec2(0.5f, 0.15f), 28);
    rerollSoul_ = gamestyle::sprite("hero_soul.png");
    reroll->addChild(rerollSoul_, 1);
    rerollCost_ = gamestyle::label("", 24, kCostRed);
    rerollCost_->setAnchorPoint(vg::Vec2(0, 0.5f));
    reroll->addChild(rerollCost_, 1);

    vg::Array* offers = scene->engine->getAncientCellData(true);
    const int count = offers ? std::min(static_cast<int>(offers->count()), kMaxOffers) : 0;
    // The number of buttons is settled here. A later, longer list shows no more than these, and a
    // shorter one hides the surplus.
    for (int i = 0; i < count; ++i) {
        const std::string picture = vg::formatText("%s.png", textOf(dictAt(offers, i), "fileName"));
        auto* offer =
            vg::MenuItemImage::create(picture, picture, [this](vg::Ref* sender) { ancientButtonsCallback(sender); });
        offer->setPosition(at(offerX(i), 0.48f));
        // Large pictures shrink to keep a gap between neighbours.
        const float width = offer->getContentSize().width;
        // On a board 600 wide an offer may take 108: a picture 100 wide is scaled by 1.08, while
        // one 50 wide would allow 2.16 and is held at 1.8. A width of zero skips the division.
        offer->setScale(width > 0 ? std::min(kOfferScale, kOfferRoom * getBackgroundSize().width / width) : kOfferScale);
        getMenu()->addItem(offer);
        offers_.push_back(offer);
        vg::Label* fresh = addLabel(text("SelectAncientLayer_cpp_2"), 28, kNewRed, vg::Vec2(offerX(i), 0.31f));
        fresh->enableOutline(kBlack, 1);
        newLabels_.push_back(fresh);
    }
    show(offers);
    return true;
}

vg::MenuItemImage* SelectAncientLayer::offerOf(int ancientId) const {
    // A hidden button keeps the tag of its last offer, so visibility is tested as well as the id.
    for (vg::MenuItemImage* offer : offers_)
        if (offer->isVisible() && offer->getTag() == ancientId) return offer;
    return nullptr;
}

// Writes the offers into the existing buttons by position. A null or shorter list is fine: the
// buttons without an offer are hidden along with their labels.
void SelectAncientLayer::show(vg::Array* offers) {
    const int count = offers ? static_cast<int>(offers->count()) : 0;
    int shown = 0;
    int unlockCost = 0, rerollCost = 0;
    for (std::size_t i = 0; i < offers_.size(); ++i) {
        const vg::Dictionary* offer = static_cast<int>(i) < count ? dictAt(offers, static_cast<long>(i)) : nullptr;
        vg::MenuItemImage* button = offers_[i];
        button->setVisible(offer != nullptr);
        newLabels_[i]->setVisible(false);
        if (!offer) continue;
        ++shown;
        const int id = intOf(offer, "id");
        const std::string picture = vg::formatText("%s.png", textOf(offer, "fileName"));
        button->setNormalImageName(picture);
        button->setSelectedImageName(picture);
        button->setTag(id);
        newLabels_[i]->setVisible(isNew(id));
        // The costs are taken from each offer in turn, so the last one shown decides the title and
        // the reroll price. With no offer both stay 0.
        unlockCost = intOf(offer, "unlockCost");
        rerollCost = intOf(offer, "rerollCost");
    }
    // The title's second number is what a reroll costs.
    title_->setString(vg::formatText(text("Globals_h_5"), unlockCost, rerollCost));
    rerollCost_->setString(vg::formatText("%d", rerollCost));

    vg::MenuItem* reroll = getRerollButton();
    const vg::Size size = reroll->getContentSize();
    const float costWidth = rerollCost_->getContentSize().width;
    // Icon and cost are centred over the button as a pair. With a button 200 wide, a cost 40 wide
    // and an icon 30 wide, the icon's centre is at 79.5 and the text runs from 95.5 to 135.5, so
    // the pair spans 64.5 to 135.5 around the middle at 100.
    rerollSoul_->setPosition(0.5f * size.width - 0.5f * costWidth - 0.5f, 1.1f * size.height);
    rerollCost_->setPosition(rerollSoul_->getPositionX() + 0.5f * rerollSoul_->getContentSize().width + 1,
                             1.05f * size.height);
    // Souls equal to the cost are enough, but a full set of four offers must be on show.
    const bool canReroll = scene_->heroSouls >= rerollCost && shown > kRerollOffers;
    reroll->setEnabled(canReroll);
    reroll->setColor(canReroll ? vg::Color3B(255, 255, 255) : vg::Color3B(90, 90, 90));
    if (vg::Node* caption = reroll->getChildByName("caption"))
        caption->setColor(canReroll ? vg::Color3B(255, 255, 255) : vg::Color3B(90, 90, 90));
}

void SelectAncientLayer::UpdateAncientsList() {
    if (!isOpen()) return;
    vg::Array* offers = scene_->engine->getAncientCellData(false);
    if (!offers || offers->count() == 0) {
        close();
        return;
    }
    show(offers);
}

void SelectAncientLayer::onButton(int tag) {
    if (tag != kRerollTag) return;
    GamePlay* scene = scene_;
    // The scene is refreshed only when the model took the reroll; the offers are re-read either
    // way, and UpdateAncientsList itself checks that the popup is still open.
    if (scene->engine->setRerollAncient()) {
        scene->RefreshAfterModelChange();
    }
    UpdateAncientsList();
}

void SelectAncientLayer::ancientButtonsCallback(vg::Ref* sender) {
    if (!isOpen() || detailOpen_) return;
    host().click(false);
    scene_->infoPopupIndex = static_cast<vg::Node*>(sender)->getTag();
    // Set before the details are opened, so another tap arriving meanwhile is already turned away.
    detailOpen_ = true;
    // Keeps this popup alive until the method returns, whatever opening the details sets off.
    vg::RefPtr<SelectAncientLayer> keep(this);
    detail_ = AncientLayer::open(scene_, this);
    // Clearing both makes the offers react again and leaves onClose no pointer to a popup that has
    // closed.
    detail_->whenClosed([this] {
        detailOpen_ = false;
        detail_ = nullptr;
    });
}

void SelectAncientLayer::onClose() {
    if (detail_) detail_->close();
}
