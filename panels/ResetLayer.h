#pragma once

#include "panels/kit/ConfirmDialog.h"

// The ascension's confirmation: the hero souls it grants (and what the
// unequipped relic items salvage for), confirm and cancel. Confirming is
// blocked while 100 zones or fewer are open. Confirming ascends through the
// scene, starts the ancients tutorial and queues a message.
class ResetLayer : public ConfirmDialog {
public:
    // The zones that must be open before the ascension can be confirmed.
    static constexpr int kZonesNeeded = 100;

    static vg::RefPtr<ResetLayer> create();
    bool initWithSuperScene(GamePlay* scene);
    // Made and opened over the scene; it holds itself until it closes.
    static ResetLayer* open(GamePlay* scene);

    vg::Label* getSalvageText() const { return salvageText_; }
    vg::Label* getBlockText() const { return blockText_; }

private:
    ResetLayer() = default;
    void onConfirm() override;

    vg::Label* salvageText_ = nullptr;
    vg::Label* blockText_ = nullptr;
};
