/*
 * Prices a gild move, asks for confirmation and carries it out. Opening notes the selected hero
 * and disables the buttons of the gilded heroes' screen; confirming lets the model move the gild,
 * then refreshes the screens, names the receiver and closes. The model hands the receiver over in
 * movedGildHeroIndex, and onClose gives the buttons back.
 */
#include "panels/ChangeGildedLayer.h"

#include <cmath>
#include <string>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "panels/GildedLayer.h"
#include "panels/kit/AlertLayer.h"
#include "panels/kit/RichTextBox.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Sprite.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
// Below this many gilds the price doubles every kSmallStep, from then on every kLargeStep.
constexpr int kLargeFrom = 100;
constexpr int kSmallStep = 20;
constexpr int kLargeStep = 100;
constexpr double kLargeBase = 32.0;
}  // namespace

vg::RefPtr<ChangeGildedLayer> ChangeGildedLayer::create() {
    return vg::RefPtr<ChangeGildedLayer>::adopt(new ChangeGildedLayer());
}

ChangeGildedLayer* ChangeGildedLayer::open(GamePlay* scene, GildedLayer* gilded) {
    vg::RefPtr<ChangeGildedLayer> popup = create();
    popup->initWithSuperScene(scene, gilded);
    return popup.get();
}

// The integer division makes the steps: 0 to 19 gilds cost 2, 20 cost 4, and 99 give the exponent
// 99 / 20 + 1 = 5, so 32. From 100 on the base of 32 doubles per full hundred: 100 cost 64, 250
// cost 32 * 2^2 = 128.
int ChangeGildedLayer::movePrice(int totalGilds) {
    const int t = std::max(0, totalGilds);
    const double price =
        t < kLargeFrom ? std::pow(2.0, t / kSmallStep + 1) : kLargeBase * std::pow(2.0, t / kLargeStep);
    // Far beyond any soul count: the move is never affordable.
    return price >= 2147483647.0 ? 2147483647 : static_cast<int>(price);
}

int ChangeGildedLayer::calculateTotalGlides(const vg::Array* heroes) {
    // Summed in 64 bits and capped before the cast, so large gild counts cannot wrap round to a
    // low price. A null list or one with a single row counts as 0 gilds, which cost 2.
    long long total = 0;
    for (std::size_t row = 1; heroes && row < heroes->count(); ++row)
        total += intOf(dictAt(const_cast<vg::Array*>(heroes), static_cast<long>(row)), "gilded");
    return movePrice(static_cast<int>(std::min<long long>(total, 2147483647LL)));
}

int ChangeGildedLayer::calculateTotalGlides() const {
    return scene_ && scene_->engine ? calculateTotalGlides(scene_->engine->getGildedInfos()) : 0;
}

bool ChangeGildedLayer::initWithSuperScene(GamePlay* scene, GildedLayer* gilded) {
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::GildMove;
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    gilded_ = vg::RefPtr<GildedLayer>(gilded);
    if (!scene_ || !scene_->engine || !gilded) return true;
    const vg::Dictionary* hero = dictAt(scene_->engine->getGildedInfos(), gilded->getSelectedIndex());
    // Fixed at opening: confirm moves the gild off this hero even if the selection changes
    // meanwhile.
    heroId_ = intOf(hero, "id");
    const vg::Size& size = getBackgroundSize();
    const vg::Color4B brown = gamestyle::bodyText();
    vg::Node* words = RichTextBox::create({{text("ChangeGildedLayer_cpp_1"), brown},
                                           {vg::formatText("%d", calculateTotalGlides()), vg::Color4B(255, 0, 0, 255)},
                                           {text("ChangeGildedLayer_cpp_2"), brown},
                                           {textOf(hero, "name"), gamestyle::green()},
                                           {text("ChangeGildedLayer_cpp_3"), brown}},
                                          30, vg::Size(0.7f * size.width, 0.5f * size.height));
    words->setPosition(at(0.5f, 0.5f));
    getBackground()->addChild(words, 2);
    addCaptionButton(text("ChangeGildedLayer_cpp_8"), kConfirmTag, vg::Vec2(0.32f, 0.2f), 28);
    addCaptionButton(text("ChangeGildedLayer_cpp_9"), kCancelTag, vg::Vec2(0.68f, 0.2f), 28);
    gilded->disableAllButtons();
    return true;
}

void ChangeGildedLayer::onButton(int tag) {
    if (tag == kConfirmTag) {
        confirm();
        return;
    }
    close();
}

void ChangeGildedLayer::confirm() {
    if (!scene_ || !scene_->engine) return;
    // Computed anew from the current gilds; the price in the text dates from the opening.
    const int price = calculateTotalGlides();
    if (scene_->heroSouls < price) {
        AlertLayer::show(scene_, text("ChangeGildedLayer_cpp_10"));
        return;
    }
    GamePlay* scene = scene_;
    scene->UpdateProgressLayer(kBusySeconds);
    // The model refuses a move it cannot make (one hero, too few souls): nothing moves.
    scene->engine->setOtherHeroGilded(heroId_, price);
    // The screens follow the model, since they show the state after the move. The gilded heroes
    // may have closed in the meantime, hence the check.
    if (gilded_ && gilded_->isOpen()) gilded_->UpdateGildedStatus();
    scene->UpdateGameInfosFromEngineData();
    scene->UpdateLeftPanel(false);
    PopUpLabelMsg();
    close();
}

void ChangeGildedLayer::PopUpLabelMsg() {
    if (!scene_ || !scene_->engine) return;
    Engine& engine = *scene_->engine;
    // -1 stands for no receiver to announce. Setting it again below keeps a later call from
    // repeating the message.
    if (engine.movedGildHeroIndex == -1) return;
    const vg::Dictionary* receiver = dictAt(engine.getGildedInfos(), engine.movedGildHeroIndex);
    scene_->ShowAlertMessage(vg::formatText(text("ChangeGildedLayer_cpp_11"), textOf(receiver, "name")));
    engine.movedGildHeroIndex = -1;
}

// Undoes the disabling done at opening, whether the dialog ends by a confirmed move or by cancel.
void ChangeGildedLayer::onClose() {
    if (gilded_ && gilded_->isOpen()) gilded_->enableAllButtons();
    gilded_.reset();
}
