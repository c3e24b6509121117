#pragma once

// Helpers the fuzz targets share: a scratch directory for the process, the
// signed part of a server reply, and a cut-down copy of the game's data.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/system/FileUtils.h"
#include "platform/base/JsonConverter.h"

namespace fuzzsupport {

// A fresh directory under /dev/shm, or else /tmp (ending in "/"), removed
// when the process exits. Made once; later calls return the same one.
inline const std::string& scratchDirectory() {
    // Kept past the exit handlers, which still need it.
    static const std::string* dir = [] {
        // In memory where the machine offers it: every input writes files.
        char inMemory[] = "/dev/shm/swipequest-fuzz-XXXXXX";
        char onDisk[] = "/tmp/swipequest-fuzz-XXXXXX";
        const char* made = ::mkdtemp(inMemory);
        if (!made) made = ::mkdtemp(onDisk);
        if (!made) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDirectory(), ignored);
        });
        return new std::string(std::string(made) + "/");
    }();
    return *dir;
}

// For LLVMFuzzerInitialize: adds the libFuzzer flag `flag` ("-name=value")
// to the command line unless one of that name is given already.
inline void addDefaultFlag(int* argc, char*** argv, const char* flag) {
    const std::string name = std::string(flag).substr(0, std::string(flag).find('=') + 1);
    for (int i = 1; i < *argc; ++i)
        if (std::string((*argv)[i]).rfind(name, 0) == 0) return;
    // Kept for the whole run, as libFuzzer reads the flags it was given.
    static std::vector<char*> extended;
    extended.assign(*argv, *argv + *argc);
    extended.insert(extended.begin() + 1, const_cast<char*>(flag));
    extended.push_back(nullptr);
    *argc += 1;
    *argv = extended.data();
}

// What the client's check value covers: from just after "result": to the
// last "]" of the body; empty when the body has no such part.
inline std::string signedPartOf(const std::string& body) {
    static const std::string kKey = "\"result\":";
    const std::size_t start = body.find(kKey);
    const std::size_t end = body.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end < start + kKey.size()) return {};
    return body.substr(start + kKey.size(), end + 1 - start - kKey.size());
}

// Writes data.json, table.json and store.json of `dataDir` into `to` with
// most tables of data.json cut to a few records, so that each input runs
// fast; the ancients and the skills are kept whole (the rules name ancients
// 29-31 and every skill row).
inline void writeSmallData(const std::string& dataDir, const std::string& to) {
    std::string text;
    vg::FileUtils::getInstance().readFile(dataDir + "/data.json", text);
    vg::Dictionary* data = vg::JsonConverter::dictionaryFrom(text);
    auto* sections = data ? dynamic_cast<vg::Array*>(data->objectForKey("chdata")) : nullptr;
    if (!sections) std::abort();
    for (const auto& item : sections->items()) {
        auto* section = dynamic_cast<vg::Dictionary*>(item.get());
        if (!section) continue;
        for (const auto& entry : section->entries()) {
            auto* records = dynamic_cast<vg::Array*>(entry.second.get());
            const std::size_t keep = entry.first == "ancients" || entry.first == "skills" ? 40 : 4;
            while (records && records->count() > keep) records->removeObjectAtIndex(records->count() - 1);
        }
    }
    for (const char* name : {"table.json", "store.json"}) {
        std::string file;
        vg::FileUtils::getInstance().readFile(dataDir + "/" + name, file);
        vg::FileUtils::getInstance().writeFileAtomically(to + name, file);
    }
    vg::FileUtils::getInstance().writeFileAtomically(to + "data.json", vg::JsonConverter::compactJsonFrom(data));
}

}  // namespace fuzzsupport
