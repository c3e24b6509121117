/*
 * Keeps settings in a cJSON tree that is loaded lazily, edited in memory and printed back to disk
 * on flush. Getters go through find and setters through store, and both load the tree first if
 * needed. The public accessors take mutex_ before touching the tree; the private helpers take no
 * lock and count on the caller holding it, because std::mutex cannot be locked twice by one
 * thread. A setter's change reaches the disk only through a later flush, and reload before that
 * discards it.
 */
#include "platform/system/UserDefault.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <cjson/cJSON.h>

#include "platform/system/FileUtils.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/Log.h"

namespace vg {

namespace {

constexpr const char* kFileName = "UserDefault.json";

// The whole text as one finite number (surrounding spaces allowed).
bool parseNumber(const char* text, double& out) {
    if (text == nullptr) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const double value = std::strtod(text, &end);
    // When no number could be read, end stays at text, which covers the empty text and plain
    // words.
    if (end == text || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Anything left after the number fails the whole text: "12 " gives 12, while "12abc" is
    // refused.
    if (*end != '\0') return false;
    out = value;
    return true;
}

// Tries the three spellings of each word first and then falls back to a number, so "0" is false
// and "2.5" is true. On failure out is left untouched, and the caller uses its default.
bool parseBool(const char* text, bool& out) {
    if (text == nullptr) return false;
    const std::string s(text);
    if (s == "true" || s == "TRUE" || s == "True") {
        out = true;
        return true;
    }
    if (s == "false" || s == "FALSE" || s == "False") {
        out = false;
        return true;
    }
    double number = 0;
    if (parseNumber(text, number)) {
        out = number != 0;
        return true;
    }
    return false;
}

// Integral values print without a fraction; others in the shortest form
// that reads back as the same double.
std::string numberText(double value) {
    char buffer[64];
    // Below 1e15 a double holds whole numbers exactly, so 42.0 prints as "42" with nothing lost.
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    // Fifteen digits keep 0.1 as "0.1", but the sum 0.1 + 0.2 would print as "0.3" and read back
    // as another double, so it is printed again with seventeen digits.
    if (std::strtod(buffer, nullptr) != value) std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace

void UserDefault::JsonDeleter::operator()(cJSON* item) const { cJSON_Delete(item); }

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

UserDefault::UserDefault() = default;
UserDefault::~UserDefault() = default;

// Call with mutex_ held: it tests and changes loaded_ and may replace the whole tree.
void UserDefault::ensureLoaded() {
    if (!loaded_) loadLocked();
}

void UserDefault::loadLocked() {
    // Set before the read, so a missing or malformed file is not read again at each access; only
    // reload() clears it.
    loaded_ = true;
    // Forgetting the last written text makes the first flush after a load write the file, even if
    // the settings are the same as before.
    written_.clear();
    filePath_ = FileUtils::getInstance().getWritablePath() + kFileName;
    // An empty object is in place before anything can fail, so the early returns below still leave
    // a tree that find and store can use.
    root_.reset(cJSON_CreateObject());

    std::string text;
    if (!FileUtils::getInstance().readFile(filePath_, text)) return;  // first run: nothing stored yet
    std::unique_ptr<cJSON, JsonDeleter> parsed(cJSON_ParseWithLength(text.data(), text.size()));
    if (!parsed || !cJSON_IsObject(parsed.get())) {
        // Left on disk as it is; the next flush replaces it.
        Log::print("UserDefault: %s is not a valid settings file, starting with no settings", filePath_.c_str());
        return;
    }
    root_ = std::move(parsed);
}

// Gives null for an absent key; the cJSON type checks answer false for null, which is how the
// getters reach their default. The pointer belongs to root_ and may dangle once the key is stored
// again or deleted, so use it only under the same lock.
const cJSON* UserDefault::find(const std::string& key) {
    ensureLoaded();
    return cJSON_GetObjectItemCaseSensitive(root_.get(), key.c_str());
}

void UserDefault::store(const std::string& key, cJSON* item) {
    ensureLoaded();
    // A null item means cJSON could not allocate it; the earlier value of the key then stays.
    if (item == nullptr) return;
    // Replacing keeps the member's place in the file.
    if (cJSON_GetObjectItemCaseSensitive(root_.get(), key.c_str()) != nullptr) {
        cJSON_ReplaceItemInObjectCaseSensitive(root_.get(), key.c_str(), item);
    } else {
        cJSON_AddItemToObject(root_.get(), key.c_str(), item);
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const cJSON* item = find(key);
    // The stored kind is tested before any conversion, so text is parsed only when the member
    // really is text.
    if (cJSON_IsBool(item)) return cJSON_IsTrue(item);
    if (cJSON_IsNumber(item)) return item->valuedouble != 0;
    bool parsed = false;
    if (cJSON_IsString(item) && parseBool(item->valuestring, parsed)) return parsed;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const cJSON* item = find(key);
    if (cJSON_IsNumber(item)) return JsonNumber::truncateToInt(item->valuedouble);
    if (cJSON_IsBool(item)) return cJSON_IsTrue(item) ? 1 : 0;
    double parsed = 0;
    // Text goes through the same double-to-int conversion as a stored number, so 7.5 and "7.5"
    // give the same result.
    if (cJSON_IsString(item) && parseNumber(item->valuestring, parsed)) return JsonNumber::truncateToInt(parsed);
    return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const cJSON* item = find(key);
    if (cJSON_IsNumber(item)) return item->valuedouble;
    if (cJSON_IsBool(item)) return cJSON_IsTrue(item) ? 1.0 : 0.0;
    double parsed = 0;
    if (cJSON_IsString(item) && parseNumber(item->valuestring, parsed)) return parsed;
    return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const cJSON* item = find(key);
    if (cJSON_IsString(item)) return item->valuestring;
    if (cJSON_IsBool(item)) return cJSON_IsTrue(item) ? "true" : "false";
    if (cJSON_IsNumber(item)) return numberText(item->valuedouble);
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    store(key, cJSON_CreateBool(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // cJSON keeps numbers as doubles, which hold every 32-bit int exactly.
    store(key, cJSON_CreateNumber(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    // Refused before the lock and before store, so the key keeps whatever value it had.
    if (!std::isfinite(value)) {
        Log::print("UserDefault: ignored a non-finite number for a setting");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    store(key, cJSON_CreateNumber(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    store(key, cJSON_CreateString(value.c_str()));
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(key) != nullptr;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    // An absent key is no error: cJSON then finds nothing to delete.
    cJSON_DeleteItemFromObjectCaseSensitive(root_.get(), key.c_str());
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    // cJSON allocates the printed text, so it is copied into a string and released with cJSON_free
    // before any of the later returns.
    char* printed = cJSON_Print(root_.get());
    if (printed == nullptr) return false;
    std::string text(printed);
    cJSON_free(printed);
    // Nothing changed since the last write: the file already holds it.
    if (text == written_ && filePath_ == writtenPath_) return true;
    // The player's own settings: owner-only.
    if (!FileUtils::getInstance().writeFileAtomically(filePath_, text, 0600)) {
        Log::print("UserDefault: could not write %s", filePath_.c_str());
        return false;
    }
    // Remembered only after a successful write, so a failed flush is tried again by the next one.
    written_ = std::move(text);
    writtenPath_ = filePath_;
    return true;
}

void UserDefault::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read at the next access, so a test can point the writable path
    // elsewhere first without the old place being touched.
    loaded_ = false;
}

std::string UserDefault::getFilePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The path is worked out during loading, so asking for it may also read the file.
    ensureLoaded();
    return filePath_;
}

}  // namespace vg
