/*
 * Writes each kind of player file through its real writer and compares the permission bits on disk
 * with owner-only access. The same writers run under a loose and a strict umask, with a new
 * temporary directory for each.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "model/FileOperation.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "tests/platform/TempWritableDir.h"

namespace {

// A failed stat returns the sticky bit alone, a value that can't equal the expected mode, so a
// missing file fails the comparison.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 01000;
    return info.st_mode & 07777;
}

// The player's files are owner-only whatever the umask, and a stricter
// umask is never widened.
TEST(ClientFileModeTest, SavesSettingsAndTheProtectedStoreAreOwnerOnly) {
    const struct {
        const char* what;
        std::function<std::string()> write;  // writes the file, returns its path
    } files[] = {
        {"save", [] {
             EXPECT_TRUE(FileOperation::saveFile("{}", 7));
             return FileOperation::getFilePath(7);
         }},
        {"backup", [] {
             EXPECT_TRUE(FileOperation::saveFileBackUp("{}", 7));
             return FileOperation::getFilePathBackUp(7);
         }},
        {"save times", [] {
             EXPECT_TRUE(FileOperation::recordSaveTime("local:", 7));
             return FileOperation::getRecordFilePath(7);
         }},
        {"settings", [] {
             vg::UserDefault::getInstance().setIntegerForKey("RecordHighestZone", 3);
             EXPECT_TRUE(vg::UserDefault::getInstance().flush());
             return vg::UserDefault::getInstance().getFilePath();
         }},
        {"protected store", [] {
             vg::SecureStore::getInstance().setString("token", "t");
             EXPECT_TRUE(vg::SecureStore::getInstance().flush());
             return vg::SecureStore::getInstance().getFilePath();
         }},
    };
    // Under 022 a file created with 0666 would end as 0644 and fail. 0600 loses no bits to either
    // mask.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        // The umask belongs to the whole process, so the old value is kept and put back for later
        // tests.
        const mode_t before = ::umask(mask);
        {
            TempWritableDir temp;
            for (const auto& file : files) {
                const std::string path = file.write();
                EXPECT_EQ(modeOf(path), 0600u & ~static_cast<unsigned>(mask)) << file.what << " under umask 0" << std::oct << mask;
            }
        }
        ::umask(before);
    }
}

}  // namespace
