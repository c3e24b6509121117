/*
 * Maps font names to font files and face indexes as a JSON text describes them. loadFile() reads
 * the text and passes it to loadText() with the file's directory, against which relative font
 * paths are resolved. resolve() tries the exact name, then the name without its directories, then
 * a file found through FileUtils, and last the system font.
 */
#include "platform/backend/sdl/FontMap.h"

#include <fstream>
#include <sstream>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/RapidJson.h"

#include <rapidjson/document.h>

namespace vg {

namespace {

std::string baseName(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool FontMap::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::print("Fonts: no mapping file %s", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto slash = path.find_last_of('/');
    // The slash stays on, so the directory can be joined as it is: "a/map.json" gives "a/", and a
    // bare file name gives an empty base.
    return loadText(text.str(), slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

bool FontMap::loadText(const std::string& text, const std::string& baseDir) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        Log::write("Fonts: the mapping is not a JSON object");
        return false;
    }
    const auto fonts = doc.FindMember("fonts");
    if (fonts == doc.MemberEnd() || !fonts->value.IsObject()) {
        Log::write("Fonts: the mapping has no \"fonts\" object");
        return false;
    }
    // Built aside and moved into place only after every check has passed, so a bad mapping leaves
    // the earlier one in use.
    std::map<std::string, Face> faces;
    for (const auto& entry : fonts->value.GetObject()) {
        const auto& value = entry.value;
        const auto path = value.IsObject() ? value.FindMember("path") : value.MemberEnd();
        if (!value.IsObject() || path == value.MemberEnd() || !path->value.IsString() ||
            path->value.GetStringLength() == 0) {
            Log::print("Fonts: entry %s has no path", entry.name.GetString());
            return false;
        }
        Face face;
        face.path = path->value.GetString();
        // The path is known not to be empty here, so its first character can be read. With base
        // "a/", "b.ttf" becomes "a/b.ttf"; an absolute path is kept.
        if (face.path[0] != '/') face.path = baseDir + face.path;
        const auto index = value.FindMember("index");
        if (index != value.MemberEnd()) {
            if (!index->value.IsInt() || index->value.GetInt() < 0) {
                Log::print("Fonts: entry %s has a bad face index", entry.name.GetString());
                return false;
            }
            face.index = index->value.GetInt();
        }
        // If a name appears twice, the later entry wins.
        faces[entry.name.GetString()] = std::move(face);
    }
    std::string systemFont;
    const auto system = doc.FindMember("system");
    if (system != doc.MemberEnd()) {
        // Checked after all the fonts are read, since it must name one of them.
        if (!system->value.IsString() || faces.count(system->value.GetString()) == 0) {
            Log::write("Fonts: the system font is not one of the mapped fonts");
            return false;
        }
        systemFont = system->value.GetString();
    }
    faces_ = std::move(faces);
    systemFont_ = std::move(systemFont);
    return true;
}

FontMap::Face FontMap::resolve(const std::string& name) const {
    if (!name.empty()) {
        auto found = faces_.find(name);
        // Lets "fonts/b.ttf" find an entry listed as "b.ttf".
        if (found == faces_.end()) found = faces_.find(baseName(name));
        if (found != faces_.end()) return found->second;
        const std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (!path.empty()) return Face{path, 0};
    }
    const auto system = faces_.find(systemFont_);
    // With no system font to fall back on, the caller gets a default Face.
    return system != faces_.end() ? system->second : Face{};
}

}  // namespace vg
