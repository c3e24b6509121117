// The simulator playing against the local game server through the game's
// own requester: the account, the saves the server then holds, a diamond
// trade, and a second run that goes on from the server's copy.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/base/ConfigData.h"
#include "model/base/SpecialCalc.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/system/HttpClient.h"
#include "services/net/IGameServer.h"
#include "tests/platform/TempWritableDir.h"
#include "tests/server/ClientServerFixture.h"
#include "tests/support/MainThreadDrain.h"
#include "tools/SceneSimulator.h"
#include "tools/Simulator.h"

namespace servertest {
namespace {

// Each run is checked from two sides: what the simulator reports about itself, and what the server
// hands to a separate login afterwards. The account name decides which server record a run meets,
// and the home directory which local files it finds, so the tests vary the two independently. A
// run goes start, runSeconds, tradeDiamond, more runSeconds for the answer, then leave, and a
// report is read again after that because an earlier one is a copy. Expected balances derive from
// this constant, which the fixture also gives the server.
constexpr int kInitialDiamonds = 500;
// Item 1 (four hours of gold) in the server's built-in pay configuration.
constexpr int kItemOnePrice = 100;

// Not from __FILE__, which a compiler cache may make relative to the build.
std::string shippedData() { return SWIPEQUEST_DATA_DIR "/"; }

// Names and values are parallel arrays, so the index of the name is the index of its value. An
// unknown name yields a marker that differs from the "<missing>" of member(), so a field absent on
// both sides fails the comparison instead of passing.
std::string saveValue(const IGameServer::SaveValues& values, const std::string& name) {
    for (std::size_t i = 0; i < IGameServer::kSaveValueCount; ++i) {
        if (name == IGameServer::kSaveValueNames[i]) return values[i];
    }
    return "<no such value>";
}

class SimulatorServerTest : public ClientServerFixture {
protected:
    // The 500 diamonds must stay at or above item 1's price of 100 and below the 800 of item 53:
    // one test needs its trade paid, another needs it refused.
    ServerOptions serverOptions() override {
        ServerOptions options = defaultOptions();
        options.initialDiamonds = kInitialDiamonds;
        return options;
    }

    // Reads serverUrl() when called, so call it while the server is up. Two calls with the same
    // user and different homes act as two devices of one player.
    SimulatorOptions against(const std::string& user, const std::string& password, const std::string& home) {
        std::filesystem::create_directories(home);
        SimulatorOptions options;
        options.dataDir = shippedData();
        options.seed = 9;
        options.homeDir = home;
        SimulatorServerOptions server;
        server.url = serverUrl();
        server.user = user;
        server.password = password;
        server.waitSeconds = 10.0;
        options.server = server;
        return options;
    }

    // The saved game the server hands out, as another login of the player.
    rapidjson::Document download(const std::string& user, const std::string& password) {
        // A failed login is only an EXPECT, since ASSERT cannot be used in a function that returns
        // a value; the download is then still attempted and the caller has to check the reply.
        const auto login = loginUser(user, password);
        EXPECT_EQ(member(login, "errorcode"), "0") << member(login, "errorstr") << " " << member(login, "result");
        return getJson("getData.php", {{"token", member(login, "result")}});
    }

    TempWritableDir homes;
};

TEST_F(SimulatorServerTest, ARunRegistersSavesTradesAndTheNextRunGoesOnFromTheServersCopy) {
    // Both outlive the block below, which destroys the first simulator before the second one
    // starts.
    SimulatorProgress end;
    IGameServer::SaveValues lastSave;
    {
        Simulator first(against("simmer", "pass-word_1", homes.path() + "first/"));
        ASSERT_TRUE(first.start()) << first.error();
        SimulatorServerReport report = first.serverReport();
        EXPECT_TRUE(report.registered);
        EXPECT_GT(report.userId, 0);
        EXPECT_EQ(report.loadChoice, "a new game (the server had none)");

        first.runSeconds(150);
        ASSERT_TRUE(first.tradeDiamond(1));
        // 150 + 250 = 400 s of play, so the 300 s mark is passed once and the 600 s mark is not
        // reached.
        first.runSeconds(250);  // past the first periodic save (every 300 s)
        ASSERT_TRUE(first.leave()) << first.error();
        end = first.progress();
        // Read after leave() with no play in between, so these are the values the last save should
        // have carried.
        lastSave = first.model().getSaveServerValues();
        // A run stuck in zone 1 would make the comparisons with the server's copy prove very
        // little.
        ASSERT_GT(end.highestZone, 1);

        report = first.serverReport();
        EXPECT_GE(report.savesSent, 4);  // the load's, the trade's, a periodic one, the last
        EXPECT_EQ(report.savesAnswered, report.savesSent);
        EXPECT_EQ(report.savesAcknowledged, report.savesSent);
        EXPECT_EQ(report.tradeItem, 1);
        EXPECT_EQ(report.tradeResult, "confirmed");
        EXPECT_EQ(report.diamondsNow, kInitialDiamonds - kItemOnePrice);
        EXPECT_GT(SpecialCalc::compareTwoNum(first.scene().tradedGold, 0.0), 0) << "the item's gold";
    }

    // The server holds the last save and charged the trade.
    const auto saved = download("simmer", "pass-word_1");
    // Must stop the test here: an account without a save is answered "NoData", and there would be
    // no first record to index below.
    ASSERT_EQ(member(saved, "errorstr"), "Success");
    const rapidjson::Value& record = saved["result"][0];
    EXPECT_EQ(member(record, "currentGold"), saveValue(lastSave, "currentGold"));
    EXPECT_EQ(member(record, "totalGold"), saveValue(lastSave, "totalGold"));
    EXPECT_EQ(member(record, "highestZone"), saveValue(lastSave, "highestZone"));
    // The server's currentLevel is the zone the player stands in, not the levels count compared
    // further down.
    EXPECT_EQ(member(record, "currentLevel"), std::to_string(end.zone));
    EXPECT_EQ(member(record, "diamond"), std::to_string(kInitialDiamonds - kItemOnePrice));

    // Another device (a home without local saves) logs in and goes on from there.
    Simulator second(against("simmer", "pass-word_1", homes.path() + "second/"));
    ASSERT_TRUE(second.start()) << second.error();
    const SimulatorServerReport report = second.serverReport();
    EXPECT_FALSE(report.registered);
    EXPECT_EQ(report.loadChoice, "the server's copy");
    EXPECT_EQ(report.diamondsAtStart, kInitialDiamonds - kItemOnePrice);
    // Taken before any play, so the gold has to match exactly; after the 60 s below only a lower
    // bound on the zone can be expected.
    const SimulatorProgress now = second.progress();
    EXPECT_EQ(SpecialCalc::toStdString(now.gold), SpecialCalc::toStdString(end.gold));
    EXPECT_EQ(now.zone, end.zone);
    EXPECT_EQ(now.highestZone, end.highestZone);
    EXPECT_EQ(now.levels, end.levels);
    EXPECT_EQ(now.upgradesOwned, end.upgradesOwned);
    second.runSeconds(60);
    ASSERT_TRUE(second.leave()) << second.error();
    EXPECT_GE(second.progress().highestZone, end.highestZone);
}

// The run through the battle scene: the scene's own model loads from the
// server and saves there; the model-only run then goes on from that copy.
TEST_F(SimulatorServerTest, ARunThroughTheSceneSavesToTheServerAndTheModelOnlyRunGoesOnFromIt) {
    SimulatorProgress end;
    {
        SceneSimulatorOptions options;
        options.play = against("scener", "pass-word_2", homes.path() + "scene/");
        options.resourceRoot = SWIPEQUEST_ART_ROOT;
        options.frameSeconds = 0.1;
        SceneSimulator first(options);
        ASSERT_TRUE(first.start()) << first.error();
        SimulatorServerReport report = first.serverReport();
        EXPECT_TRUE(report.registered);
        EXPECT_EQ(report.loadChoice, "a new game (the server had none)");
        first.runSeconds(120);
        ASSERT_TRUE(first.tradeDiamond(1));
        // 120 + 200 = 320 s, only 20 s past the 300 s mark, so shortening either stretch can lose
        // the periodic save.
        first.runSeconds(200);  // past the first periodic save
        ASSERT_TRUE(first.leave()) << first.error();
        end = first.progress();
        ASSERT_GT(end.highestZone, 1);
        report = first.serverReport();
        EXPECT_GE(report.savesSent, 3);
        EXPECT_EQ(report.savesAcknowledged, report.savesSent);
        EXPECT_EQ(report.tradeResult, "confirmed");
        EXPECT_EQ(report.diamondsNow, kInitialDiamonds - kItemOnePrice);
    }
    // A home other than the scene's, so the progress can only come from the server.
    Simulator second(against("scener", "pass-word_2", homes.path() + "model/"));
    ASSERT_TRUE(second.start()) << second.error();
    EXPECT_EQ(second.serverReport().loadChoice, "the server's copy");
    EXPECT_EQ(second.progress().highestZone, end.highestZone);
    EXPECT_EQ(second.progress().levels, end.levels);
}

TEST_F(SimulatorServerTest, ATradeTheBalanceCannotPayIsRefusedAndCostsNothing) {
    Simulator simulator(against("saver", "secret", homes.path() + "saver/"));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(30);
    // True here does not mean the trade was paid: this one is refused. The verdict is in
    // tradeResult once the run has gone on.
    ASSERT_TRUE(simulator.tradeDiamond(53));  // the atlas hero: 800 diamonds
    simulator.runSeconds(30);
    ASSERT_TRUE(simulator.leave()) << simulator.error();
    const SimulatorServerReport report = simulator.serverReport();
    // Code 3 is the server's refusal for too small a balance, here 500 against 800.
    EXPECT_EQ(report.tradeResult, "refused (code 3)");
    EXPECT_FALSE(simulator.model().atlasHeroOwned);
    EXPECT_EQ(member(download("saver", "secret")["result"][0], "diamond"), std::to_string(kInitialDiamonds));
}

TEST_F(SimulatorServerTest, AWrongPasswordIsAClearErrorAndNothingIsPlayed) {
    // The name has to exist first, because a run with an unknown name registers it, as the first
    // test shows.
    ASSERT_EQ(member(registerUser("taken", "right"), "errorcode"), "0");
    Simulator simulator(against("taken", "Guess-4711", homes.path() + "taken/"));
    EXPECT_FALSE(simulator.start());
    EXPECT_NE(simulator.error().find("wrong password"), std::string::npos) << simulator.error();
    // The guess is an unusual text so that it cannot turn up in the message by chance.
    EXPECT_EQ(simulator.error().find("Guess-4711"), std::string::npos) << "the password is never shown";
    // Running after a failed start must do nothing, hence zero ticks.
    simulator.runSeconds(10);
    EXPECT_EQ(simulator.elapsedTicks(), 0);
}

TEST_F(SimulatorServerTest, NoServerIsAClearErrorWithoutWaitingLong) {
    // Built before the server stops, so the options hold an address that was valid and no longer
    // answers.
    SimulatorOptions options = against("nobody", "secret", homes.path() + "nobody/");
    stopServer();
    Simulator simulator(options);
    EXPECT_FALSE(simulator.start());
    EXPECT_NE(simulator.error().find("no answer from the game server"), std::string::npos) << simulator.error();
}

}  // namespace
}  // namespace servertest
