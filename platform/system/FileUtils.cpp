#include "platform/system/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/base/Log.h"

namespace vg {

namespace {

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name.front() == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p. The game's own directory is private to it, as app storage is.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        start = slash + 1;
    }
    return isDirectory(path);
}

std::string defaultWritablePath() {
    const char* home = std::getenv("SWIPEQUEST_HOME");
    if (home != nullptr && *home != '\0') return withTrailingSlash(home);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0') return withTrailingSlash(xdg) + "swipequest/";
    const char* user = std::getenv("HOME");
    if (user != nullptr && *user != '\0') return withTrailingSlash(user) + ".local/share/swipequest/";
    // No home at all (a bare service environment): the working directory.
    return "./";
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool syncFolder(const std::string& directory) {
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
    ::close(dirFd);
    return synced;
}

bool writeAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Guards the lazily derived writable path.
std::mutex& writablePathMutex() {
    static std::mutex mutex;
    return mutex;
}

// The temporary name carries only the process id, so writes from two threads
// of this process must not share it at the same time.
std::mutex& atomicWriteMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

FileUtils::FileUtils() = default;

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    forgetResolved();
    for (const auto& path : paths) addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string normalised = withTrailingSlash(path);
    if (std::find(searchPaths_.begin(), searchPaths_.end(), normalised) != searchPaths_.end()) return;
    forgetResolved();
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalised);
    } else {
        searchPaths_.push_back(normalised);
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Absolute names cost one probe and are often files made elsewhere: never kept.
    if (isAbsolute(name)) {
        ++lookups_;
        return isRegularFile(name) ? name : std::string();
    }
    {
        std::lock_guard<std::mutex> lock(resolvedMutex_);
        const auto kept = resolved_.find(name);
        if (kept != resolved_.end()) return kept->second;
    }
    std::string path = resolve(name);
    std::lock_guard<std::mutex> lock(resolvedMutex_);
    resolved_.emplace(name, path);
    return path;
}

std::string FileUtils::resolve(const std::string& name) const {
    // Without search paths a relative name is taken against the working directory.
    if (searchPaths_.empty()) {
        ++lookups_;
        return isRegularFile(name) ? name : std::string();
    }
    for (const auto& folder : searchPaths_) {
        std::string candidate = folder + name;
        ++lookups_;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

void FileUtils::forgetResolved() const {
    std::lock_guard<std::mutex> lock(resolvedMutex_);
    resolved_.clear();
}

void FileUtils::forgetResolved(const std::string& path) const {
    if (searchPaths_.empty() || !isAbsolute(path)) {
        forgetResolved();
        return;
    }
    // Only the names that reach this path through some search folder can
    // resolve differently now.
    std::lock_guard<std::mutex> lock(resolvedMutex_);
    for (const auto& folder : searchPaths_) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
            resolved_.erase(path.substr(folder.size()));
        }
    }
}

void FileUtils::purgeCachedEntries() { forgetResolved(); }

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::readFile(const std::string& name, std::string& contents) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && !isAbsolute(name)) {
        // Removed behind our back since it was resolved: look again.
        {
            std::lock_guard<std::mutex> lock(resolvedMutex_);
            resolved_.erase(name);
        }
        path = fullPathForFilename(name);
        if (path.empty()) return false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return false;
    std::string result;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    contents = std::move(result);
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string contents;
    if (!readFile(name, contents)) return {};
    return contents;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(writablePathMutex());
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    // Checked on every use, so a directory removed while running comes back.
    if (!isDirectory(writablePath_) && !makeDirectories(writablePath_)) {
        Log::print("FileUtils: cannot create the writable directory %s (%s)", writablePath_.c_str(),
                   std::strerror(errno));
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(writablePathMutex());
    // The empty text goes back to the default location.
    writablePath_ = withTrailingSlash(path);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents, unsigned mode) const {
    if (path.empty() || path.back() == '/') return false;
    std::lock_guard<std::mutex> lock(atomicWriteMutex());
    const std::string directory = directoryOf(path);
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    // open() takes the umask's bits away, as for any new file.
    const mode_t bits = static_cast<mode_t>(mode & 0777);

    // A leftover from a crashed run with the same process id is ours to replace.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
    // Created with its final bits, never wider, before it becomes visible
    // under the real name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, bits);
    if (fd < 0) return false;

    bool ok = writeAll(fd, contents);
    const bool sync = syncToDisk_.load();
    if (ok && sync) ++flushes_;
    ok = ok && (!sync || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    forgetResolved(path);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }

    // The rename itself must reach the disk too, or a crash can bring back the old file.
    if (!sync || deferFolderSync(directory)) return true;
    ++flushes_;
    return syncFolder(directory);
}

bool FileUtils::deferFolderSync(const std::string& directory) const {
    std::lock_guard<std::mutex> lock(groupMutex_);
    if (groupDepth_ == 0 || groupThread_ != std::this_thread::get_id()) return false;
    if (std::find(groupFolders_.begin(), groupFolders_.end(), directory) == groupFolders_.end()) {
        groupFolders_.push_back(directory);
    }
    return true;
}

FileUtils::FolderSyncGroup::FolderSyncGroup() {
    FileUtils& files = FileUtils::getInstance();
    std::lock_guard<std::mutex> lock(files.groupMutex_);
    // A group opened on another thread while one is open flushes its own folders at once.
    if (files.groupDepth_ > 0 && files.groupThread_ != std::this_thread::get_id()) return;
    files.groupThread_ = std::this_thread::get_id();
    ++files.groupDepth_;
    owner_ = true;
}

FileUtils::FolderSyncGroup::~FolderSyncGroup() {
    if (!owner_) return;
    flush();
    FileUtils& files = FileUtils::getInstance();
    std::lock_guard<std::mutex> lock(files.groupMutex_);
    --files.groupDepth_;
}

bool FileUtils::FolderSyncGroup::flush() {
    if (!owner_) return true;
    FileUtils& files = FileUtils::getInstance();
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(files.groupMutex_);
        folders.swap(files.groupFolders_);
    }
    bool ok = true;
    for (const auto& folder : folders) {
        ++files.flushes_;
        ok = syncFolder(folder) && ok;
    }
    return ok;
}

bool FileUtils::appendToFile(const std::string& path, const std::string& contents, unsigned mode) const {
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
    forgetResolved(path);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, contents);
    return (::close(fd) == 0) && ok;
}

bool FileUtils::removeFile(const std::string& path) const {
    if (path.empty()) return false;
    const bool removed = ::unlink(path.c_str()) == 0;
    forgetResolved(path);
    return removed;
}

}  // namespace vg
