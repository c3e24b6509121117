#pragma once

// The one-shot tutorial hints, kept as decimal digits of the model's step
// counter (units: the swipe hand; tens: the gilded heroes' help;
// hundred-thousands: 1 after the ancients tab guide, 2 after the summon
// guide) and the stored "ShowBarrageGuide".
class GuideSteps {
public:
    static constexpr int kAncientsStep = 100000;
    static constexpr int kHeroHelpStep = 10;

    // After the hero tutorial (units 4 and over) and before the tens digit.
    static bool heroHelpDue(int step) { return step % 100 >= 4 && step % 100 <= 9; }
    static bool swipeHandDue(int step) { return step == 0; }
    static bool ancientsTabGuideDue(int step) { return step <= 99999; }
    static bool summonGuideDue(int step, int heroSouls) { return step <= 199999 && heroSouls >= 1; }
    // A touch on the spotlighted ancients tab opens the ancients page.
    static bool opensAncients(int step) { return step >= 100000 && step <= 199999; }
    // Reads and sets "ShowBarrageGuide": true once, on zone 72.
    static bool barrageGuideDue(int highestZone);
};
