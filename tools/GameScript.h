#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A small script of what a player does, run frame by frame on the engine:
//
//   wait 1.5              game seconds (frames of 1/60 s)
//   until 10 Gold         up to 10 real seconds, until a visible text contains "Gold"
//   tap 480 320           a touch down and up at a design point
//   tap-text Log in       a tap on the visible text
//   tap-field 1           a tap on the text field with that tag
//   swipe 300 300 600 300
//   touch-down 100 200    one finger down, moved, up as separate steps (touch-move,
//                         touch-up), so that a screenshot can catch a drag
//   play-to-zone 10 600   plays the battle (swipes, closes the popups that open, buys
//                         heroes and upgrades, goes on to the newest zone) until
//                         zone 10, for up to 600 game seconds
//   type someone          typed text, one character at a time (the rest of the line)
//   key back              back, backspace or enter
//   background / foreground
//   screenshot out.png    the last frame as a PNG (needs a drawing backend)
//   dump                  the scene's nodes to standard output
//   show MOMENT           brings on a battle moment: card-drop, red-bag, barrage, intro,
//                         ascension, respec, treasure-box, alert, confirm, new-hero,
//                         diamond-wait (the new-hero popup's buy pressed, waiting),
//                         hero-levelup (the clicking hero's level-up popup), settings,
//                         exchange, review, notice, offline (the gold and diamonds
//                         earned away, together), reminder, rewards, close-top (the
//                         popup opened last closed), close-popups (every popup over
//                         the scene closed), upgrade-info, skill-info,
//                         achievement-info, ancients-bonus (the info popup), ancients
//                         (the page with an ancient), summon, summon-detail, guide (on
//                         the ancients tab), help, achievements, relics (the relic
//                         page with items in the slots and the bag), tasks (the tasks page
//                         with three mercenaries), task-offer, task-running,
//                         task-dismiss or task-hire (a task dialog over it)
//
// Blank lines and lines starting with '#' are skipped.
class GameScript {
public:
    struct Step {
        std::string verb;
        std::vector<double> numbers;
        std::string text;
        int line = 0;
    };

    // Null with the reason in error for a malformed script.
    static std::optional<GameScript> parse(const std::string& text, std::string& error);
    static std::optional<GameScript> load(const std::string& path, std::string& error);

    const std::vector<Step>& steps() const { return steps_; }
    bool takesScreenshots() const;

    // What running a script needs from the program.
    struct Hooks {
        std::function<void()> background;
        std::function<void()> foreground;
        std::function<bool(const std::string& path)> screenshot;
        std::function<void(const std::string& line)> print;
    };
    // Runs every step; false with the reason in error at the first that fails.
    bool run(const Hooks& hooks, std::string& error) const;

private:
    std::vector<Step> steps_;
};
