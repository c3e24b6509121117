#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/FileUtils.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"

// A fresh directory as the writable path for one test; on destruction the
// writable path goes back to its default and the stores forget the directory.
class TempWritableDir {
public:
    TempWritableDir() {
        char pattern[] = "/tmp/swipequest-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made != nullptr ? std::string(made) + "/" : std::string();
        vg::FileUtils::getInstance().setWritablePath(path_);
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
    }
    ~TempWritableDir() {
        vg::FileUtils::getInstance().setWritablePath("");
        vg::UserDefault::getInstance().reload();
        vg::SecureStore::getInstance().reload();
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempWritableDir(const TempWritableDir&) = delete;
    TempWritableDir& operator=(const TempWritableDir&) = delete;

    // Ends with '/'.
    const std::string& path() const { return path_; }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void write(const std::string& file, const std::string& contents) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
        // Made behind the engine's back: resolutions it keeps are stale.
        vg::FileUtils::getInstance().purgeCachedEntries();
    }

private:
    std::string path_;
};
