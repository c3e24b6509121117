#pragma once

#include <cstddef>
#include <string>

namespace vg {
class Array;
class Dictionary;
}  // namespace vg

// What one row of the ranking shows, read from a row of the server's lists
// ("type", "rank", "nickname", "country", "highestzone"; numbers or texts).
// Every text is cleaned for one line (PlayerText); the country shows as a
// flag only when it is a code of the country list or "U.N." (CountryFlag).
// The player's own row ("type" "owner") shows the player's own country and
// nickname, whatever the server sent.
class RankingRow {
public:
    // The placeholder shown for an unranked player.
    static constexpr const char* kNoRank = "10k+";
    // A rank counts from this highest zone on (the pinned row shows "10k+" below it).
    static constexpr int kRankedAboveZone = 50;

    static RankingRow of(const vg::Dictionary* row, const std::string& ownCountry, const std::string& ownNickname);
    // The player's own row without a row of the server (no rank, no zone).
    static RankingRow player(const std::string& ownCountry, const std::string& ownNickname);
    // The rows a tab lists: "result" leaves out its last row (never below
    // 0); "resultme" lists them all.
    static std::size_t listedCount(const vg::Array* list, bool resultList);
    // The first owner row of the list; null when there is none.
    static const vg::Dictionary* ownerIn(const vg::Array* list);

    bool owner = false;
    std::string rank;
    // The code as shown ("U.N." for empty codes and placeholders) and its flag picture.
    std::string country;
    std::string flag;
    bool countryEmpty = false;
    // Empty when the row has none (the screen shows its placeholder).
    std::string nickname;
    std::string zone;
    // The highest zone as a number (0 when it is none).
    int zoneNumber = 0;
    // The pinned row's rank: the rank above zone 50, else (or without one) "10k+".
    std::string pinnedRank() const;
};
