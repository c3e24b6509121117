// swipequest-sim: plays a new game headless on the shipped data with a
// simple player and prints how far it gets, to check the game's pace.
//
//   swipequest-sim [--minutes N] [--hits-per-second X] [--seed S]
//                  [--death-seconds D] [--home DIR] [--user-id N] [--resume]
//                  [--away-seconds N] [--ascend-souls N] [--stall-minutes M] [--soul-gain G]
//                  [--server-url URL --user NAME [--password PW]]
//                  [--trade-item N] [--wait-seconds S] [--quiet]
//                  [--scene [--frame-seconds F]]
//
// With --scene the run plays through the real battle scene on the headless
// backend (swipes and taps on it) instead of the model alone.
//
// With --server-url the run plays against that game server as a registered
// player; the password may come from $SWIPEQUEST_SIM_PASSWORD instead (a
// command line is visible to every user of the machine).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

#include <unistd.h>

#include "model/base/SpecialCalc.h"
#include "platform/system/SteadyClock.h"
#include "tools/SceneSimulator.h"
#include "tools/Simulator.h"

namespace {

// A new folder for the saves of a run without --home, removed at the end:
// a simulated game never writes into the player's own.
class ScratchHome {
public:
    // mkdtemp replaces the X's in the pattern itself, so pattern holds the real folder name
    // afterwards. On failure path_ stays empty, which main checks before it uses the folder.
    ScratchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "swipequest-sim-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern + "/";
    }
    // The error_code overload reports a failed removal through its argument instead of throwing
    // out of a destructor. With an empty path_ there is no folder to remove.
    ~ScratchHome() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A variable that is set but empty counts as unset, so the path built into the program is used
// then too.
std::string resourceRoot() {
    if (const char* root = std::getenv("SWIPEQUEST_RESOURCES"); root && *root) return root;
    return SWIPEQUEST_RESOURCE_ROOT;
}

// The pictures, sounds and fonts the scene draws with.
std::string artRoot() {
    if (const char* root = std::getenv("SWIPEQUEST_ART"); root && *root) return root;
    return SWIPEQUEST_ART_ROOT;
}

// main passes stdout for --help and stderr after a mistake. The defaults in the text are written
// by hand: 30 minutes, trade item 1 and 1/60 s a frame repeat the initial values in main, so
// change both together.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: swipequest-sim [--minutes N] [--hits-per-second X] [--seed S] [--death-seconds D]\n"
                 "                      [--home DIR] [--user-id N] [--resume] [--away-seconds N] [--ascend-souls N]\n"
                 "                      [--stall-minutes M] [--soul-gain G] [--server-url URL --user NAME [--password PW]]\n"
                 "                      [--trade-item N] [--wait-seconds S] [--quiet] [--scene [--frame-seconds F]]\n"
                 "  --minutes N          simulated minutes to play (default 30)\n"
                 "  --hits-per-second X  swipe hits a second (default 5; 0 for none)\n"
                 "  --seed S             seeds the random source for a reproducible run\n"
                 "  --death-seconds D    length of a monster's death animation (default 0.5)\n"
                 "  --home DIR           writable directory of the saves (default: a new temporary one)\n"
                 "  --user-id N          the account the saves belong to (default 1)\n"
                 "  --resume             go on from the local save of that account, at the time it was made\n"
                 "  --away-seconds N     with --resume: seconds away from the game since the save (default 0)\n"
                 "  --ascend-souls N     ascend with at least N souls pending once progress stalls and the souls\n"
                 "                       are worth a run (default 1; 0 never)\n"
                 "  --stall-minutes M    minutes without a new zone that count as stalled (default 10)\n"
                 "  --soul-gain G        share the pending souls must add to the souls' DPS bonus to be worth a\n"
                 "                       run, asked after the stall minutes and less as the stall goes on (default 0.25)\n"
                 "  --server-url URL     play against this game server (register, or log in if the account exists)\n"
                 "  --user NAME          the server account\n"
                 "  --password PW        its password (better: $SWIPEQUEST_SIM_PASSWORD)\n"
                 "  --trade-item N       with a server: item bought with diamonds half-way (default 1; 0 none)\n"
                 "  --wait-seconds S     with a server: real seconds each wait for an answer may take (default 20)\n"
                 "  --quiet              only the summary\n"
                 "  --scene              play through the battle scene (headless): swipes on the monster, taps on\n"
                 "                       the hero panel and the zones strip\n"
                 "  --frame-seconds F    with --scene: simulated seconds a frame lasts (default 1/60)\n");
}

// Reads a whole argument as a number within low and high, both included. On failure out keeps its
// value. A null text, which main passes when the option is the last argument, is refused like an
// empty one.
bool readNumber(const char* text, double low, double high, double& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The end check refuses trailing characters such as "10x", and errno catches values outside
    // the range of a double. isfinite is needed for "nan", which would pass both comparisons
    // because they are false for it.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < low || value > high) return false;
    out = value;
    return true;
}

bool readSeed(const char* text, std::uint32_t& out) {
    // strtoull accepts a minus sign and wraps the value round instead of failing, so a leading one
    // is refused here.
    if (!text || !*text || *text == '-') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Base 10 stops at the x of "0x10", which the end check then refuses. The largest seed is
    // 4294967295, so the cast below loses nothing.
    if (errno != 0 || *end != '\0' || value > 0xffffffffULL) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

std::string abbreviated(clickerNum value) { return SpecialCalc::toAbbrevStdString(value); }

// The minute is a whole division of the seconds; play calls this only on full minutes, so nothing
// is cut off there.
void printProgress(const SimulatorProgress& now) {
    std::printf("min %4ld | zone %4d | highest %4d | gold %10s | DPS %10s | click %10s | heroes %2d (levels %5d) | "
                "upgrades %3d | souls %d (+%d)\n",
                now.seconds / 60, now.zone, now.highestZone, abbreviated(now.gold).c_str(), abbreviated(now.dps).c_str(),
                abbreviated(now.clickDamage).c_str(), now.heroesBought, now.heroLevels, now.upgradesOwned, now.heroSouls,
                now.pendingSouls);
}

void printServerReport(const SimulatorServerReport& server) {
    std::printf("server %s\n", server.url.c_str());
    std::printf("  account \"%s\" (user %d), %s\n", server.user.c_str(), server.userId,
                server.registered ? "registered in this run" : "logged in");
    std::printf("  load: %s\n", server.loadChoice.c_str());
    std::printf("  saves sent %d, acknowledged %d", server.savesSent, server.savesAcknowledged);
    // savesAnswered includes the acknowledged ones: with 5 answered and 4 acknowledged the line
    // adds "(1 answered otherwise)". Saves that got no answer show only as the gap to the number
    // sent.
    if (server.savesAnswered != server.savesAcknowledged) {
        std::printf(" (%d answered otherwise)", server.savesAnswered - server.savesAcknowledged);
    }
    std::printf("\n");
    if (server.tradeItem > 0) {
        std::printf("  trade of item %d: %s; diamonds %d before, %d after\n", server.tradeItem,
                    server.tradeResult.c_str(), server.diamondsBeforeTrade, server.diamondsNow);
    }
    // The server tells a new game its balance with the first trade answer
    // or the next download.
    std::printf("  diamonds %d at the start%s, %d at the end\n", server.diamondsAtStart,
                server.registered ? " (a new account's balance is not known yet)" : "", server.diamondsNow);
}

// Plays the minutes asked for and prints the run.
template <class Run>
int play(Run& simulator, const SimulatorOptions& options, double minutes, bool quiet, int tradeItem) {
    // Run is Simulator or SceneSimulator, and both must offer the calls made here. A failed start
    // ends the run before any time is simulated, with exit code 1.
    if (!simulator.start()) {
        std::fprintf(stderr, "swipequest-sim: %s\n", simulator.error().c_str());
        return 1;
    }

    // Rounded to whole seconds, and at least one, so that the loop runs and the summary has a time
    // to divide.
    const long seconds = std::max(1L, std::lround(minutes * 60.0));
    // Half-way, so that the game plays on with what it bought.
    const long tradeAt = options.server && tradeItem > 0 ? seconds / 2 : -1;
    const vg::SteadyClock clock;
    // An error ends the loop after the chunk in which it came up; the check after leave() then
    // reports it.
    for (long done = 0; done < seconds && simulator.error().empty();) {
        // A chunk ends at the next full minute, the trade or the end, whichever comes first. For
        // 150 s with a trade at 75 the chunks are 60, 15, 45 and 30: the trade falls exactly on
        // its second and progress is printed at 60 and 120. The equality test on tradeAt below
        // depends on this cut.
        long chunk = std::min(60L - done % 60, seconds - done);
        if (done < tradeAt) chunk = std::min(chunk, tradeAt - done);
        simulator.runSeconds(chunk);
        done += chunk;
        if (done == tradeAt) simulator.tradeDiamond(tradeItem);
        // A last part of less than a minute gets no progress line; the summary covers it.
        if (!quiet && done % 60 == 0) printProgress(simulator.progress());
    }
    // Read before leave(), so that waiting for the server's last answers does not count as time
    // played.
    const double wall = clock.now();
    // Leaving saves, as the game does when it goes to the background; with
    // a server the run waits for the answers.
    simulator.leave();
    // Catches an error from the loop as well as one from leave(). The summary is not printed then.
    if (!simulator.error().empty()) {
        std::fprintf(stderr, "swipequest-sim: stopped: %s\n", simulator.error().c_str());
        return 1;
    }

    const SimulatorProgress end = simulator.progress();
    const SimulatorTotals& totals = simulator.totals();
    // Uses the rounded seconds rather than the minutes asked for, so the line tells what was
    // really simulated.
    std::printf("simulated %.1f min at %g hits/s", seconds / 60.0, options.hitsPerSecond);
    if (options.seed) std::printf(", seed %u", *options.seed);
    std::printf("\n");
    std::printf("  zone reached %d (playing zone %d), %d kills, %d bosses killed, %d boss fights lost\n",
                end.highestZone, end.zone, totals.kills, totals.bossKills, totals.bossFails);
    std::printf("  gold gained %s, gold left %s; %d hero levels and %d upgrades bought\n",
                abbreviated(totals.goldGained).c_str(), abbreviated(end.gold).c_str(), totals.heroLevelsBought,
                totals.upgradesBought);
    std::printf("  DPS %s, click damage %s\n", abbreviated(end.dps).c_str(), abbreviated(end.clickDamage).c_str());
    std::printf("  %d ascensions, %d hero souls, %d pending; %d ancients summoned, %d ancient levels bought, %d "
                "rerolls\n",
                totals.ascensions, end.heroSouls, end.pendingSouls, totals.ancientsSummoned,
                totals.ancientLevelsBought, totals.ancientRerolls);
    std::printf("  %d skills cast\n", totals.skillsCast);
    // totals.runs holds the runs that ended in an ascension. The one still being played is printed
    // after them with the next number: after two ascensions it is run 3.
    for (std::size_t run = 0; run < totals.runs.size(); ++run) {
        const SimulatorRun& done = totals.runs[run];
        std::printf("  run %zu: zone %d, ascended at %.2f h with %d souls\n", run + 1, done.highestZone,
                    done.endSecond / 3600.0, done.souls);
    }
    if (!totals.runs.empty()) std::printf("  run %zu (playing): zone %d\n", totals.runs.size() + 1, end.highestZone);
    // The choice is made at compile time and the other branch is not instantiated, so each branch
    // may call methods that the other simulator lacks.
    if constexpr (std::is_same_v<Run, Simulator>) {
        std::printf("  longest stretch with nothing bought and no ascension: %.1f min\n",
                    totals.longestQuietSeconds / 60.0);
        // The gold is a clickerNum, so it is compared through SpecialCalc. Without any offline
        // gold the line is left out.
        if (SpecialCalc::compareTwoNum(simulator.scene().offlineGold, 0.0) > 0) {
            std::printf("  offline gold %s for %d s away\n", abbreviated(simulator.scene().offlineGold).c_str(),
                        simulator.scene().offlineSeconds);
        }
    } else {
        std::printf("  through the battle scene: %d drags of the hero table, %d taps on the zones strip (%d moves made "
                    "otherwise), %d popups closed\n",
                    simulator.tableDrags(), simulator.zoneTaps(), simulator.zoneTapsMissed(), simulator.popupsClosed());
    }
    // The factor is simulated over real seconds: 1800 s played in 4.5 s prints 400x. A wall time
    // of zero prints 0x instead of dividing by it.
    std::printf("  %.3f s wall time, %.0fx real time\n", wall, wall > 0.0 ? seconds / wall : 0.0);
    if (options.server) printServerReport(simulator.serverReport());
    return 0;
}

}  // namespace

// Reads the options, checks how they fit together, settles the home folder and then plays. Returns
// 0 after a finished run or --help, 1 when the run or the temporary folder fails, and 2 when the
// command line is at fault.
int main(int argc, char** argv) {
    // Lines in order with the log's on standard error.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SimulatorOptions options;
    options.dataDir = resourceRoot() + "/data/";
    double minutes = 30.0;
    bool quiet = false;
    // Filled while the options are read and copied into options.server only once complete; until
    // then options.server stays empty, which play takes as a run without a server.
    SimulatorServerOptions server;
    bool passwordGiven = false;
    double awaySeconds = 0.0;
    int tradeItem = 1;
    bool sceneMode = false;
    double frameSeconds = 1.0 / 60.0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Null when the option is the last argument; the branches that take a value refuse it, so
        // it is never read.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (option == "--minutes") {
            ok = readNumber(value, 1.0 / 60.0, 1.0e6, minutes);
            // Steps over the value, as each option with a value must, or the value would be read
            // as the next option. Doing so after a bad value does no harm, because the check at
            // the end of the loop body returns.
            ++i;
        } else if (option == "--hits-per-second") {
            ok = readNumber(value, 0.0, 1000.0, options.hitsPerSecond);
            ++i;
        } else if (option == "--death-seconds") {
            ok = readNumber(value, 0.0, 60.0, options.deathSeconds);
            ++i;
        } else if (option == "--seed") {
            std::uint32_t seed = 0;
            ok = readSeed(value, seed);
            if (ok) options.seed = seed;
            ++i;
        } else if (option == "--home") {
            ok = value && *value;
            if (ok) options.homeDir = value;
            ++i;
        } else if (option == "--user-id" || option == "--ascend-souls") {
            double number = 0.0;
            // The upper bound is the largest 32-bit int, so the cast below cannot overflow, and
            // the floor comparison refuses fractions such as 1.5. An account id starts at 1, while
            // 0 souls is allowed and turns ascending off.
            ok = readNumber(value, option == "--user-id" ? 1.0 : 0.0, 2147483647.0, number) && number == std::floor(number);
            // The conditional yields the member itself, not a copy, so the assignment writes to
            // userId or ascendSouls.
            if (ok) (option == "--user-id" ? options.userId : options.ascendSouls) = static_cast<int>(number);
            ++i;
        } else if (option == "--stall-minutes") {
            double stall = 0.0;
            ok = readNumber(value, 0.0, 1.0e6, stall);
            // Given in minutes but kept in whole seconds: 2.5 becomes 150.
            if (ok) options.stallSeconds = std::lround(stall * 60.0);
            ++i;
        } else if (option == "--soul-gain") {
            ok = readNumber(value, 0.0, 1000.0, options.soulGain);
            ++i;
        } else if (option == "--away-seconds") {
            ok = readNumber(value, 0.0, 1.0e9, awaySeconds);
            if (ok) options.awaySeconds = std::lround(awaySeconds);
            ++i;
        } else if (option == "--server-url" || option == "--user" || option == "--password") {
            // Empty values are refused here, so an empty url or user after the loop means that the
            // option was not given.
            ok = value && *value;
            if (ok) (option == "--server-url" ? server.url : option == "--user" ? server.user : server.password) = value;
            passwordGiven = passwordGiven || option == "--password";
            ++i;
        } else if (option == "--trade-item") {
            double item = 0.0;
            ok = readNumber(value, 0.0, 1000.0, item) && item == std::floor(item);
            if (ok) tradeItem = static_cast<int>(item);
            ++i;
        } else if (option == "--wait-seconds") {
            ok = readNumber(value, 0.1, 3600.0, server.waitSeconds);
            ++i;
        } else if (option == "--frame-seconds") {
            ok = readNumber(value, 1.0 / 240.0, 0.1, frameSeconds);
            ++i;
        } else if (option == "--scene") {
            sceneMode = true;
        } else if (option == "--resume") {
            options.resume = true;
        } else if (option == "--quiet") {
            quiet = true;
        } else if (option == "--help" || option == "-h") {
            // Acts as soon as it is reached: later arguments are not looked at, but a mistake
            // before it has already ended the program with 2.
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "swipequest-sim: unknown option %s\n", option.c_str());
            usage(stderr);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "swipequest-sim: %s needs a valid value\n", option.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Either option alone asks for a server run, and the other is then required. A --password
    // without them does not start one.
    if (!server.url.empty() || !server.user.empty()) {
        if (server.url.empty() || server.user.empty()) {
            std::fprintf(stderr, "swipequest-sim: a server run needs both --server-url and --user\n");
            return 2;
        }
        if (options.resume) {
            std::fprintf(stderr, "swipequest-sim: with a server the load chooses the game; --resume does not apply\n");
            return 2;
        }
        // The environment is asked only when --password was not given, so the option wins over the
        // variable.
        if (!passwordGiven) {
            const char* password = std::getenv("SWIPEQUEST_SIM_PASSWORD");
            if (!password || !*password) {
                std::fprintf(stderr, "swipequest-sim: a server run needs --password or $SWIPEQUEST_SIM_PASSWORD\n");
                return 2;
            }
            server.password = password;
        }
        // Copied last, when the password is in place, since options.server is a copy that later
        // changes to server would not reach.
        options.server = server;
    }

    // Declared before the simulators so that it is destroyed after them, and the folder is still
    // there while they shut down. It is made even when --home is given and then removed unused.
    ScratchHome scratch;
    if (options.homeDir.empty()) {
        // A new folder holds no save to go on from, so this is refused rather than quietly
        // starting a new game.
        if (options.resume) {
            std::fprintf(stderr, "swipequest-sim: --resume needs the --home DIR of the save\n");
            return 2;
        }
        if (scratch.path().empty()) {
            std::fprintf(stderr, "swipequest-sim: cannot make a temporary home\n");
            return 1;
        }
        options.homeDir = scratch.path();
    }

    // Both branches need options complete, the home folder included, because the simulators are
    // built from it here. frameSeconds matters only to the scene.
    if (sceneMode) {
        SceneSimulatorOptions scene;
        scene.play = options;
        // This is the folder of the art; the game's data still comes from dataDir inside
        // scene.play.
        scene.resourceRoot = artRoot();
        scene.frameSeconds = frameSeconds;
        SceneSimulator simulator(scene);
        return play(simulator, options, minutes, quiet, tradeItem);
    }
    Simulator simulator(options);
    return play(simulator, options, minutes, quiet, tradeItem);
}
