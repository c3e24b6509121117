#pragma once

#include <functional>
#include <memory>

#include "model/TradeBook.h"

class GamePlay;

// One thing bought with diamonds, or granted as diamonds, through a signed
// trade the game server settles. A press checks the balance against the
// item's current (discounted) price and opens the diamond shop when it is
// short; otherwise it shows the busy overlay and sends the trade, unless a
// trade of this spend still waits. The model applies the item only when the
// server confirms it; every end takes the overlay down, makes the spend
// usable again and reports to the press's callback.
//
// The callback is dropped when the spend is destroyed first, so a popup may
// keep its spend as a member and pass callbacks that use the popup.
class DiamondSpend {
public:
    using Outcome = TradeBook::Outcome;
    using Done = std::function<void(Outcome)>;
    // What a press did.
    enum class Press { Sent, ShopOpened, Waiting };

    // A purchase, checked against the balance.
    static DiamondSpend purchase(GamePlay& scene, int itemId);
    // A grant (the server charges nothing): never checked.
    static DiamondSpend grant(GamePlay& scene, int itemId);

    DiamondSpend(DiamondSpend&&) noexcept = default;
    DiamondSpend& operator=(DiamondSpend&&) noexcept = default;
    DiamondSpend(const DiamondSpend&) = delete;
    DiamondSpend& operator=(const DiamondSpend&) = delete;
    ~DiamondSpend() = default;

    Press press(Done done = {});
    // A trade of this spend was sent and has not ended yet.
    bool waiting() const { return state_ && state_->waiting; }
    int itemId() const { return itemId_; }
    bool isGrant() const { return grant_; }
    // What the balance is checked against: the current price of the item
    // (StoreItemHandle::getStoreCurPrice); 0 for a grant.
    float currentPrice() const;
    // The balance rule: a balance below the price is short.
    static bool affordable(int balance, float price) { return static_cast<float>(balance) >= price; }

private:
    struct State {
        bool waiting = false;
    };
    DiamondSpend(GamePlay& scene, int itemId, bool grant);

    GamePlay* scene_;
    int itemId_;
    bool grant_;
    std::shared_ptr<State> state_;
};
