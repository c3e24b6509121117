// The include check of CI, run over small trees of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run of the script gave: its exit code, or -1 when it could not be started or did not
// exit normally, and its standard output and error together.
struct Outcome {
    int status;
    std::string output;
};

// Gives each test an empty temporary tree holding only the project's real layer table. Tests add
// small source files, run the check script on the tree and look at its exit code and messages.
class CheckLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "swipequest-layers-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer. Root is set only
        // after it succeeds; on failure it stays empty and TearDown has no folder to remove.
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        root = pattern;
        fs::create_directories(root / "scripts");
        // A copy, so a test can change the table without touching the checkout's own.
        fs::copy_file(fs::path(SWIPEQUEST_SOURCE_DIR) / "scripts" / "layers.txt", root / "scripts" / "layers.txt");
    }
    void TearDown() override {
        // The overload with an error code does not throw for file system errors, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Creates only the including file; the included one need not exist, since the check goes by
    // paths. The include is the file's single line, which is why the expected messages say ":1:".
    void write(const std::string& path, const std::string& include) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << "#include \"" << include << "\"\n";
    }

    Outcome run() const { return runOver(root); }
    static Outcome runOver(const fs::path& tree) {
        // popen hands back standard output only, so 2>&1 is needed for the script's error messages
        // to reach the outcome as well.
        const std::string command =
            std::string(SWIPEQUEST_SOURCE_DIR) + "/scripts/check-layers '" + tree.string() + "' 2>&1";
        Outcome outcome{-1, {}};
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return outcome;
        // A line longer than the buffer arrives in pieces, which the appending joins again.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
        // pclose waits for the script and returns a wait status, not the exit code: an exit with 1
        // usually comes back as 256, and WEXITSTATUS turns it into 1. A script ended by a signal
        // gives -1.
        const int status = ::pclose(pipe);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    fs::path root;
};

TEST_F(CheckLayersTest, IncludesWithinTheLayersPass) {
    const struct {
        const char* file;
        const char* include;
    } allowed[] = {
        {"platform/scene/Node.cpp", "platform/base/Ref.h"},  // a new engine subfolder
        {"model/base/Numbers.cpp", "platform/backend/sdl/Window.h"},
        {"model/Engine.cpp", "model/base/SpecialCalc.h"},
        {"model/Engine.cpp", "services/net/IGameServer.h"},
        {"battle/GamePlay.cpp", "model/Engine.h"},
        {"panels/hero/HeroPanel.cpp", "battle/GamePlay.h"},
        {"services/screens/Start.cpp", "popups/Shop.h"},
        {"server/Store.cpp", "model/base/SaveFieldNames.h"},
        {"tests/model/AnyTest.cpp", "services/screens/Start.h"},  // tests, tools, benchmarks, fuzz: anything
        {"tools/Sim.cpp", "server/Store.h"},
        {"bench/Late.cpp", "tests/support/Fake.h"},
        {"fuzz/SaveFuzz.cpp", "bench/LateGame.h"},
    };
    // The files are all in place before the one run, so a failure is told apart only by the
    // printed output.
    for (const auto& c : allowed) write(c.file, c.include);
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

TEST_F(CheckLayersTest, AnUpwardIncludeFailsAndIsNamed) {
    const struct {
        const char* file;
        const char* include;
        const char* named;
    } upward[] = {
        {"platform/scene/Node.cpp", "model/Engine.h", "platform/scene/Node.cpp:1: platform includes model/Engine.h"},
        {"model/base/Numbers.h", "model/Engine.h", "model/base/Numbers.h:1: foundation includes model/Engine.h"},
        {"services/net/Link.cpp", "model/Engine.h", "services/net/Link.cpp:1: net includes model/Engine.h"},
        {"model/Engine.cpp", "battle/GamePlay.h", "model/Engine.cpp:1: model includes battle/GamePlay.h"},
        {"popups/Shop.cpp", "services/screens/Start.h", "popups/Shop.cpp:1: panels includes services/screens"},
        {"server/Store.cpp", "services/net/IGameServer.h", "server/Store.cpp:1: server includes services/net"},
        {"model/Fixture.cpp", "tests/support/Fake.h", "model/Fixture.cpp:1: model includes tests/support/Fake.h"},
        {"services/screens/Start.cpp", "tools/GameSession.h",
         "services/screens/Start.cpp:1: application includes tools/GameSession.h, which is no layer's"},
    };
    // Each row gets a run of its own, with its file removed afterwards. Otherwise the status of 1
    // could come from an earlier row's file. The checks are EXPECT, not ASSERT, so a failing row
    // still reaches the removal.
    for (const auto& c : upward) {
        SCOPED_TRACE(c.file);
        write(c.file, c.include);
        const Outcome outcome = run();
        EXPECT_EQ(outcome.status, 1);
        // Searches for a part of the output, so a row may give just the start of a message, as the
        // one ending in "services/screens" does.
        EXPECT_NE(outcome.output.find(c.named), std::string::npos) << outcome.output;
        fs::remove(root / c.file);
    }
}

TEST_F(CheckLayersTest, ATableListingAFreeFolderIsRefused) {
    // Append mode keeps the copied rows, so the added row is the only difference from the real
    // table.
    std::ofstream(root / "scripts" / "layers.txt", std::ios::app) << "extra          platform     tools/\n";
    const Outcome outcome = run();
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.output.find("extra lists tools/, which may include anything"), std::string::npos)
        << outcome.output;
}

TEST_F(CheckLayersTest, TheCheckoutPasses) {
    // Checks the real source tree against its own table instead of the temporary one, so a
    // forbidden include anywhere the script looks fails this test too.
    const Outcome outcome = runOver(SWIPEQUEST_SOURCE_DIR);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

}  // namespace
