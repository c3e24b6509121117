/*
 * Sends one diamond trade at a time and reports how it ended. press checks the balance, raises the
 * overlay and hands the engine a completion that reaches this object's state only through a weak
 * pointer, so the spend may be moved or destroyed while the trade runs.
 */
#include "battle/DiamondSpend.h"

#include <utility>

#include "battle/GamePlay.h"
#include "model/Engine.h"
#include "model/StoreItemHandle.h"

DiamondSpend::DiamondSpend(GamePlay& scene, int itemId, bool grant)
    : scene_(&scene), itemId_(itemId), grant_(grant), state_(std::make_shared<State>()) {}

DiamondSpend DiamondSpend::purchase(GamePlay& scene, int itemId) { return DiamondSpend(scene, itemId, false); }

DiamondSpend DiamondSpend::grant(GamePlay& scene, int itemId) { return DiamondSpend(scene, itemId, true); }

float DiamondSpend::currentPrice() const {
    return grant_ ? 0.0f : StoreItemHandle::getInstance()->getStoreCurPrice(itemId_);
}

DiamondSpend::Press DiamondSpend::press(Done done) {
    // A moved-from spend, or a scene without its model, sends nothing.
    if (!state_ || !scene_->engine) return Press::Waiting;
    if (state_->waiting) return Press::Waiting;
    if (!grant_ && !affordable(scene_->getTotalDiamond(), currentPrice())) {
        scene_->OpenStroeDiamond();
        return Press::ShopOpened;
    }
    // Set before the trade is sent, so a completion that runs inside the call would still find the
    // flag to clear.
    state_->waiting = true;
    scene_->CreateProgressLayer();
    // The scene owns the model that keeps this completion, so it outlives it.
    GamePlay* scene = scene_;
    std::weak_ptr<State> asker = state_;
    scene_->engine->tradeDiamond(Engine::GetTime(), itemId_, 0,
                                 [scene, asker, done = std::move(done)](Outcome outcome) {
                                     scene->RemoveProgressLayer();
                                     const std::shared_ptr<State> state = asker.lock();
                                     if (!state) return;
                                     // Cleared before the callback, so that done may press the
                                     // same spend again.
                                     state->waiting = false;
                                     if (done) done(outcome);
                                 });
    return Press::Sent;
}
