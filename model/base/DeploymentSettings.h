#pragma once

#include <string>

// The settings a build is deployed with: server addresses and the shared
// secrets (request-signing salt, purchase-record keys). They come from a
// settings file and the environment, never from the source, so the local
// game server and the client read the same values.
//
// File: $SWIPEQUEST_SETTINGS, else "settings.json" on the resource search
// paths. Each secret may be overridden by the environment:
// SWIPEQUEST_SIGN_SALT, SWIPEQUEST_ENCRYPT_KEY_FORMAL, SWIPEQUEST_ENCRYPT_KEY_TEST.
class DeploymentSettings {
public:
    std::string serverUrl;
    std::string shareUrl;
    std::string storeUrl;
    std::string signSalt;
    std::string encryptKeyFormal;
    std::string encryptKeyTest;
    // Where the values came from ("" when no file was found).
    std::string sourcePath;

    // Reads the file named above; missing or malformed files leave the
    // fields empty and say so in the log (never the values).
    static DeploymentSettings load();
    // Reads one settings text; false when it is not a JSON object.
    bool parse(const std::string& json);
    void applyEnvironment();
};
