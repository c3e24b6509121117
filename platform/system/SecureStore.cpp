/*
 * Keeps string pairs in memory and stores them as one flat JSON object in a file under the
 * writable path. The first access, or the first after reload, reads the file; changes stay in
 * memory until flush writes the whole map back. The accessors lock the mutex before calling the
 * loading helpers, which rely on it being held.
 */
#include "platform/system/SecureStore.h"

#include <memory>

#include <cjson/cJSON.h>
#include <sys/stat.h>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"

namespace vg {

namespace {

constexpr const char* kFileName = "secure.dat";
constexpr unsigned kFileMode = 0600;

struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Narrows the bits of a file that was left readable by others.
void restrictMode(const std::string& path) {
    struct stat info {};
    // A missing file ends here, as on a first run, and anything but a regular file is left alone.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // The mask drops the file type: a mode of 0100644 compares as 0644, differs from 0600 and goes
    // on to the chmod.
    if ((info.st_mode & 07777) == kFileMode) return;
    if (::chmod(path.c_str(), kFileMode) != 0) Log::print("SecureStore: could not restrict the protected file's mode");
}

}  // namespace

SecureStore& SecureStore::getInstance() {
    static SecureStore instance;
    return instance;
}

void SecureStore::ensureLoaded() {
    if (!loaded_) loadLocked();
}

void SecureStore::loadLocked() {
    // Set before anything can fail, so a missing or malformed file counts as an empty store and is
    // not read again at each access.
    loaded_ = true;
    values_.clear();
    filePath_ = FileUtils::getInstance().getWritablePath() + kFileName;

    restrictMode(filePath_);
    std::string text;
    if (!FileUtils::getInstance().readFile(filePath_, text)) return;
    JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()));
    if (!root || !cJSON_IsObject(root.get())) {
        // Left on disk as it is; the next flush replaces it.
        Log::print("SecureStore: the protected file is not readable, starting empty");
        return;
    }
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, root.get()) {
        // Entries that are not strings are skipped; of duplicate keys the last one wins.
        if (item->string != nullptr && cJSON_IsString(item)) values_[item->string] = item->valuestring;
    }
}

std::string SecureStore::getString(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    // Uses find because indexing would insert an absent key, which the next flush would then write
    // out.
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

void SecureStore::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    values_[key] = value;
}

void SecureStore::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    values_.erase(key);
}

bool SecureStore::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    JsonPtr root(cJSON_CreateObject());
    // Failures up to the write return before the file is touched, so its previous contents stay.
    if (!root) return false;
    for (const auto& [key, value] : values_) {
        if (cJSON_AddStringToObject(root.get(), key.c_str(), value.c_str()) == nullptr) return false;
    }
    char* printed = cJSON_PrintUnformatted(root.get());
    if (printed == nullptr) return false;
    std::string text(printed);
    // The text was allocated by cJSON, so it goes back through cJSON's own free.
    cJSON_free(printed);
    if (!FileUtils::getInstance().writeFileAtomically(filePath_, text, kFileMode)) {
        Log::print("SecureStore: could not write the protected file");
        return false;
    }
    return true;
}

void SecureStore::reload() {
    // Values set since the last flush are dropped, because the next access clears the map first.
    std::lock_guard<std::mutex> lock(mutex_);
    // Read at the next access, so a test can point the writable path
    // elsewhere first without the old place being touched.
    loaded_ = false;
}

std::string SecureStore::getFilePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Loading is what works out the path; without it the path would be unset, or stale after
    // reload().
    ensureLoaded();
    return filePath_;
}

}  // namespace vg
