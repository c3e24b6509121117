# per-hero upgrade plans: list of (level, type, param, name, description, flavorText)
# type 'hero' -> upgradeHeroPercent "heroId,param"; 'skill' -> skill unlock (name = skill name)
SKILL_AT = {  # hero id -> (level, skill name)
    3: (25, "Clickstorm"),
    5: (50, "Powersurge"),
    7: (50, "Lucky Strikes"),
    9: (50, "Metal Detector"),
    11: (75, "Golden Clicks"),
    13: (50, "Super Clicks"),
    15: (75, "The Dark Ritual"),
    17: (75, "Energize"),
    19: (75, "Reload"),
}
