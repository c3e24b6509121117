/*
 * Stores saves through the HTTP endpoints and reads them back, first on the fixture's own server
 * and then on a second GameServer opened over copied database files. Each test creates its
 * account, posts with saveFields() and compares what getData.php returns.
 */
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class GameServerTest : public ServerFixture {};

TEST_F(GameServerTest, SavesOfEverySizeUpToTheFieldLimitAreStoredWhole) {
    Account account = newAccount("wendy");
    // A late-game zone list alone is far larger than 8 KiB once encoded.
    for (const std::size_t size : {std::size_t{10}, std::size_t{20000}, std::size_t{400000}}) {
        auto values = saveValues(1);
        values["zoneList"] = std::string(size, ',');
        const auto saved = postJson("saveData.php", saveFields(account, values, "1700000000"));
        ASSERT_EQ(member(saved, "errorcode"), "0") << size;

        const auto data = getJson("getData.php", {{"token", account.token}});
        ASSERT_TRUE(data["result"].IsArray()) << size;
        EXPECT_EQ(member(data["result"][0], "zoneList"), values["zoneList"]) << size;
        // The next round's save is built with the loginVersion from this download, not the one the
        // account started with.
        account.loginVersion = member(data, "loginVersion");
    }
}

TEST_F(GameServerTest, AnAcknowledgedSaveIsInTheFilesAKilledProcessLeaves) {
    Account account = newAccount("xena");
    for (int seed = 1; seed <= 3; ++seed) {
        ASSERT_EQ(member(postJson("saveData.php", saveFields(account, saveValues(seed), "1")), "errorcode"), "0");
    }
    // The files as they are now, with the server still running: what is
    // left when its process is killed.
    char pattern[] = "/tmp/swipequest-server-copy-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path copy = pattern;
    // In SQLite's write-ahead mode, committed pages can still sit only in the -wal file, so the
    // main file alone could lack the latest save. The -wal file may also be absent, hence the
    // existence check.
    for (const char* name : {"swipequest.sqlite", "swipequest.sqlite-wal"}) {
        const auto from = std::filesystem::path(dataDir_) / name;
        if (std::filesystem::exists(from)) std::filesystem::copy_file(from, copy / name);
    }

    {
        // The inner scope destroys the client and the second server before their directory is
        // removed below.
        ServerOptions options = defaultOptions();
        options.dataDir = copy.string();
        DeploymentSettings settings;
        settings.signSalt = kSalt;
        GameServer restarted(options, settings);
        httplib::Client client("127.0.0.1", restarted.start());
        const auto result = client.Get(("/mother_android/getData.php?token=" + account.token).c_str());
        ASSERT_TRUE(result);
        const auto data = parseJson(result->body);
        ASSERT_TRUE(data["result"].IsArray()) << result->body;
        EXPECT_EQ(member(data["result"][0], "totalGold"), "5003");
    }
    std::filesystem::remove_all(copy);
}

}  // namespace
}  // namespace servertest
