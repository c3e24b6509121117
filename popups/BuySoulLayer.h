#pragma once

#include <functional>

#include "panels/kit/ConfirmDialog.h"

// The store's question before it sells hero souls: how many, confirm or
// cancel. It leaves the store visible below (no dimming of its own) and
// holds popupOpen, so the store ignores its buttons meanwhile; every button
// closes it, and only confirm runs `confirmed` (the store's soul trade).
class BuySoulLayer : public ConfirmDialog {
public:
    static BuySoulLayer* open(GamePlay* scene, std::function<void()> confirmed);

private:
    BuySoulLayer() = default;
};
