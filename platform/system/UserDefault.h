#pragma once

#include <memory>
#include <mutex>
#include <string>

struct cJSON;

namespace vg {

// The engine's stored settings: one JSON object in the writable directory
// ("UserDefault.json"), read on first access and written only by flush().
// A value read as another kind than it was stored is converted where that
// makes sense (numbers, bools and numeric or "true"/"false" text between
// each other; anything to text) and gives the default otherwise.
class UserDefault {
public:
    static UserDefault& getInstance();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // Non-finite values have no JSON form: they are not stored.
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes every setting to disk, replacing the file atomically; a flush
    // with nothing changed since this object's last write writes nothing.
    bool flush();
    // Drops unsaved changes; the next access reads the file again, from the
    // writable path as it is then.
    void reload();
    std::string getFilePath();

private:
    UserDefault();
    struct JsonDeleter {
        void operator()(cJSON* item) const;
    };

    void ensureLoaded();
    void loadLocked();
    const cJSON* find(const std::string& key);
    void store(const std::string& key, cJSON* item);

    std::mutex mutex_;
    std::unique_ptr<cJSON, JsonDeleter> root_;
    std::string filePath_;
    bool loaded_ = false;
    // The text last written, and where.
    std::string written_;
    std::string writtenPath_;
};

}  // namespace vg
