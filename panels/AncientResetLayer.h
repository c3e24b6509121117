#pragma once

#include "panels/kit/ConfirmDialog.h"

// The ancients respec's confirmation: the hero souls given back for every
// owned ancient and the fee kept, and while respecs are still free how many
// are left. It holds the scene's touch gate closed while open. Confirming
// refunds the souls, starts the ancients over and refreshes the scene.
class AncientResetLayer : public ConfirmDialog {
public:
    // The respecs that refund everything.
    static constexpr int kFreeRespecs = 3;

    static vg::RefPtr<AncientResetLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Made and opened over the scene; it holds itself until it closes.
    static AncientResetLayer* open(GamePlay* scene);

    // The refund shown, computed when it opened.
    int getRefund() const { return refund_; }
    // The free respecs line; null when none are left.
    vg::Label* getFreeText() const { return freeText_; }

private:
    AncientResetLayer() = default;
    void onConfirm() override;

    int refund_ = 0;
    vg::Label* freeText_ = nullptr;
};
