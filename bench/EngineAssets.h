#pragma once

// Pictures, sheets and armatures like the battle scene's, written into a
// scratch folder on the search paths for the engine benchmarks.

#include <string>
#include <vector>

#include "platform/base/TextFormat.h"
#include "tests/platform/TempPictures.h"
#include "tests/support/ArmatureFiles.h"

namespace benchassets {

// The battle scene's ten sheets.
inline const std::vector<std::string>& battleSheets() {
    static const std::vector<std::string> names = {"map_1",      "store",     "ui_3",     "ui_1",     "ui_2",
                                                   "ui_action1", "before_up", "after_up", "ui_equip", "achievements_1"};
    return names;
}

// A sheet of `frames` frames of 64 x 64 on a texture of side x side pixels.
inline void writeSheet(const TempPictures& dir, const std::string& name, int frames, int side) {
    std::string json = "{\"format\":\"swipequest-sheet\",\"version\":1,\"texture\":\"" + name + ".png\",\"size\":[" +
                       std::to_string(side) + "," + std::to_string(side) + "],\"frames\":{";
    const int perRow = side / 64;
    for (int i = 0; i < frames; ++i) {
        if (i) json += ",";
        json += "\"" + name + "_" + std::to_string(i) + ".png\":{\"rect\":[" + std::to_string((i % perRow) * 64) + "," +
                std::to_string((i / perRow) * 64) + ",64,64]}";
    }
    dir.write(name + ".plist", json + "}}");
    dir.write(name + ".png", TempPictures::png(side, side));
}

// An armature NAME with `bones` bones (a tree three deep), each keyed five
// times in each of three movements ("wait" looping, "click1", "click2").
inline void writeArmature(const TempPictures& dir, const std::string& name, int bones = 12) {
    std::vector<std::string> frames;
    for (int b = 0; b < bones; ++b) frames.push_back(name + "/b" + std::to_string(b) + ".png");
    dir.write(name + "0.plist", testsupport::sheetJson(name + "0", frames, 64));
    dir.write(name + "0.png", TempPictures::png(64 * bones, 64));
    std::string json = "{\"format\":\"swipequest-armature\",\"version\":1,\"name\":\"" + name + "\",\"sheets\":[\"" +
                       name + "0.plist\"],\"box\":[-100,0,200,250],\"bones\":[";
    for (int b = 0; b < bones; ++b) {
        std::string parent = b == 0 ? "" : "b" + std::to_string(b < 4 ? 0 : (b - 1) / 3);
        json += std::string(b ? "," : "") + "{\"name\":\"b" + std::to_string(b) + "\",\"parent\":\"" + parent +
                "\",\"frame\":\"" + frames[b] + "\",\"z\":" + std::to_string(b % 4) + ",\"x\":" + std::to_string(b * 3) +
                ",\"y\":20}";
    }
    json += "],\"movements\":[";
    const char* movements[] = {"wait", "click1", "click2"};
    for (int m = 0; m < 3; ++m) {
        double duration = m == 0 ? 1.2 : 0.4;
        json += std::string(m ? "," : "") + "{\"name\":\"" + movements[m] + "\",\"duration\":" +
                std::to_string(duration) + ",\"loop\":" + (m == 0 ? "true" : "false") + ",\"keys\":{";
        for (int b = 0; b < bones; ++b) {
            json += std::string(b ? "," : "") + "\"b" + std::to_string(b) + "\":[";
            for (int k = 0; k < 5; ++k) {
                json += std::string(k ? "," : "") + "{\"t\":" + std::to_string(duration * k / 4) + ",\"x\":" +
                        std::to_string(b * 3 + k) + ",\"rotation\":" + std::to_string(k * 7 - 14) +
                        ",\"scaleX\":1.0" + std::to_string(k) + ",\"opacity\":" + std::to_string(255 - k * 10) + "}";
            }
            json += "]";
        }
        json += "}}";
    }
    dir.write(name + ".ExportJson", json + "]}");
}

}  // namespace benchassets
