/*
 * Derives each skill's cool-down length from a base value and a rate, and adjusts a running
 * counter when that length changes or time passes.
 */
#include "battle/SkillTimer.h"

#include <algorithm>

namespace {
constexpr int kBase[SkillTimer::kSkillCount] = {600, 600, 1800, 1800, 3600, 57600, 3600, 3600, 3600};
}  // namespace

int SkillTimer::baseCoolDown(int skill) { return skill >= 0 && skill < kSkillCount ? kBase[skill] : 0; }

int SkillTimer::coolDownFor(int skill, float cooldownRate) {
    const float scaled = (cooldownRate + 1.0f) * static_cast<float>(baseCoolDown(skill));
    // Also catches NaN, which fails every comparison.
    if (!(scaled >= 1.0f)) return 1;
    return scaled >= 2.0e9f ? 2000000000 : static_cast<int>(scaled);
}

SkillTimer::SkillTimer(int skill) : fullCoolDown(baseCoolDown(skill)) {
    if (hasTimedEffect(skill)) effectDuration = 30;
    if (skill == kDpsSkill) effectDuration = 3600;
}

void SkillTimer::changeCoolDown(int newFull) {
    // Time already waited is kept: 400 of 600 left becomes 300 of 500. With 50 left the shift
    // would go below zero, so the counter stays as it is.
    if (remaining > 0 && remaining > fullCoolDown - newFull) remaining += newFull - fullCoolDown;
    fullCoolDown = newFull;
}

void SkillTimer::subtractAway(int seconds) {
    if (remaining <= 0) return;
    const int away = std::max(seconds, 0);
    remaining = away < remaining ? remaining - away : 1;
}
