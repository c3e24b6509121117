/*
 * Fills a confirm dialog with what an ascension yields and, on confirm, has the scene carry it
 * out. The dialog must be opened before the extra lines are added, since they take their place
 * from its background and message. The salvage line is made only for a positive total while the
 * equip function is on, so getSalvageText can return null; the block line is made either way and
 * merely hidden. The amounts are read once, at opening.
 */
#include "panels/ResetLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using gamestyle::text;

namespace {
const vg::Color4B kBlack(0, 0, 0, 255);
}  // namespace

vg::RefPtr<ResetLayer> ResetLayer::create() { return vg::RefPtr<ResetLayer>::adopt(new ResetLayer()); }

ResetLayer* ResetLayer::open(GamePlay* scene) {
    vg::RefPtr<ResetLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

bool ResetLayer::initWithSuperScene(GamePlay* scene) {
    Options options;
    options.kind = PopupKind::Ascension;
    options.variant = Variant::Standard;
    // With an ascendCount of 3 the text is given 3 and 30.
    options.message = vg::formatText(text("ResetLayer_cpp_1"), scene->ascendCount, scene->ascendCount * 10);
    // Higher and shorter than the kit's default, so that the salvage and the
    // block lines fit between it and the buttons.
    options.messageBox = vg::Size(0.8f, 0.26f);
    options.messageAt = vg::Vec2(0.5f, 0.75f);
    options.confirmCaption = text("ResetLayer_cpp_2");
    options.cancelCaption = text("ResetLayer_cpp_3");
    openDialog(PopupHost::of(scene), std::move(options));

    const vg::Size& size = getBackgroundSize();
    const clickerNum points = RelicItemHandle::getInstance()->getAllUnEquipSalvagePoints();
    if (bigNumbers::positive(points) && ConfigData::getInstance()->isEquipFunction()) {
        vg::Label* souls = getMessage();
        salvageText_ = gamestyle::label(vg::formatText(text("ResetLayer_cpp_6"), scene->bigText(points)), 28,
                                        vg::Color4B(0, 255, 0, 255));
        salvageText_->enableOutline(kBlack, 1);
        salvageText_->setMaxLineWidth(0.8f * size.width);
        salvageText_->setHorizontalAlignment(vg::TextHAlign::Center);
        salvageText_->setAnchorPoint(vg::Vec2(0.5f, 1.0f));
        // Anchored at its top edge, the text hangs 5 units under the message's lower edge, so a
        // message that wraps to more lines pushes it down.
        salvageText_->setPosition(0.5f * size.width,
                                  souls->getPositionY() - 0.5f * souls->getContentSize().height - 5);
        getBackground()->addChild(salvageText_, 2);
    }

    blockText_ = addLabel(text("ResetLayer_cpp_4"), 28, vg::Color4B(255, 0, 0, 255), vg::Vec2(0.5f, 0.4f));
    blockText_->enableOutline(kBlack, 1);
    blockText_->setVisible(false);
    // The limit itself still blocks: 100 open zones are too few, 101 are enough.
    if (scene->unlockedZoneCount <= kZonesNeeded) {
        blockConfirm();
        blockText_->setVisible(true);
    }
    return true;
}

void ResetLayer::onConfirm() {
    // Held in a local, so the calls after the reset do not read the popup's member again.
    GamePlay* scene = scene_;
    scene->ResetGamePlay(0);
    scene->ResetGameGuide1();
    scene->ShowAlertMessage(text("ResetLayer_cpp_5"));
}
