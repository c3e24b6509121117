#pragma once

#include "panels/kit/ConfirmDialog.h"

// Asks whether to exchange salvage points for one new relic item; the
// confirm checks the balance again, then opens the obtained-items popup on
// the new item (or, short of points, alerts and takes nothing). It adds
// itself to the scene; its buttons click whatever the sound option says.
class ExchangeEquipLayer : public ConfirmDialog {
public:
    static ExchangeEquipLayer* create(GamePlay* scene);

private:
    ExchangeEquipLayer() = default;
    void onConfirm() override;
};
