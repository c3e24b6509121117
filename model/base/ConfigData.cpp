/*
 * Holds the process's settings in layers: Init() sets built-in defaults and deployment settings,
 * and UpdataConfigData() lays an SDK configuration answer over them. The constructor runs Init(),
 * which also registers that handler, so the first getInstance() call sets up the whole chain. An
 * answer changes only the fields it brings usable text for; the others keep their current value.
 */
#include "model/base/ConfigData.h"

#include "model/base/DeploymentSettings.h"
#include "platform/base/Dictionary.h"
#include "platform/scene/Director.h"
#include "platform/base/Log.h"
#include "platform/base/String.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/RemotePurchaseUtil.h"
#include "services/bridge/Singleton.h"

namespace {

// Used only when the deployment settings name no server.
const char* const kProductionServerUrl = "https://game.swipequest.example/mother_android/";
const char* const kDefaultShareUrl = "https://swipequest.example/play";

}  // namespace

ConfigData* ConfigData::getInstance() {
    static ConfigData instance;
    return &instance;
}

// Runs while the static in getInstance() is still being initialized, so nothing reached from
// Init() may call getInstance() before it returns.
ConfigData::ConfigData() { Init(); }

ConfigData::~ConfigData() {
    // Init() gave the event this object's pointer, which must not outlive it.
    Singleton<DataAnalyzeSupport>::instance()->configEvent.clearResultHandler();
}

void ConfigData::Init() {
    const DeploymentSettings settings = DeploymentSettings::load();

    // A repeated call also clears these shared run-time values, the user ids included.
    userId.clear();
    sdkUserId.clear();
    loginVersion.clear();
    notInBattle = true;

    serverUrl_ = settings.serverUrl.empty() ? kProductionServerUrl : settings.serverUrl;
    formalServer_ = true;
    versionName_ = "1.5.9";
    errorMode_ = false;
    testMode_ = false;
    openStoreDiamond_ = true;
    showUserCenter_ = false;
    shieldWeChat_ = false;
    recordSaveTime_ = false;
    timeTest_ = false;
    equipFunction_ = true;
    taskFunction_ = true;
    hdVersion_ = false;
    baseDataFileName_ = "data.json";
    channelName_ = "原始版本";
    sdkShareUrl_ = settings.shareUrl.empty() ? kDefaultShareUrl : settings.shareUrl;
    // No key of the configuration answer touches this flag or zevChannel_, so both keep the values
    // set here.
    openMonsterCard_ = true;
    zevChannel_ = false;

    signSalt_ = settings.signSalt;
    encryptKeyFormal_ = settings.encryptKeyFormal;
    encryptKeyTest_ = settings.encryptKeyTest;
    storeUrl_ = settings.storeUrl;

    // Registered after the defaults are in place, so they cannot overwrite an answer.
    Singleton<DataAnalyzeSupport>::instance()->configEvent.setResultHandler(this, &ConfigData::UpdataConfigData);
    // The pending-order check follows the configured server.
    RemotePurchaseUtil::getInstance().setServerUrlProvider([] { return ConfigData::getInstance()->getServerUrl(); });
}

// Null, a value of another type and empty text leave the field as it was, so an answer cannot
// blank a setting.
void ConfigData::valueStringToString(vg::Ref* value, std::string& field) {
    auto* text = dynamic_cast<vg::String*>(value);
    if (text && !text->getString().empty()) field = text->getString();
}

void ConfigData::valueStringToBool(vg::Ref* value, bool& field) {
    auto* text = dynamic_cast<vg::String*>(value);
    // Only the exact text "true" switches a flag on: "1" or "True" switches it off, while empty
    // text leaves it alone.
    if (text && !text->getString().empty()) field = text->getString() == "true";
}

void ConfigData::UpdataConfigData(int /*code*/, vg::Dictionary* result) {
    if (!result) return;
    // Every key is looked up before any is applied.
    vg::Ref* serverUrl = result->objectForKey("server_url");
    vg::Ref* formalServer = result->objectForKey("formalServer");
    vg::Ref* versionName = result->objectForKey("versionName");
    vg::Ref* errorMode = result->objectForKey("errorMode");
    vg::Ref* testMode = result->objectForKey("testMode");
    vg::Ref* openStoreDiamond = result->objectForKey("openStoreDiamond");
    vg::Ref* showUserCenter = result->objectForKey("showUserCenter");
    vg::Ref* shieldWeChat = result->objectForKey("shieldWeChat");
    vg::Ref* recordSaveTime = result->objectForKey("recordSaveTime");
    vg::Ref* timeTest = result->objectForKey("timeTest");
    // This key and "taskfunction" are all lower case, unlike the fields they fill.
    vg::Ref* equipFunction = result->objectForKey("equipfunction");
    vg::Ref* taskFunction = result->objectForKey("taskfunction");
    vg::Ref* hdVersion = result->objectForKey("hdVersion");
    vg::Ref* baseDataFileName = result->objectForKey("baseDataFileName");
    vg::Ref* channelName = result->objectForKey("channelName");
    vg::Ref* sdkShareUrl = result->objectForKey("sdkShareUrl");

    valueStringToString(serverUrl, serverUrl_);
    valueStringToBool(formalServer, formalServer_);
    valueStringToString(versionName, versionName_);
    valueStringToBool(errorMode, errorMode_);
    // The formal flag starts true, so a "true" here needs formalServer "false" in this answer or
    // an earlier one; otherwise the check below ends the director.
    valueStringToBool(testMode, testMode_);
    valueStringToBool(openStoreDiamond, openStoreDiamond_);
    valueStringToBool(showUserCenter, showUserCenter_);
    valueStringToBool(shieldWeChat, shieldWeChat_);
    valueStringToBool(recordSaveTime, recordSaveTime_);
    valueStringToBool(timeTest, timeTest_);
    valueStringToBool(equipFunction, equipFunction_);
    valueStringToBool(taskFunction, taskFunction_);
    valueStringToBool(hdVersion, hdVersion_);
    valueStringToString(baseDataFileName, baseDataFileName_);
    valueStringToString(channelName, channelName_);
    valueStringToString(sdkShareUrl, sdkShareUrl_);

    // A formal server must never run a test build.
    if (formalServer_ && testMode_) vg::Director::getInstance().end();

    // Reports whether a server is set rather than its address, and leaves the share link out.
    vg::Log::print(
        "config: server set=%d formalServer=%d versionName=%s errorMode=%d testMode=%d openStoreDiamond=%d "
        "showUserCenter=%d shieldWeChat=%d recordSaveTime=%d timeTest=%d equipfunction=%d taskfunction=%d "
        "hdVersion=%d baseDataFileName=%s channelName=%s",
        !serverUrl_.empty(), formalServer_, versionName_.c_str(), errorMode_, testMode_, openStoreDiamond_,
        showUserCenter_, shieldWeChat_, recordSaveTime_, timeTest_, equipFunction_, taskFunction_, hdVersion_,
        baseDataFileName_.c_str(), channelName_.c_str());
}

// Chosen at each call, so an answer that flips formalServer_ changes the key from the next call
// on.
std::string ConfigData::getEncryptKey() const { return formalServer_ ? encryptKeyFormal_ : encryptKeyTest_; }
