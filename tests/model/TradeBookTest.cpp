// The trade books alone: pending trades, replies to come, confirmed numbers
// and re-sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TradeBook.h"

namespace {

std::vector<std::string> numbersOf(const std::vector<TradeOrder>& trades) {
    std::vector<std::string> numbers;
    for (const TradeOrder& trade : trades) numbers.push_back(trade.tradeNo);
    return numbers;
}

using Numbers = std::vector<std::string>;

TEST(TradeBookTest, PendingTradesKeepTheirOrderAndNumbersOnce) {
    TradeBook book;
    book.addPending({"a", 5, 6.0f});
    book.addPending({"b", 61, 0.0f});
    book.addPending({"a", 7, 60.0f});  // the same number again: the first stays
    EXPECT_EQ(numbersOf(book.pending()), (Numbers{"a", "b"}));
    ASSERT_NE(book.pendingTrade("a"), nullptr);
    EXPECT_EQ(book.pendingTrade("a")->itemId, 5);
    EXPECT_EQ(book.pendingTrade("c"), nullptr);
}

TEST(TradeBookTest, SettlingNamesTheItemAndKeepsOnlyConfirmedNumbers) {
    const struct {
        TradeBook::Settled how;
        bool confirmed;
    } cases[] = {
        {TradeBook::Settled::Confirmed, true},
        {TradeBook::Settled::Refused, false},
        {TradeBook::Settled::Dropped, false},
    };
    for (const auto& c : cases) {
        TradeBook book;
        book.addPending({"a", 5, 6.0f});
        book.addPending({"b", 61, 0.0f});
        EXPECT_EQ(book.settle("a", c.how), 5);
        EXPECT_EQ(numbersOf(book.pending()), (Numbers{"b"}));
        EXPECT_EQ(book.isConfirmed("a"), c.confirmed);
        // Settled once: a second answer is about nothing pending.
        EXPECT_EQ(book.settle("a", c.how), std::nullopt);
        EXPECT_FALSE(book.isConfirmed("b"));
    }
}

TEST(TradeBookTest, RestoredTradesSkipUnnumberedConfirmedAndPendingOnes) {
    TradeBook book;
    book.addPending({"done", 5, 6.0f});
    book.settle("done", TradeBook::Settled::Confirmed);
    book.addPending({"open", 61, 0.0f});
    const std::vector<TradeOrder> restored =
        book.restore({{"x", 5, 6.0f}, {"", 6, 18.0f}, {"done", 5, 6.0f}, {"open", 61, 0.0f}, {"y", 7, 60.0f}});
    EXPECT_EQ(numbersOf(restored), (Numbers{"x", "y"}));
    EXPECT_EQ(numbersOf(book.pending()), (Numbers{"open", "x", "y"}));
}

TEST(TradeBookTest, AnAnswerTakesTheOldestRequestOfItsNumber) {
    TradeBook book;
    book.addPending({"a", 5, 6.0f});
    book.awaitPost();
    book.awaitTrade("a");
    book.awaitTrade("b");  // sent, but no longer pending
    book.awaitTrade("a");
    EXPECT_TRUE(book.awaitsTrade());

    EXPECT_EQ(book.answeredTrade(""), nullptr);
    const TradeOrder* answered = book.answeredTrade("a");
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->tradeNo, "a");
    // Taken off although no longer pending: an answer about nothing of ours.
    EXPECT_EQ(book.answeredTrade("b"), nullptr);
    EXPECT_EQ(book.answeredTrade("b"), nullptr);
    EXPECT_EQ(book.answeredTrade("c"), nullptr);
    // What is left: the post, then the second request for "a".
    EXPECT_EQ(book.takeUnanswered(), "");
    EXPECT_EQ(book.takeUnanswered(), "a");
    EXPECT_EQ(book.takeUnanswered(), "");
    EXPECT_FALSE(book.awaitsTrade());
}

TEST(TradeBookTest, TradeAndPostRepliesGoByOrderWithinTheirKind) {
    TradeBook book;
    book.awaitPost();
    book.awaitTrade("a");
    book.awaitPost();
    book.awaitTrade("b");
    EXPECT_EQ(book.takeTradeReply(), "a");
    book.takePostReply();
    EXPECT_EQ(book.takeTradeReply(), "b");
    EXPECT_EQ(book.takeTradeReply(), "");
    EXPECT_FALSE(book.awaitsTrade());
    book.takePostReply();
    book.takePostReply();  // nothing left: no fault
    EXPECT_EQ(book.takeUnanswered(), "");
}

TEST(TradeBookTest, APendingTradeIsSentAgainAFewTimesUntilItIsSettled) {
    TradeBook book;
    EXPECT_FALSE(book.countResend("a"));  // not pending
    book.addPending({"a", 5, 6.0f});
    for (int i = 0; i < TradeBook::kResendLimit; ++i) EXPECT_TRUE(book.countResend("a")) << i;
    EXPECT_FALSE(book.countResend("a"));
    // Settled and traded again under the same number: the count starts anew.
    book.settle("a", TradeBook::Settled::Dropped);
    EXPECT_FALSE(book.countResend("a"));
    book.addPending({"a", 5, 6.0f});
    EXPECT_TRUE(book.countResend("a"));
}

}  // namespace
