#include "panels/AncientResetLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"

using gamestyle::text;

vg::RefPtr<AncientResetLayer> AncientResetLayer::create() {
    return vg::RefPtr<AncientResetLayer>::adopt(new AncientResetLayer());
}

AncientResetLayer* AncientResetLayer::open(GamePlay* scene) {
    vg::RefPtr<AncientResetLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

bool AncientResetLayer::initWithSuperScene(GamePlay* scene) {
    Engine& engine = *scene->engine;
    // The refund first: from the fourth respec on it records the fee.
    refund_ = engine.getRespecHeroSouls();
    Options options;
    options.kind = PopupKind::AncientRespec;
    options.variant = Variant::Gate;
    options.message = vg::formatText(text("AncientResetLayer_cpp_1"), engine.respecWithheldSouls, refund_);
    options.messageSize = 34;
    // Above the buttons (a long text in a box reaching down to them ran into them).
    options.messageBox = vg::Size(0.8f, 0.42f);
    options.messageAt = vg::Vec2(0.5f, 0.62f);
    options.confirmCaption = text("AncientResetLayer_cpp_2");
    options.cancelCaption = text("AncientResetLayer_cpp_3");
    openDialog(PopupHost::of(scene), std::move(options));
    if (engine.respacCount < kFreeRespecs) {
        freeText_ = addLabel(vg::formatText(text("AncientResetLayer_cpp_4"), kFreeRespecs - engine.respacCount), 34,
                             vg::Color4B(166, 22, 14, 255), vg::Vec2(0.5f, 0.1f));
    }
    return true;
}

void AncientResetLayer::onConfirm() {
    GamePlay* scene = scene_;
    Engine& engine = *scene->engine;
    // Computed again: the model may have changed since it opened.
    engine.setRespec(engine.getRespecHeroSouls());
    scene->updateAncientEffect();
    scene->ResetComboClick();
}
