#pragma once

// The numbered sound effects; each plays the file of its name plus ".mp3".
enum class GameSoundEffects {
    loginEffect = 0,
    buttonClick = 1,
    hit = 2,
    getachievement = 3,
    Skilllearning = 4,
    changelevel = 5,
    gold = 6,
    herolevelup = 7,
    newlevel = 8,
    waring = 9,
    dropgold = 10,
    shake = 11,
    movehit = 12,
};
