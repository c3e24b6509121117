/*
 * Checks how the one shared ConfigData gets its values: Init() restores the defaults,
 * UpdataConfigData() lays the texts of a JSON dictionary over them, and the getters show the
 * merged result. The fixture tests share that object and the Director, which one of them ends, so
 * both are reset before and after each test. The last test uses a DeploymentSettings of its own
 * and needs no fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/base/ConfigData.h"
#include "model/base/DeploymentSettings.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/scene/Director.h"
#include "platform/base/JsonConverter.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/Singleton.h"

namespace {

class ConfigDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        vg::Director::getInstance().resetEnded();
        config()->Init();
    }
    // Init() comes again here so that a test's values do not stay in the shared object for
    // whatever runs next.
    void TearDown() override {
        config()->Init();
        vg::Director::getInstance().resetEnded();
        vg::AutoreleasePool::getInstance().clear();
    }
    static ConfigData* config() { return ConfigData::getInstance(); }
    // Does not call Init() first, so several calls in one test add up.
    static void apply(const std::string& json) {
        config()->UpdataConfigData(0, vg::JsonConverter::dictionaryFrom(json));
    }
};

TEST_F(ConfigDataTest, DefaultsBeforeAnyConfiguration) {
    EXPECT_EQ(config()->getVerName(), "1.5.9");
    EXPECT_EQ(config()->getBaseDataFileName(), "data.json");
    EXPECT_EQ(config()->getChannelName(), "原始版本");
    EXPECT_TRUE(config()->isOpenDiamondStore());
    EXPECT_TRUE(config()->isEquipFunction());
    EXPECT_TRUE(config()->isTaskFunction());
    EXPECT_TRUE(config()->isOpenMonsterCard());
    EXPECT_FALSE(config()->isErrorMode());
    EXPECT_FALSE(config()->isTestMode());
    EXPECT_FALSE(config()->isShowUserCenter());
    EXPECT_FALSE(config()->isShieldWeChat());
    EXPECT_FALSE(config()->isRecordSaveTime());
    EXPECT_FALSE(config()->isTimeTest());
    EXPECT_FALSE(config()->isHDVersion());
    EXPECT_FALSE(config()->isZEVchannel());
    EXPECT_TRUE(config()->notInBattle);
    EXPECT_TRUE(config()->userId.empty());
    // The development settings file names the local server.
    EXPECT_EQ(config()->getServerUrl(), "http://127.0.0.1:8765/mother_android/");
}

// An empty text counts as not given: versionName stays at its default of 1.5.9 although the key is
// present. The second call names versionName alone, so the other two values must survive from the
// first call.
TEST_F(ConfigDataTest, EmptyTextAndMissingKeysKeepEarlierValues) {
    apply(R"({"versionName":"", "channelName":"beta", "hdVersion":"true"})");
    EXPECT_EQ(config()->getVerName(), "1.5.9");
    EXPECT_EQ(config()->getChannelName(), "beta");
    EXPECT_TRUE(config()->isHDVersion());

    apply(R"({"versionName":"2.0.0"})");
    EXPECT_EQ(config()->getVerName(), "2.0.0");
    EXPECT_EQ(config()->getChannelName(), "beta");
    EXPECT_TRUE(config()->isHDVersion());
}

// The two flags start from opposite defaults, equipfunction on and timeTest off. A text such as
// "TRUE" must therefore switch the first one off and leave the second one off.
TEST_F(ConfigDataTest, OnlyTheExactTextTrueSwitchesAFlagOn) {
    struct Case { const char* text; bool expected; };
    const Case cases[] = {{"true", true}, {"TRUE", false}, {"1", false}, {"yes", false}, {"false", false}};
    for (const Case& c : cases) {
        // Without this, equipfunction would stay off after the "TRUE" case, and the cases after it
        // would no longer show that their text switches it off.
        config()->Init();
        apply(std::string(R"({"equipfunction":")") + c.text + R"(", "timeTest":")" + c.text + R"("})");
        EXPECT_EQ(config()->isEquipFunction(), c.expected) << c.text;
        EXPECT_EQ(config()->isTimeTest(), c.expected) << c.text;
    }
}

// The JSON value false is not the text "false": the first is ignored and the flag keeps its
// default of on. A null dictionary changes nothing either.
TEST_F(ConfigDataTest, ValuesOfOtherKindsAreIgnored) {
    apply(R"({"versionName": 7, "taskfunction": false})");
    EXPECT_EQ(config()->getVerName(), "1.5.9");
    EXPECT_TRUE(config()->isTaskFunction());
    config()->UpdataConfigData(0, nullptr);
    EXPECT_EQ(config()->getVerName(), "1.5.9");
}

// The second call brings formalServer alone, so the check has to work on the merged state, in
// which testMode is still on from the first call.
TEST_F(ConfigDataTest, FormalServerWithTestModeEndsTheApplication) {
    apply(R"({"formalServer":"false", "testMode":"true"})");
    EXPECT_TRUE(config()->isTestMode());
    EXPECT_FALSE(vg::Director::getInstance().isEnded());

    apply(R"({"formalServer":"true"})");
    EXPECT_TRUE(vg::Director::getInstance().isEnded());
}

// The key sizes tell the two keys apart without spelling either out: 8 characters by default, 6
// once formalServer is off.
TEST_F(ConfigDataTest, EncryptKeyFollowsFormalServer) {
    // The keys come from the development settings file, never the source.
    EXPECT_EQ(config()->getEncryptKey().size(), 8u);
    apply(R"({"formalServer":"false"})");
    EXPECT_EQ(config()->getEncryptKey().size(), 6u);
    EXPECT_FALSE(config()->getSignSalt().empty());
}

// Nothing here hands the dictionary to ConfigData directly, so the name can arrive only through
// the bridge's event.
TEST_F(ConfigDataTest, TheSdkConfigEventReachesTheConfiguration) {
    auto* result = vg::JsonConverter::dictionaryFrom(R"({"channelName":"from-sdk"})");
    Singleton<DataAnalyzeSupport>::instance()->configEvent.handle(0, result);
    EXPECT_EQ(config()->getChannelName(), "from-sdk");
}

// Valid JSON is not enough: a list at the root is refused as well. A value of the wrong kind does
// not fail the parse, so the number 7 just leaves its key empty.
TEST(DeploymentSettings, ReadsTheFileAndTheEnvironmentOverridesSecrets) {
    DeploymentSettings settings;
    EXPECT_FALSE(settings.parse("not json"));
    EXPECT_FALSE(settings.parse("[1,2]"));
    ASSERT_TRUE(settings.parse(R"({"server_url":"http://h/","sign_salt":"s1","encrypt_key_formal":7})"));
    EXPECT_EQ(settings.serverUrl, "http://h/");
    EXPECT_EQ(settings.signSalt, "s1");
    EXPECT_TRUE(settings.encryptKeyFormal.empty());

    ::setenv("SWIPEQUEST_SIGN_SALT", "from-env", 1);
    // Runs after parse(), so the variable replaces the "s1" from the text. The variable is gone
    // before the check, which shows that the settings hold the value themselves.
    settings.applyEnvironment();
    ::unsetenv("SWIPEQUEST_SIGN_SALT");
    EXPECT_EQ(settings.signSalt, "from-env");
}

}  // namespace
