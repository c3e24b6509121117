#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/TradeOrder.h"

// The bookkeeping of the diamond trades: the trades pending until the
// server settles them, the replies still to come (in sending order: the
// shared HTTP client answers in that order), the numbers the server
// confirmed in this run, how often each pending trade was sent again and
// who waits to hear how a trade ended. It only keeps the books; the model
// sends, shows, saves and reports.
class TradeBook {
public:
    // How often one pending trade is sent again in one run.
    static constexpr int kResendLimit = 3;
    enum class Settled { Confirmed, Refused, Dropped };
    // How a trade ended for whoever asked for it: confirmed (its item is
    // applied), refused, failed (HTTP error, no answer, an answer failing
    // its check; the trade may stay pending and be sent again quietly), or
    // given up after the last "not yet".
    enum class Outcome { Confirmed, Refused, Failed, GivenUp };
    using Completion = std::function<void(Outcome)>;

    // ---- Pending trades, oldest first ----------------------------------
    const std::vector<TradeOrder>& pending() const { return pending_; }
    const TradeOrder* pendingTrade(const std::string& tradeNo) const;
    // A number the server confirmed in this run: it answers again with its
    // first result, so it must not be sent again.
    bool isConfirmed(const std::string& tradeNo) const { return confirmed_.count(tradeNo) != 0; }
    // Adds the trade unless its number is pending already.
    void addPending(const TradeOrder& trade);
    // The trades of a save that become pending (numbered, neither confirmed
    // nor pending yet), in order: they are to be sent again.
    std::vector<TradeOrder> restore(std::vector<TradeOrder> trades);
    // No longer pending, its re-sends forgotten; a confirmed number is kept.
    // The settled trade's item, or nothing when it was not pending.
    std::optional<int> settle(const std::string& tradeNo, Settled how);

    // ---- Replies to come -------------------------------------------------
    void awaitTrade(const std::string& tradeNo) { awaited_.push_back({true, tradeNo}); }
    // A message or barrage post, whose failure answers like a trade's.
    void awaitPost() { awaited_.push_back({false, {}}); }
    bool awaitsTrade() const;
    // The number of the oldest trade awaited, taken off; empty when none.
    std::string takeTradeReply();
    // A trade answer names its trade: it answers the oldest request for
    // that number, which is taken off. The pending trade of that number, or
    // null (an answer for no request, or for a trade no longer pending).
    const TradeOrder* answeredTrade(const std::string& tradeNo);
    // The oldest post awaited is taken off.
    void takePostReply();
    // The oldest reply of all did not come and is taken off: its trade
    // number, or empty for a post (or when nothing was awaited).
    std::string takeUnanswered();

    // ---- Completions -----------------------------------------------------
    // Kept with the trade of that number until its end is reported.
    void addCompletion(const std::string& tradeNo, Completion done);
    // The trade's completions, taken off: each is called once.
    std::vector<Completion> takeCompletions(const std::string& tradeNo);

    // ---- Re-sends --------------------------------------------------------
    // Counts one more re-send of a pending trade; false when it is not
    // pending or was sent again kResendLimit times already.
    bool countResend(const std::string& tradeNo);

private:
    struct Awaited {
        bool trade = false;
        std::string tradeNo;
    };

    std::vector<TradeOrder> pending_;
    std::deque<Awaited> awaited_;
    std::unordered_set<std::string> confirmed_;
    std::unordered_map<std::string, int> resends_;
    std::unordered_map<std::string, std::vector<Completion>> completions_;
};
