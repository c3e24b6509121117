#pragma once

#include <vector>

#include "model/base/clickerNum.h"

// How one kill's gold G falls into coins: one coin for the ten-times-gold
// monster; 4 (or the whole part of G when G < 4) while at most 5 coins lie,
// else 1; always 6 for the treasure-chest monster (id 30). Values: G for a
// single coin, 1 each for 2 or 3 coins, G / n each above 10000, else the
// whole part of G spread with the remainder on the first coins.
struct CoinSplit {
    static constexpr int kTreasureChestMonster = 30;

    static int coinCount(clickerNum gold, int liveCoins, int monsterId, bool tenfoldGold);
    static std::vector<clickerNum> split(clickerNum gold, int liveCoins, int monsterId, bool tenfoldGold);
};
