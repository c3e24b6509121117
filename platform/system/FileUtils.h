#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vg {

// File access: ordered resource search paths, the writable path, whole-file
// reads and crash-safe writes. A relative name's resolution through the
// search paths (found or missing) is kept until the search paths change or
// a file is written or removed through this class; a file made behind its
// back is seen after purgeCachedEntries().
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
    // Forgets every kept resolution.
    void purgeCachedEntries();
    // Paths probed on the file system to resolve names, since the start.
    std::size_t getLookupCount() const { return lookups_.load(); }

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
    // Flushes to disk made so far (of files and of folders), since the start.
    std::size_t getDiskFlushCount() const { return flushes_.load(); }
    // While one lives on a thread, that thread's atomic writes leave the
    // flush of their folder to its end, where each folder is flushed once:
    // a group of files replaced together costs one flush per file and one
    // per folder. Every file is still flushed before its rename, and the
    // renames reach the disk in the order they were made on journalling
    // file systems, so a crash leaves each file whole, old or new.
    class FolderSyncGroup {
    public:
        FolderSyncGroup();
        ~FolderSyncGroup();
        FolderSyncGroup(const FolderSyncGroup&) = delete;
        FolderSyncGroup& operator=(const FolderSyncGroup&) = delete;
        // Flushes the folders written so far; false when one could not be.
        bool flush();

    private:
        bool owner_ = false;
    };
    // A new file gets `mode` less the umask.
    bool appendToFile(const std::string& path, const std::string& contents, unsigned mode = 0644) const;
    bool removeFile(const std::string& path) const;

private:
    FileUtils();
    std::string resolve(const std::string& name) const;
    void forgetResolved() const;
    // Forgets what a change to the file at path can alter.
    void forgetResolved(const std::string& path) const;
    // Whether the calling thread's folder flushes are grouped; if so the
    // folder is noted for the group's end.
    bool deferFolderSync(const std::string& directory) const;

    std::vector<std::string> searchPaths_;
    mutable std::mutex resolvedMutex_;
    // Relative name -> full path, or the empty text when none exists.
    mutable std::unordered_map<std::string, std::string> resolved_;
    mutable std::atomic<std::size_t> lookups_{0};
    mutable std::atomic<std::size_t> flushes_{0};
    mutable std::mutex groupMutex_;
    std::thread::id groupThread_;
    int groupDepth_ = 0;
    mutable std::vector<std::string> groupFolders_;
    mutable std::string writablePath_;
    std::atomic<bool> syncToDisk_{true};
};

}  // namespace vg
