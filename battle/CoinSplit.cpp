/*
 * Turns the gold of one kill into a coin count and then into one value per coin, with split
 * relying on coinCount for a count of at least 1.
 */
#include "battle/CoinSplit.h"

#include <cmath>

#include "model/base/BigNumbers.h"

using namespace bigNumbers;

int CoinSplit::coinCount(clickerNum gold, int liveCoins, int monsterId, bool tenfoldGold) {
    if (tenfoldGold) return 1;
    int n = 1;
    // The fraction is cut: 2.7 gold gives 2 coins, and 0.5 gives 0, which the last line raises to
    // 1.
    if (liveCoins <= 5) n = less(gold, big(4)) ? static_cast<int>(SpecialCalc::toDouble(gold)) : 4;
    if (monsterId == kTreasureChestMonster) n = 6;
    return n < 1 ? 1 : n;
}

std::vector<clickerNum> CoinSplit::split(clickerNum gold, int liveCoins, int monsterId, bool tenfoldGold) {
    const int n = coinCount(gold, liveCoins, monsterId, tenfoldGold);
    if (n == 1) return {gold};
    if (n < 4) return std::vector<clickerNum>(static_cast<std::size_t>(n), big(1));
    if (less(big(10000), gold)) return std::vector<clickerNum>(static_cast<std::size_t>(n), div(gold, big(n)));
    const long long whole = static_cast<long long>(std::floor(SpecialCalc::toDouble(gold)));
    const long long q = whole / n;
    const long long r = whole % n;
    std::vector<clickerNum> values;
    values.reserve(static_cast<std::size_t>(n));
    // 10 gold in 4 coins has q = 2 and r = 2, so the coins are 3, 3, 2 and 2 and add up to the
    // whole part.
    for (int i = 0; i < n; ++i) values.push_back(big(static_cast<double>(i < r ? q + 1 : q)));
    return values;
}
