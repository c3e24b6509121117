#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vg {

// Protected storage for secrets (the remembered password, the session
// token): a file of its own in the writable directory ("secure.dat"), one
// JSON object of text values, readable by the owner only (mode 0600), kept
// apart from the stored settings. Nothing it holds is ever logged.
class SecureStore {
public:
    static SecureStore& getInstance();
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    // The empty text when absent.
    std::string getString(const std::string& key);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // Writes the file atomically with mode 0600.
    bool flush();
    // Drops unsaved changes; the next access reads the file again, from the
    // writable path as it is then.
    void reload();
    std::string getFilePath();

private:
    SecureStore() = default;
    void ensureLoaded();
    void loadLocked();

    std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::string filePath_;
    bool loaded_ = false;
};

}  // namespace vg
