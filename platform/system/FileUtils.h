#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace vg {

// File access: ordered resource search paths, the writable path, whole-file
// reads and crash-safe writes.
class FileUtils {
public:
    static FileUtils& getInstance();

    // Search paths are tried in order; relative names are resolved against
    // them, absolute names are taken as they are. Paths end with '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;

    // Full path of the first existing match, or the empty text.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file resolved through the search paths; false when missing or unreadable.
    bool readFile(const std::string& name, std::string& contents) const;
    // Same, the empty text when missing.
    std::string getStringFromFile(const std::string& name) const;

    // Directory for the game's own files, ending with '/'; created on first use.
    // Default: $SWIPEQUEST_HOME, else $XDG_DATA_HOME/swipequest, else ~/.local/share/swipequest.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Writes a temporary file beside path, flushes it to disk and renames it
    // over path, so a crash never leaves a half-written file. mode is the
    // new file's permission bits, less those of the umask.
    bool writeFileAtomically(const std::string& path, const std::string& contents, unsigned mode = 0644) const;
    // Whether writeFileAtomically waits for the disk (fsync of the file and
    // of its directory). On by default; benchmarks turn it off to time the
    // work without the disk's own flush. The rename stays atomic either way;
    // only durability across a power loss is given up.
    void setSyncToDisk(bool sync) { syncToDisk_ = sync; }
    bool getSyncToDisk() const { return syncToDisk_; }
    // A new file gets `mode` less the umask.
    bool appendToFile(const std::string& path, const std::string& contents, unsigned mode = 0644) const;
    bool removeFile(const std::string& path) const;

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    std::atomic<bool> syncToDisk_{true};
};

}  // namespace vg
