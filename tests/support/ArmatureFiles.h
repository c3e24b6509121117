#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

namespace testsupport {

// A fresh folder put first on the search paths for one test or benchmark;
// the old search paths come back and the folder goes on destruction.
class TempSearchDir {
public:
    TempSearchDir() : saved_(vg::FileUtils::getInstance().getSearchPaths()) {
        char pattern[] = "/tmp/swipequest-res-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made ? std::string(made) + "/" : std::string();
        vg::FileUtils::getInstance().addSearchPath(path_, true);
    }
    ~TempSearchDir() {
        vg::FileUtils::getInstance().setSearchPaths(saved_);
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempSearchDir(const TempSearchDir&) = delete;
    TempSearchDir& operator=(const TempSearchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& contents) const {
        std::string full = path_ + name;
        std::ofstream(full, std::ios::binary | std::ios::trunc) << contents;
        return full;
    }

private:
    std::vector<std::string> saved_;
    std::string path_;
};

// The first bytes of a PNG of w x h pixels: enough for a picture's size
// (the headless backend reads only the header).
inline std::string pngHeader(unsigned w, unsigned h) {
    auto be32 = [](unsigned v) {
        return std::string{char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

// A sheet "NAME.plist" over "NAME.png" with square frames of `side` pixels
// in one row.
inline std::string sheetJson(const std::string& name, const std::vector<std::string>& frames, int side = 32) {
    std::string json = "{\"format\":\"swipequest-sheet\",\"version\":1,\"texture\":\"" + name +
                       ".png\",\"size\":[" + std::to_string(side * std::max<std::size_t>(1, frames.size())) + "," +
                       std::to_string(side) + "],\"frames\":{";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i) json += ",";
        json += "\"" + frames[i] + "\":{\"rect\":[" + std::to_string(i * side) + ",0," + std::to_string(side) + "," +
                std::to_string(side) + "]}";
    }
    return json + "}}";
}

// An armature description of `bones` bones in a chain ("b0" the root) with
// one movement per entry of `movements` (name, duration, loop); bone b0
// moves x from 0 to 100 over each movement.
struct MovementSpec {
    std::string name;
    double duration;
    bool loop;
};

inline std::string armatureJson(const std::string& name, const std::vector<MovementSpec>& movements, int bones = 2) {
    std::string json = "{\"format\":\"swipequest-armature\",\"version\":1,\"name\":\"" + name +
                       "\",\"sheets\":[\"" + name + "0.plist\"],\"box\":[-60,0,120,160],\"bones\":[";
    for (int b = 0; b < bones; ++b) {
        if (b) json += ",";
        json += "{\"name\":\"b" + std::to_string(b) + "\",\"parent\":\"" + (b ? "b" + std::to_string(b - 1) : "") +
                "\",\"frame\":\"" + name + "/b" + std::to_string(b) + ".png\",\"z\":" + std::to_string(bones - b) +
                ",\"x\":0,\"y\":10}";
    }
    json += "],\"movements\":[";
    for (std::size_t m = 0; m < movements.size(); ++m) {
        const auto& mv = movements[m];
        if (m) json += ",";
        json += "{\"name\":\"" + mv.name + "\",\"duration\":" + std::to_string(mv.duration) +
                ",\"loop\":" + (mv.loop ? "true" : "false") + ",\"keys\":{\"b0\":[{\"t\":0,\"x\":0},{\"t\":" +
                std::to_string(mv.duration) + ",\"x\":100,\"opacity\":55}]}}";
    }
    json += "]}";
    return json;
}

}  // namespace testsupport
