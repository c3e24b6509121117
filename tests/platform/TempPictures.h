#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/FileUtils.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"

// A temporary resource folder searched first, for pictures and sheets made
// by a test. On destruction the search paths and the texture and frame
// caches are as before the test (empty caches).
class TempPictures {
public:
    TempPictures() {
        char pattern[] = "/tmp/swipequest-pictures-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        dir_ = made ? std::string(made) + "/" : std::string();
        saved_ = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().addSearchPath(dir_, true);
    }
    ~TempPictures() {
        vg::SpriteFrameCache::getInstance().removeAll();
        vg::TextureCache::getInstance().removeAllTextures();
        vg::FileUtils::getInstance().setSearchPaths(saved_);
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    TempPictures(const TempPictures&) = delete;
    TempPictures& operator=(const TempPictures&) = delete;

    const std::string& dir() const { return dir_; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ + name, std::ios::binary | std::ios::trunc) << bytes;
        // Made behind the engine's back: resolutions it keeps are stale.
        vg::FileUtils::getInstance().purgeCachedEntries();
    }
    // The header of a PNG (signature and IHDR): all a size look-up reads.
    static std::string png(std::uint32_t w, std::uint32_t h) {
        std::string b("\x89PNG\r\n\x1a\n", 8);
        b += std::string("\0\0\0\x0d" "IHDR", 8);
        be32(b, w);
        be32(b, h);
        b += std::string("\x08\x06\0\0\0", 5);
        b += std::string(4, '\0');  // CRC, unchecked by a size look-up
        return b;
    }
    // A JPEG with a JFIF block before its baseline frame header.
    static std::string jpeg(std::uint16_t w, std::uint16_t h) {
        std::string b("\xFF\xD8", 2);
        b += std::string("\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
        b += std::string("\xFF\xC0\0\x11\x08", 5);
        b += static_cast<char>(h >> 8);
        b += static_cast<char>(h & 0xFF);
        b += static_cast<char>(w >> 8);
        b += static_cast<char>(w & 0xFF);
        b += std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
        return b;
    }

private:
    static void be32(std::string& b, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    }
    std::string dir_;
    std::vector<std::string> saved_;
};
