#include "tools/GameSession.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>

#include "model/base/ConfigData.h"
#include "platform/scene/Director.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/sdk/SdkChannel.h"
#include "platform/system/sdk/StandInSdk.h"
#include "services/screens/CrashReport.h"
#include "services/screens/GameApplication.h"

namespace {

struct JsonDelete {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDelete>;

// Deletes the key first because cJSON's add appends without looking for an existing entry, which
// would leave two with the same name.
void setText(cJSON* object, const char* key, const std::string& value) {
    if (!object) return;
    cJSON_DeleteItemFromObjectCaseSensitive(object, key);
    cJSON_AddStringToObject(object, key, value.c_str());
}

}  // namespace

GameSession::GameSession(Options options) : options_(std::move(options)) {}

// The body runs before the members are destroyed, so the application object still exists while the
// game stops; application_ then goes before sdk_, in reverse order of declaration.
GameSession::~GameSession() {
    GameApplication::stopGame();
    vg::SdkChannel::install(nullptr);
}

std::string GameSession::standInScript(const std::string& script, const Options& options) {
    JsonPtr root(cJSON_Parse(script.c_str()));
    // Text that does not parse to an object passes through unchanged, which leaves it to
    // StandInSdk::fromJson in launch() to report the reason.
    if (!root || !cJSON_IsObject(root.get())) return script;
    if (cJSON* supported = cJSON_GetObjectItemCaseSensitive(root.get(), "supported"); cJSON_IsArray(supported)) {
        bool hasAuth = false;
        // Runs from the end because deleting an item shifts the later ones down: with "auth" at 1
        // and 2, removing 2 first leaves 1 in place.
        for (int i = cJSON_GetArraySize(supported) - 1; i >= 0; --i) {
            cJSON* item = cJSON_GetArrayItem(supported, i);
            if (cJSON_IsString(item) && std::string(item->valuestring) == "auth") {
                if (options.sdkLogin) {
                    hasAuth = true;
                } else {
                    cJSON_DeleteItemFromArray(supported, i);
                }
            }
        }
        if (options.sdkLogin && !hasAuth) cJSON_AddItemToArray(supported, cJSON_CreateString("auth"));
        if (options.crashReports) cJSON_AddItemToArray(supported, cJSON_CreateString("onNativeCrashed"));
    }
    // cJSON lookups on a null object give null, so a missing level anywhere in the chain just
    // fails the cJSON_IsObject test below.
    cJSON* answers = cJSON_GetObjectItemCaseSensitive(root.get(), "answers");
    cJSON* config = cJSON_GetObjectItemCaseSensitive(answers, "getGameConfig");
    cJSON* result = cJSON_GetObjectItemCaseSensitive(config, "result");
    if (cJSON_IsObject(result)) {
        const std::string url = options.serverUrl.empty() ? ConfigData::getInstance()->getServerUrl() : options.serverUrl;
        setText(result, "server_url", url);
        if (!options.versionName.empty()) setText(result, "versionName", options.versionName);
    }
    cJSON* auth = cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(answers, "auth"), "result");
    if (cJSON_IsObject(auth) && !options.authCode.empty()) setText(auth, "errorCode", options.authCode);
    // The printed text is cJSON's allocation, copied into a string before it is freed; if printing
    // fails, the unedited script is returned.
    char* printed = cJSON_PrintUnformatted(root.get());
    std::string text = printed ? printed : script;
    cJSON_free(printed);
    return text;
}

bool GameSession::launch(std::string& error) {
    std::ifstream in(options_.sdkScriptPath);
    if (!in) {
        error = "cannot read the stand-in SDK's script " + options_.sdkScriptPath;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string reason;
    sdk_ = vg::StandInSdk::fromJson(standInScript(text.str(), options_), &reason);
    if (!sdk_) {
        error = "the stand-in SDK's script is unusable: " + reason;
        return false;
    }
    vg::SdkChannel::install(sdk_);
    application_ = std::make_unique<GameApplication>(options_.resourceRoot);
    vg::Director::getInstance().setApplication(application_.get());
    if (!application_->applicationDidFinishLaunching()) {
        error = "the game did not launch";
        return false;
    }
    return true;
}
