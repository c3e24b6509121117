/*
 * Checks file lookup through search paths, the resolutions kept from it, atomic writes with their
 * disk flushes and failures, appending, and the choice of the writable folder. The tests work in a
 * temporary folder against the shared FileUtils, whose search paths the fixture saves and
 * restores. The write tests compare both the file's content and the folder's listing, since a
 * failed write must keep the old file and leave no temporary behind. Lookups and flushes are
 * checked through counters that FileUtils keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/FileUtils.h"
#include "tests/platform/TempWritableDir.h"

using vg::FileUtils;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { savedSearchPaths_ = files().getSearchPaths(); }
    void TearDown() override { files().setSearchPaths(savedSearchPaths_); }

    static FileUtils& files() { return FileUtils::getInstance(); }
    // Returns the path just as the name was given, so it ends in a slash only if the name does;
    // the tests use both forms.
    std::string dir(const std::string& name) {
        const std::string path = temp_.path() + name;
        fs::create_directories(path);
        return path;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Masks off the file type and keeps the permission bits. info starts zeroed, so a failed
        // stat gives 0.
        return info.st_mode & 07777;
    }
    // Names in a directory, so leftovers of a failed write show up.
    static std::vector<std::string> listing(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempWritableDir temp_;
    std::vector<std::string> savedSearchPaths_;
};

// Saves and restores one environment variable.
class ScopedEnv {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object, as the
    // string literals used here do.
    explicit ScopedEnv(const char* name) : name_(name) {
        // saved_ stays without a value if the variable was unset. That differs from an empty
        // value, and the destructor then unsets the variable instead of setting it to nothing.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~ScopedEnv() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    void set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
    void unset() { ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    const std::string first = dir("first");
    const std::string second = dir("second/");
    TempWritableDir::write(first + "/both.txt", "from first");
    TempWritableDir::write(second + "both.txt", "from second");
    TempWritableDir::write(second + "only.txt", "only second");

    files().setSearchPaths({first, second});
    // first was given without a slash and comes back with one; second already had its own and
    // gains no other.
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{first + "/", second}));
    EXPECT_EQ(files().fullPathForFilename("both.txt"), first + "/both.txt");
    EXPECT_EQ(files().getStringFromFile("both.txt"), "from first");
    EXPECT_EQ(files().getStringFromFile("only.txt"), "only second");

    const std::string front = dir("front");
    TempWritableDir::write(front + "/both.txt", "from front");
    // The true puts the folder ahead of the others, so its copy of both.txt now wins.
    files().addSearchPath(front, true);
    EXPECT_EQ(files().getStringFromFile("both.txt"), "from front");
    files().addSearchPath(second);  // already there: not added twice
    // The three are front, first and second.
    EXPECT_EQ(files().getSearchPaths().size(), 3u);
}

TEST_F(FileUtilsTest, AbsoluteNamesBypassSearchPathsAndMissingFilesGiveNothing) {
    const std::string elsewhere = dir("elsewhere");
    TempWritableDir::write(elsewhere + "/abs.txt", "absolute");
    // The single search folder is empty, so abs.txt can be found by its absolute name but not by
    // its short one.
    files().setSearchPaths({dir("empty")});

    EXPECT_EQ(files().fullPathForFilename(elsewhere + "/abs.txt"), elsewhere + "/abs.txt");
    EXPECT_EQ(files().getStringFromFile(elsewhere + "/abs.txt"), "absolute");

    // A failed read must leave the output as it was, unlike getStringFromFile, which returns an
    // empty string.
    std::string contents = "untouched";
    EXPECT_FALSE(files().readFile("abs.txt", contents));
    EXPECT_FALSE(files().readFile(elsewhere + "/missing.txt", contents));
    EXPECT_FALSE(files().readFile(elsewhere, contents));  // a directory is no file
    EXPECT_EQ(contents, "untouched");
    EXPECT_EQ(files().getStringFromFile("missing.txt"), "");
    EXPECT_FALSE(files().isFileExist("missing.txt"));
    EXPECT_EQ(files().fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, ResolutionsAreKeptUntilSearchPathsChangeOrAFileIsWritten) {
    const std::string first = dir("first/");
    const std::string second = dir("second/");
    files().setSearchPaths({first, second});
    // Returns the lookups made since its previous call: before belongs to the lambda and moves up
    // each time, so every check covers just the steps since the last one.
    auto probes = [this, before = files().getLookupCount()]() mutable {
        const std::size_t now = files().getLookupCount();
        const std::size_t made = now - before;
        before = now;
        return made;
    };

    // A miss is looked up once through both folders, then answered from what was kept.
    EXPECT_EQ(files().fullPathForFilename("sound.mp3"), "");
    EXPECT_EQ(probes(), 2u);
    EXPECT_FALSE(files().isFileExist("sound.mp3"));
    EXPECT_EQ(files().getStringFromFile("sound.mp3"), "");
    EXPECT_EQ(probes(), 0u);

    // A file written through the engine is found at once, then kept too.
    ASSERT_TRUE(files().writeFileAtomically(second + "sound.mp3", "second"));
    EXPECT_EQ(files().fullPathForFilename("sound.mp3"), second + "sound.mp3");
    EXPECT_EQ(files().getStringFromFile("sound.mp3"), "second");
    // One lookup fails in first and one succeeds in second; the read that follows uses the kept
    // result.
    EXPECT_EQ(probes(), 2u);

    // A new first folder is searched again.
    const std::string front = dir("front/");
    ASSERT_TRUE(files().writeFileAtomically(front + "sound.mp3", "front"));
    files().addSearchPath(front, true);
    EXPECT_EQ(files().getStringFromFile("sound.mp3"), "front");
    // The file is in the new front folder, so the search ends at its first lookup.
    EXPECT_EQ(probes(), 1u);

    // A file removed behind the engine's back is looked for again on reading.
    ASSERT_EQ(::unlink((front + "sound.mp3").c_str()), 0);
    EXPECT_EQ(files().getStringFromFile("sound.mp3"), "second");

    // One made behind its back is seen once the kept resolutions are purged.
    EXPECT_FALSE(files().isFileExist("late.txt"));
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the next check.
    std::ofstream(first + "late.txt") << "late";
    EXPECT_FALSE(files().isFileExist("late.txt"));
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathForFilename("late.txt"), first + "late.txt");
    // Removal through FileUtils needs no purge: the name is reported missing straight away.
    EXPECT_TRUE(files().removeFile(first + "late.txt"));
    EXPECT_FALSE(files().isFileExist("late.txt"));
}

TEST_F(FileUtilsTest, AGroupOfWritesFlushesEachFileAndItsFolderOnce) {
    const std::string folder = dir("saves/");
    // Works out the flushes since its previous call, so each number below belongs to the steps
    // just before it.
    auto flushes = [this, before = files().getDiskFlushCount()]() mutable {
        const std::size_t now = files().getDiskFlushCount();
        const std::size_t made = now - before;
        before = now;
        return made;
    };
    ASSERT_TRUE(files().writeFileAtomically(folder + "alone.txt", "alone"));
    EXPECT_EQ(flushes(), 2u);  // the file, then its folder
    {
        // While the group lives, writes flush their file but leave the folder for later. Three
        // files then cost 3 + 1 flushes, where three single writes would cost 6.
        FileUtils::FolderSyncGroup group;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            ASSERT_TRUE(files().writeFileAtomically(folder + name, name));
        }
        EXPECT_EQ(flushes(), 3u);  // the files so far
        EXPECT_TRUE(group.flush());
        EXPECT_EQ(flushes(), 1u);  // their folder, once
        ASSERT_TRUE(files().writeFileAtomically(folder + "d.txt", "d"));
        EXPECT_EQ(flushes(), 1u);
    }
    EXPECT_EQ(flushes(), 1u);  // the group's end flushes what came after
    EXPECT_EQ(TempWritableDir::read(folder + "c.txt"), "c.txt");
    EXPECT_EQ(listing(folder), (std::vector<std::string>{"a.txt", "alone.txt", "b.txt", "c.txt", "d.txt"}));
}

TEST_F(FileUtilsTest, ReadsBinaryContentWhole) {
    const std::string path = temp_.path() + "binary.dat";
    std::string contents(70000, '\0');
    // 7 shares no factor with 256, so the bytes run through every value, zeros included, before
    // the pattern repeats.
    for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(files().writeFileAtomically(path, contents));
    std::string back;
    ASSERT_TRUE(files().readFile(path, back));
    EXPECT_EQ(back, contents);
}

TEST_F(FileUtilsTest, AtomicWriteReplacesContentWithTheGivenMode) {
    const std::string path = temp_.path() + "data.txt";
    TempWritableDir::write(path, "old");
    ASSERT_TRUE(files().writeFileAtomically(path, "new", 0600));
    EXPECT_EQ(TempWritableDir::read(path), "new");
    EXPECT_EQ(modeOf(path), 0600u);
    ASSERT_TRUE(files().writeFileAtomically(path, "newer"));
    // The mode comes from the call and its default, not from the file being replaced, which had
    // 0600 until now.
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_EQ(listing(temp_.path()), (std::vector<std::string>{"data.txt"}));
}

TEST_F(FileUtilsTest, AtomicWriteOntoADirectoryFailsAndLeavesNoTemporary) {
    // The file inside makes the folder non-empty, and its survival shows that the failed write did
    // not touch the target.
    const std::string target = dir("target");
    TempWritableDir::write(target + "/inside.txt", "kept");
    EXPECT_FALSE(files().writeFileAtomically(target, "data"));
    EXPECT_EQ(TempWritableDir::read(target + "/inside.txt"), "kept");
    EXPECT_EQ(listing(temp_.path()), (std::vector<std::string>{"target"}));
}

TEST_F(FileUtilsTest, AtomicWriteInAnUnwritableDirectoryKeepsTheOldFile) {
    const std::string locked = dir("locked");
    const std::string path = locked + "/save.txt";
    // Written while the folder still allows it. Then the temporary folder is opened for other
    // users, so that the unprivileged child can reach the locked one inside, and locked loses its
    // write permission.
    TempWritableDir::write(path, "old");
    ::chmod(temp_.path().c_str(), 0755);
    ::chmod(locked.c_str(), 0555);

    bool written = true;
    // Tells whether the permission bits bind this user; for root access succeeds in spite of mode
    // 0555.
    if (::access(locked.c_str(), W_OK) != 0) {
        written = files().writeFileAtomically(path, "new");
    } else {
        // Permission bits do not bind root: try as an unprivileged user in a child process.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, because after setuid the process may no longer change it. The
            // child's exit code carries the outcome: 2 if it could not drop its rights, 1 if the
            // write succeeded, 0 if it was refused. _exit ends the child without running the rest
            // of the test or flushing output buffers copied from the parent.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            ::_exit(FileUtils::getInstance().writeFileAtomically(path, "new") ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Skipping returns from the test, so the folder's mode is put back here as well as after
        // the branch.
        if (WEXITSTATUS(status) == 2) {
            ::chmod(locked.c_str(), 0755);
            GTEST_SKIP() << "cannot drop privileges here";
        }
        written = WEXITSTATUS(status) == 1;
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_FALSE(written);
    EXPECT_EQ(TempWritableDir::read(path), "old");
    EXPECT_EQ(listing(locked), (std::vector<std::string>{"save.txt"}));
}

TEST_F(FileUtilsTest, AtomicWriteThatCannotCreateItsTemporaryKeepsTheOldFile) {
    // A non-empty directory squatting on the temporary name blocks it even for root.
    const std::string path = temp_.path() + "save.txt";
    TempWritableDir::write(path, "old");
    // Must match the temporary name that the writer builds from the path and process id. If that
    // naming changes, nothing blocks the write and this test fails.
    const std::string squatter = path + ".tmp-" + std::to_string(::getpid());
    fs::create_directories(squatter + "/x");
    EXPECT_FALSE(files().writeFileAtomically(path, "new"));
    EXPECT_EQ(TempWritableDir::read(path), "old");
}

TEST_F(FileUtilsTest, AtomicWriteThatFailsMidwayKeepsTheOldFileAndRemovesTheTemporary) {
    // A file-size limit makes the write itself fail, whoever runs the test.
    const std::string path = temp_.path() + "save.txt";
    TempWritableDir::write(path, "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write return an error that the code can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit alone, so it can be raised again without privileges. 16 bytes let the
    // 4096-byte write start but not finish.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and the limit lifted before any expectation, since a failure message
    // written to a file would meet the same limit.
    const bool written = files().writeFileAtomically(path, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(TempWritableDir::read(path), "old");
    EXPECT_EQ(listing(temp_.path()), (std::vector<std::string>{"save.txt"}));
}

TEST_F(FileUtilsTest, AppendCreatesThenExtendsAndRemoveDeletes) {
    const std::string path = temp_.path() + "log.txt";
    ASSERT_TRUE(files().appendToFile(path, "one\n"));
    ASSERT_TRUE(files().appendToFile(path, "two\n"));
    EXPECT_EQ(TempWritableDir::read(path), "one\ntwo\n");
    // Appending creates a missing file but not missing folders.
    EXPECT_FALSE(files().appendToFile(temp_.path() + "no/such/dir/log.txt", "x"));

    EXPECT_TRUE(files().removeFile(path));
    EXPECT_FALSE(fs::exists(path));
    // A second removal finds nothing and reports false.
    EXPECT_FALSE(files().removeFile(path));
}

TEST_F(FileUtilsTest, WritablePathDefaultsFollowTheEnvironmentAndAreCreated) {
    // These three put the variables back when the test ends, however it ends.
    ScopedEnv home("SWIPEQUEST_HOME");
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv user("HOME");
    struct Case {
        const char* label;
        // An empty string stands for an unset variable.
        std::string swipequestHome, xdgDataHome, userHome, expected;
    };
    const std::string base = temp_.path();
    // In the first two rows the variables further down are set as well, so the rows prove the
    // order of preference and not just that each variable works. The swipequest folder is added
    // below the XDG and home folders but not below the program's own variable.
    const Case cases[] = {
        {"own variable first", base + "own/a", base + "xdg", base + "home", base + "own/a/"},
        {"then XDG data home", "", base + "xdg/b", base + "home", base + "xdg/b/swipequest/"},
        {"then the home directory", "", "", base + "home", base + "home/.local/share/swipequest/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.swipequestHome.empty() ? home.unset() : home.set(c.swipequestHome);
        c.xdgDataHome.empty() ? xdg.unset() : xdg.set(c.xdgDataHome);
        user.set(c.userHome);
        // An empty path drops the one set before, so the folder is worked out afresh from the
        // variables of this row.
        files().setWritablePath("");
        EXPECT_EQ(files().getWritablePath(), c.expected);
        // None of these folders was made by the test, so their presence shows that FileUtils
        // created them, with the folders above them.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // An explicit path wins over the environment and gains its slash.
    files().setWritablePath(base + "explicit");
    EXPECT_EQ(files().getWritablePath(), base + "explicit/");
}
