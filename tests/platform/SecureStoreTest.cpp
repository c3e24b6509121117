/*
 * Checks that the secret store keeps its values in its own owner-only file, apart from the
 * ordinary user defaults, and recovers from a corrupt one. Each test runs in a fresh writable
 * directory, into which the shared store is reloaded. Tests flush, then reload, so that what they
 * read back comes from disk, while a log sink collects output to search for leaked secrets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/base/Log.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "tests/platform/TempWritableDir.h"

using vg::SecureStore;

namespace {

class SecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this, so TearDown has to replace it before the fixture is destroyed.
        vg::Log::setSink([this](const std::string& line) { logged_ += line + "\n"; });
    }
    void TearDown() override { vg::Log::setSink({}); }

    static SecureStore& store() { return SecureStore::getInstance(); }
    std::string file() const { return temp_.path() + "secure.dat"; }
    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type but keeps the special bits; a failed stat leaves 0, which cannot
        // match 0600.
        return info.st_mode & 07777;
    }

    TempWritableDir temp_;
    std::string logged_;
};

}  // namespace

TEST_F(SecureStoreTest, SecretsLiveInTheirOwnOwnerOnlyFile) {
    const std::string secret = "s3cret-Password!";
    store().setString("password", secret);
    store().setString("token", "tok-123");
    vg::UserDefault::getInstance().setStringForKey("SuccessLoginUsername", "player");
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(vg::UserDefault::getInstance().flush());

    EXPECT_EQ(store().getFilePath(), file());
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(TempWritableDir::read(temp_.path() + "UserDefault.json").find(secret), std::string::npos);
    EXPECT_FALSE(vg::UserDefault::getInstance().hasKey("password"));

    store().reload();
    EXPECT_EQ(store().getString("password"), secret);
    EXPECT_EQ(store().getString("token"), "tok-123");
    EXPECT_EQ(logged_.find(secret), std::string::npos);
}

TEST_F(SecureStoreTest, AbsentAndRemovedKeysGiveTheEmptyText) {
    EXPECT_EQ(store().getString("password"), "");
    store().setString("password", "x");
    store().remove("password");
    EXPECT_EQ(store().getString("password"), "");
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getString("password"), "");
}

TEST_F(SecureStoreTest, AFileWithWiderBitsIsNarrowedOnLoad) {
    TempWritableDir::write(file(), "{\"token\":\"abc\"}");
    ::chmod(file().c_str(), 0644);
    store().reload();
    EXPECT_EQ(store().getString("token"), "abc");
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(SecureStoreTest, CorruptFileStartsEmptyWithoutLoggingItsContent) {
    // The closing brace is missing, so the text does not parse although the password is readable
    // in it.
    const std::string corrupt = "{\"password\":\"hunter2\"";
    TempWritableDir::write(file(), corrupt);
    store().reload();
    EXPECT_EQ(store().getString("password"), "");
    EXPECT_FALSE(logged_.empty());
    EXPECT_EQ(logged_.find("hunter2"), std::string::npos);
    // Loading leaves the bad file as it was; only the flush below replaces it.
    EXPECT_EQ(TempWritableDir::read(file()), corrupt);

    store().setString("password", "new");
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getString("password"), "new");
}
