#pragma once

#include <map>
#include <string>

namespace vg {

// Where the game's font names live on this machine, read from our mapping
// file ("config/fonts.json"): font name -> installed file and face index.
// System files are used where they are, never renamed or copied.
class FontMap {
public:
    struct Face {
        std::string path;
        int index = 0;
    };

    // Replaces the mapping with the file's; false (mapping left as it was,
    // the reason logged) when the file is missing or malformed. Relative
    // paths in it are taken from the file's folder.
    bool loadFile(const std::string& path);
    // Same from the text itself; baseDir is where relative paths start.
    bool loadText(const std::string& text, const std::string& baseDir);

    void add(const std::string& name, Face face) { faces_[name] = std::move(face); }
    void setSystemFont(const std::string& name) { systemFont_ = name; }

    // The file for a font name: a mapped name (also with a folder before it,
    // "fonts/arial.ttf"), else a file found through the search paths, else
    // the system font; the empty path when nothing is known. The empty name
    // is the system font.
    Face resolve(const std::string& name) const;

private:
    std::map<std::string, Face> faces_;
    std::string systemFont_;
};

}  // namespace vg
