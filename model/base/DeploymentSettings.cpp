/*
 * Builds the deployment settings in two layers, a JSON file first and environment variables on
 * top. load chooses the path, reads the file, hands its text to parse and then calls
 * applyEnvironment; that order is what lets a variable win over the file. A failure on the way is
 * logged but does not stop the load, so the caller gets an object in every case and must expect
 * empty fields.
 */
#include "model/base/DeploymentSettings.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <memory>

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"

namespace {

void takeText(const cJSON* root, const char* key, std::string& field) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
    // A missing or non-string member leaves the field as it was, so parsing a second text only
    // replaces what that text names.
    if (cJSON_IsString(item) && item->valuestring) field = item->valuestring;
}

void takeEnv(const char* name, std::string& field) {
    // A variable set to an empty text counts as unset and cannot blank out a value from the file.
    if (const char* value = std::getenv(name); value && *value) field = value;
}

}  // namespace

bool DeploymentSettings::parse(const std::string& json) {
    // The deleter frees the cJSON tree on every return path, including the early one for a root
    // that is not an object.
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_Parse(json.c_str()), cJSON_Delete);
    if (!root || !cJSON_IsObject(root.get())) return false;
    takeText(root.get(), "server_url", serverUrl);
    takeText(root.get(), "share_url", shareUrl);
    takeText(root.get(), "store_url", storeUrl);
    takeText(root.get(), "sign_salt", signSalt);
    takeText(root.get(), "encrypt_key_formal", encryptKeyFormal);
    takeText(root.get(), "encrypt_key_test", encryptKeyTest);
    return true;
}

void DeploymentSettings::applyEnvironment() {
    takeEnv("SWIPEQUEST_SIGN_SALT", signSalt);
    takeEnv("SWIPEQUEST_ENCRYPT_KEY_FORMAL", encryptKeyFormal);
    takeEnv("SWIPEQUEST_ENCRYPT_KEY_TEST", encryptKeyTest);
}

DeploymentSettings DeploymentSettings::load() {
    DeploymentSettings settings;
    std::string path;
    if (const char* env = std::getenv("SWIPEQUEST_SETTINGS"); env && *env)
        path = env;
    else
        path = vg::FileUtils::getInstance().fullPathForFilename("settings.json");

    std::string text;
    if (path.empty()) {
        vg::Log::write("settings: no settings file found");
    } else if (!vg::FileUtils::getInstance().readFile(path, text)) {
        vg::Log::write("settings: the settings file cannot be read");
    } else if (!settings.parse(text)) {
        vg::Log::write("settings: the settings file is not a JSON object");
    } else {
        // Set only after a successful parse, so a file that was found but rejected leaves no path
        // here.
        settings.sourcePath = path;
    }
    // Runs even when the file failed, so the environment alone can supply the secrets.
    settings.applyEnvironment();
    if (settings.signSalt.empty() || settings.encryptKeyFormal.empty() || settings.encryptKeyTest.empty())
        vg::Log::write("settings: a signing salt or purchase key is missing");
    return settings;
}
