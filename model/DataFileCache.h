#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/Dictionary.h"
#include "platform/base/RefPtr.h"

// The game's data files parsed once per process: each engine, and each of
// its table readers, reads the file again but parses it only when its text
// has changed. The parsed trees are shared, so every reader treats them as
// read-only (tables are built from their values, never into them).
class DataFileCache {
public:
    static DataFileCache& getInstance();

    // The JSON object of `text`, the contents of the data file `name`;
    // nothing when the text is not a JSON object.
    vg::RefPtr<vg::Dictionary> parsed(const std::string& name, const std::string& text);

private:
    struct Entry {
        std::string text;
        vg::RefPtr<vg::Dictionary> tree;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> files_;
};
