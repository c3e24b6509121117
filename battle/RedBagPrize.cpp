/*
 * Maps a roll to a prize through a table of rising upper bounds, and draws random hero ids from a
 * gild list. The two functions share no state; the caller supplies the roll and the number of
 * draws.
 */
#include "battle/RedBagPrize.h"

#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/system/Random.h"

RedBagPrize::Prize RedBagPrize::forRoll(std::uint32_t roll) {
    struct Row {
        std::uint32_t upTo;
        Kind kind;
        int amount;
        const char* key;
    };
    // Bounds are inclusive and must rise, since the first match wins. A row's chance is its
    // distance from the bound before: the second row covers 40000000 to 49999999, or 10 %.
    static const Row kRows[] = {
        {39999999, Kind::Gold, 1, "randomLabel_1"},  {49999999, Kind::Gold, 4, "randomLabel_1"},
        {55999999, Kind::Cards, 1, "randomLabel_2"}, {58999999, Kind::Cards, 2, "randomLabel_2"},
        {59999999, Kind::Cards, 3, "randomLabel_2"}, {65999999, Kind::Gilds, 1, "randomLabel_3"},
        {68999999, Kind::Gilds, 2, "randomLabel_3"}, {69999999, Kind::Gilds, 3, "randomLabel_3"},
        {72999999, Kind::Souls, 0, "randomLabel_4"},
    };
    for (const Row& row : kRows)
        if (roll <= row.upTo) return {row.kind, row.amount, row.key};
    // Rolls from 73000000 up, 27 % of the range, end here.
    return {Kind::Diamonds, 0, ""};
}

std::vector<int> RedBagPrize::gildTargets(const vg::Array* gildList, int n) {
    std::vector<int> ids;
    // The first entry is never drawn, so one entry leaves nothing to draw.
    if (!gildList || gildList->count() < 2) return ids;
    const auto others = static_cast<std::uint32_t>(gildList->count() - 1);
    for (int i = 0; i < n; ++i) {
        // With five entries, others is 4 and the index runs from 1 to 4. Draws are independent, so
        // an id can come up more than once.
        const std::size_t index = vg::Random::below(others) + 1;
        ids.push_back(recordAccess::intOf(recordAccess::dictAt(gildList, static_cast<long>(index)), "id"));
    }
    return ids;
}
