#pragma once

// The cool-down of one skill of the skills bar. A cast sets `remaining` to
// `fullCoolDown`; the skill's effect runs while `remaining` is at least
// `fullCoolDown` - `effectDuration`, the rest is plain waiting.
class SkillTimer {
public:
    static constexpr int kSkillCount = 9;
    // The skill whose boost lasts an hour and adds to the DPS for good.
    static constexpr int kDpsSkill = 5;
    static constexpr int kBoostSkill = 7;
    static constexpr int kResetSkill = 8;

    // Cool-down of a skill at rate 0, in seconds.
    static int baseCoolDown(int skill);
    // int((rate + 1) x base) in single precision, never below 1 s (a rate
    // at or below -1 would leave no cool-down and no effect window).
    static int coolDownFor(int skill, float cooldownRate);
    // Skills whose cast sets a state of the scene (0-4 and 6).
    static bool hasTimedEffect(int skill) { return skill >= 0 && skill <= 6 && skill != kDpsSkill; }

    explicit SkillTimer(int skill = 0);

    bool running() const { return remaining > 0; }
    // The effect of the last cast still runs.
    bool inEffect() const { return remaining > 0 && remaining >= fullCoolDown - effectDuration; }
    // A new full cool-down: a running one keeps the end of its effect where it was.
    void changeCoolDown(int newFull);
    // Time away: never ends a running cool-down (the next tick does).
    void subtractAway(int seconds);

    int remaining = 0;
    int fullCoolDown = 0;
    int effectDuration = 0;
    float goldFactor = 1.0f;
    bool resetPending = false;
};
