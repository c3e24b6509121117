/*
 * Follows trades by number from sending to settlement. A trade enters through addPending() or
 * restore(), its expected reply joins one queue shared with posts, and settle() takes it off the
 * pending list. Taking a reply off the queue does not settle its trade; settle() and
 * takeCompletions() are separate calls.
 */
#include "model/TradeBook.h"

#include <algorithm>
#include <utility>

// The pointer leads into pending_ and holds only until that list changes.
const TradeOrder* TradeBook::pendingTrade(const std::string& tradeNo) const {
    for (const TradeOrder& trade : pending_) {
        if (trade.tradeNo == tradeNo) return &trade;
    }
    return nullptr;
}

void TradeBook::addPending(const TradeOrder& trade) {
    if (!pendingTrade(trade.tradeNo)) pending_.push_back(trade);
}

std::vector<TradeOrder> TradeBook::restore(std::vector<TradeOrder> trades) {
    std::vector<TradeOrder> restored;
    for (TradeOrder& trade : trades) {
        if (trade.tradeNo.empty() || isConfirmed(trade.tradeNo) || pendingTrade(trade.tradeNo)) continue;
        // Added before the next entry is checked, so a number repeated in the save is skipped the
        // second time.
        pending_.push_back(trade);
        restored.push_back(std::move(trade));
    }
    return restored;
}

std::optional<int> TradeBook::settle(const std::string& tradeNo, Settled how) {
    resends_.erase(tradeNo);
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [&](const TradeOrder& trade) { return trade.tradeNo == tradeNo; });
    if (found == pending_.end()) return std::nullopt;
    const int itemId = found->itemId;
    pending_.erase(found);
    if (how == Settled::Confirmed) confirmed_.insert(tradeNo);
    return itemId;
}

bool TradeBook::awaitsTrade() const {
    return std::any_of(awaited_.begin(), awaited_.end(), [](const Awaited& awaited) { return awaited.trade; });
}

std::string TradeBook::takeTradeReply() {
    // Posts queued earlier are passed over and stay: from post, A, B this takes A and leaves post,
    // B.
    const auto found =
        std::find_if(awaited_.begin(), awaited_.end(), [](const Awaited& awaited) { return awaited.trade; });
    if (found == awaited_.end()) return {};
    std::string tradeNo = std::move(found->tradeNo);
    awaited_.erase(found);
    return tradeNo;
}

const TradeOrder* TradeBook::answeredTrade(const std::string& tradeNo) {
    if (tradeNo.empty()) return nullptr;
    const auto found = std::find_if(awaited_.begin(), awaited_.end(), [&](const Awaited& awaited) {
        return awaited.trade && awaited.tradeNo == tradeNo;
    });
    if (found == awaited_.end()) return nullptr;
    // The request is taken off even when its trade is no longer pending and the result is null.
    awaited_.erase(found);
    return pendingTrade(tradeNo);
}

void TradeBook::takePostReply() {
    const auto found =
        std::find_if(awaited_.begin(), awaited_.end(), [](const Awaited& awaited) { return !awaited.trade; });
    if (found != awaited_.end()) awaited_.erase(found);
}

std::string TradeBook::takeUnanswered() {
    if (awaited_.empty()) return {};
    Awaited oldest = std::move(awaited_.front());
    awaited_.pop_front();
    return oldest.trade ? oldest.tradeNo : std::string();
}

void TradeBook::addCompletion(const std::string& tradeNo, Completion done) {
    if (done) completions_[tradeNo].push_back(std::move(done));
}

std::vector<TradeBook::Completion> TradeBook::takeCompletions(const std::string& tradeNo) {
    const auto found = completions_.find(tradeNo);
    if (found == completions_.end()) return {};
    // Moved out and erased before the caller runs them, so a callback that adds another for this
    // number starts a new list.
    std::vector<Completion> taken = std::move(found->second);
    completions_.erase(found);
    return taken;
}

bool TradeBook::countResend(const std::string& tradeNo) {
    if (!pendingTrade(tradeNo)) return false;
    // A new entry starts at 0; with a limit of 3, the fourth call returns false and the count
    // stays at 3.
    int& sent = resends_[tradeNo];
    if (sent >= kResendLimit) return false;
    ++sent;
    return true;
}
