/*
 * Turns one entry of a server list into texts ready to draw, and answers questions about the list
 * as a whole. of() and player() both fill the country through setCountry(), so code and flag
 * agree, and pinnedRank() later decides from the stored zone number whether the rank is shown.
 */
#include "popups/RankingRow.h"

#include "model/base/RecordAccess.h"
#include "model/base/TypeConverter.h"
#include "panels/kit/CountryFlag.h"
#include "panels/kit/PlayerText.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"

using namespace recordAccess;

namespace {
void setCountry(RankingRow& row, const std::string& country) {
    // Taken from the raw value, because the code stored below is never the empty one.
    row.countryEmpty = country.empty();
    // An unknown code is shown as the U.N., like its flag.
    const std::string code = CountryFlag::shownCode(country);
    row.country = CountryFlag::isKnown(code) ? code : std::string(CountryFlag::kUnitedNations);
    row.flag = CountryFlag::pictureFor(row.country);
}
}  // namespace

// zoneNumber stays 0 here, so pinnedRank() gives the placeholder.
RankingRow RankingRow::player(const std::string& ownCountry, const std::string& ownNickname) {
    RankingRow made;
    made.owner = true;
    setCountry(made, ownCountry);
    made.nickname = PlayerText::shown(ownNickname);
    return made;
}

RankingRow RankingRow::of(const vg::Dictionary* row, const std::string& ownCountry, const std::string& ownNickname) {
    RankingRow made;
    made.owner = textOf(row, "type") == "owner";
    made.rank = PlayerText::shown(textOf(row, "rank"));
    setCountry(made, made.owner ? ownCountry : textOf(row, "country"));
    made.nickname = PlayerText::shown(made.owner ? ownNickname : textOf(row, "nickname"));
    made.zone = PlayerText::shown(textOf(row, "highestzone"));
    made.zoneNumber = TypeConverter::leadingInt(made.zone);
    return made;
}

// Rank "120" with zone 51 shows "120"; with zone 50 it shows "10k+".
std::string RankingRow::pinnedRank() const {
    return zoneNumber > kRankedAboveZone && !rank.empty() ? rank : std::string(kNoRank);
}

std::size_t RankingRow::listedCount(const vg::Array* list, bool resultList) {
    const std::size_t count = list ? list->count() : 0;
    if (!resultList) return count;
    // The check keeps an empty list from wrapping the unsigned count; 11 entries give 10 rows.
    return count > 0 ? count - 1 : 0;
}

// The result points into the list and is not the caller's to release.
const vg::Dictionary* RankingRow::ownerIn(const vg::Array* list) {
    if (!list) return nullptr;
    for (std::size_t i = 0; i < list->count(); ++i) {
        const vg::Dictionary* row = dictAt(list, static_cast<long>(i));
        if (row && textOf(row, "type") == "owner") return row;
    }
    return nullptr;
}
