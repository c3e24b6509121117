#pragma once

#include <string>

#include "platform/base/Ref.h"

namespace vg {
class Dictionary;
class Ref;
}

// Edition and server settings: built-in defaults (and the deployment
// settings file) replaced by the SDK's "config" answer, plus run-time values
// several parts of the game share.
class ConfigData : public vg::Ref {
public:
    static ConfigData* getInstance();
    ~ConfigData() override;

    // Defaults, then the SDK "config" handler.
    void Init();
    // Applies one configuration answer; the code is not examined.
    void UpdataConfigData(int code, vg::Dictionary* result);

    std::string getServerUrl() const { return serverUrl_; }
    std::string getVerName() const { return versionName_; }
    bool isErrorMode() const { return errorMode_; }
    bool isTestMode() const { return testMode_; }
    bool isOpenDiamondStore() const { return openStoreDiamond_; }
    bool isShowUserCenter() const { return showUserCenter_; }
    bool isShieldWeChat() const { return shieldWeChat_; }
    bool isRecordSaveTime() const { return recordSaveTime_; }
    bool isTimeTest() const { return timeTest_; }
    bool isEquipFunction() const { return equipFunction_; }
    bool isTaskFunction() const { return taskFunction_; }
    bool isHDVersion() const { return hdVersion_; }
    std::string getBaseDataFileName() const { return baseDataFileName_; }
    std::string getChannelName() const { return channelName_; }
    std::string getSdkShareUrl() const { return sdkShareUrl_; }
    bool isOpenMonsterCard() const { return openMonsterCard_; }
    bool isZEVchannel() const { return zevChannel_; }

    // Key of the purchase record's XOR: the formal one while "formalServer"
    // is set, else the test one. Both come from the deployment settings.
    std::string getEncryptKey() const;
    // Salt that closes every request signature; a deployment setting.
    std::string getSignSalt() const { return signSalt_; }
    // The game's store page (review prompt, version refusal).
    std::string getStoreUrl() const { return storeUrl_; }

    const char* className() const override { return "ConfigData"; }

    // Run-time values shared across the game.
    std::string userId;
    std::string sdkUserId;
    std::string loginVersion;
    bool notInBattle = true;

private:
    ConfigData();
    static void valueStringToString(vg::Ref* value, std::string& field);
    static void valueStringToBool(vg::Ref* value, bool& field);

    std::string serverUrl_;
    bool formalServer_ = true;
    std::string versionName_;
    bool errorMode_ = false;
    bool testMode_ = false;
    bool openStoreDiamond_ = true;
    bool showUserCenter_ = false;
    bool shieldWeChat_ = false;
    bool recordSaveTime_ = false;
    bool timeTest_ = false;
    bool equipFunction_ = true;
    bool taskFunction_ = true;
    bool hdVersion_ = false;
    std::string baseDataFileName_;
    std::string channelName_;
    std::string sdkShareUrl_;
    bool openMonsterCard_ = true;
    bool zevChannel_ = false;

    std::string signSalt_;
    std::string encryptKeyFormal_;
    std::string encryptKeyTest_;
    std::string storeUrl_;
};
