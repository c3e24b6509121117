/*
 * Shows one offered ancient and summons it on demand. The frame is opened first, then the offer is
 * looked up in the engine by the scene's infoPopupIndex, and its texts are stacked in a scroll
 * area above an accept button carrying the price. Accepting passes the id kept at opening to the
 * engine, which decides whether the summon happens; on success the scene, its skill buttons and
 * the summon popup's list are refreshed. Accepting closes the popup whatever the engine answers.
 */
#include "panels/AncientLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "panels/SelectAncientLayer.h"
#include "panels/kit/VStack.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
const vg::Color4B kCostRed(166, 22, 14, 255);
const vg::Color4B kBlack(0, 0, 0, 255);

// Linear search by "id". A null list, entries that are no dictionaries and an unmatched id end in
// nullptr, so callers must test the result.
const vg::Dictionary* offerWithId(vg::Array* offers, int id) {
    if (!offers) return nullptr;
    for (long i = 0; i < static_cast<long>(offers->count()); ++i)
        if (const vg::Dictionary* offer = dictAt(offers, i); offer && intOf(offer, "id") == id) return offer;
    return nullptr;
}
}  // namespace

vg::RefPtr<AncientLayer> AncientLayer::create() { return vg::RefPtr<AncientLayer>::adopt(new AncientLayer()); }

AncientLayer* AncientLayer::open(GamePlay* scene, SelectAncientLayer* select) {
    vg::RefPtr<AncientLayer> popup = create();
    popup->initWithSuperScene(scene, select);
    // The local reference ends here, so the returned pointer is good only while the opened popup
    // is held elsewhere; don't keep it past closing.
    return popup.get();
}

bool AncientLayer::initWithSuperScene(GamePlay* scene, SelectAncientLayer* select) {
    select_ = select;
    Style style;
    style.variant = Variant::Transparent;
    style.kind = PopupKind::AncientOffer;
    style.hold = Hold::TouchGate;
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    id_ = scene->infoPopupIndex;
    const vg::Dictionary* offer = offerWithId(scene->engine->getAncientCellData(false), id_);
    // With no matching offer the frame stays open but empty: there is no scroll view and no accept
    // button, so accept() can't be reached with an unknown id.
    if (!offer) return true;
    name_ = textOf(offer, "name");
    const vg::Size& size = getBackgroundSize();
    const vg::Color4B brown = gamestyle::bodyText();

    scroll_ = vg::ScrollView::create(vg::Size(size.width, 0.65f * size.height));
    scroll_->setDirection(vg::ScrollView::Direction::Vertical);
    scroll_->setPosition(0, 0.28f * size.height);
    getBackground()->addChild(scroll_, 1);
    auto wrapped = [&](const std::string& shown, float fontSize, const vg::Color4B& color) {
        vg::Label* made = gamestyle::label(shown, fontSize, color);
        made->setMaxLineWidth(0.8f * size.width);
        made->setHorizontalAlignment(vg::TextHAlign::Left);
        return made;
    };
    VStack stack(scroll_->getContainer(), 0.1f * size.width, 20);
    // Clear of the soul and the cost above the accept button.
    stack.skip(30);
    const int maxLevel = intOf(offer, "maxLevel");
    // Rows are added from the bottom up: the story lies lowest and the name, added last, ends on
    // top. Reordering these calls reorders the popup.
    stack.add(wrapped(textOf(offer, "flavorText"), 24, brown));
    stack.add(wrapped(maxLevel < 1 ? text("AncientLayer_cpp_2") : vg::formatText(text("AncientLayer_cpp_1"), maxLevel), 24,
                      brown));
    stack.add(wrapped(textOf(offer, "fourDescription"), 24, brown));
    stack.add(wrapped(textOf(offer, "currentDescription"), 24, gamestyle::green()));
    stack.add(wrapped(name_, 30, brown));
    // Must follow the last row, since the stack's height is final only then.
    stack.fitScrollView(scroll_, size.width);

    const int cost = intOf(offer, "unlockCost");
    vg::MenuItemImage* acceptButton = addCaptionButton(text("AncientLayer_cpp_3"), kAcceptTag, vg::Vec2(0.5f, 0.15f), 28);
    const vg::Size buttonSize = acceptButton->getContentSize();
    vg::Sprite* soul = gamestyle::sprite("hero_soul.png");
    soul->setPosition(0.4f * buttonSize.width, 1.1f * buttonSize.height);
    acceptButton->addChild(soul, 1);
    vg::Label* costLabel = gamestyle::label(vg::formatText("%d", cost), 24, kCostRed);
    costLabel->enableOutline(kBlack, 1);
    costLabel->setPosition(0.6f * buttonSize.width, 1.05f * buttonSize.height);
    acceptButton->addChild(costLabel, 1);
    // Checked once, while building. Exactly enough souls suffices: with a cost of 5, a player
    // holding 5 can accept and one holding 4 can't.
    if (scene->heroSouls < cost) disableButton(acceptButton);
    return true;
}

void AncientLayer::onButton(int tag) {
    if (tag == kAcceptTag) accept();
}

void AncientLayer::accept() {
    // Copied first: the summon popup may close this one as it refreshes.
    GamePlay* scene = scene_;
    const vg::RefPtr<SelectAncientLayer> select = select_;
    const std::string name = name_;
    // A refusal skips the refreshes and the message. On success the model has already changed, so
    // what is redrawn below shows the new state.
    if (scene->engine->setAcceptAncient(id_)) {
        scene->RefreshAfterModelChange();
        scene->UpdateSkillButtons();
        if (select) select->UpdateAncientsList();
        scene->ShowAlertMessage(vg::formatText(text("AncientLayer_cpp_4"), name));
    }
    close();
}
