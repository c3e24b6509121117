#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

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
