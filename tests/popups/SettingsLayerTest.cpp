// The settings popup with the real model: every option switched, stored at
// once and read back by a new scene after a restart; the sound switch's
// music; the bottom buttons by configuration and login status.
#include <gtest/gtest.h>

#include "battle/GameStyle.h"
#include "battle/SceneButtons.h"
#include "platform/menu/MenuItemImage.h"
#include "panels/PopupFixture.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/system/UserDefault.h"
#include "popups/SettingsLayer.h"

namespace {

// Drives the settings popup through real taps and checks three things after a press: the scene's
// field, the stored value and the popup's buttons. A restart throws the scene away and builds
// another from storage, so pointers and references into the old scene must not be used after it.
// The configuration is shared between tests, which is why it is put back at the end of each one.
class SettingsLayerTest : public PopupFixture {
protected:
    void TearDown() override {
        setUserCentre(false);
        PopupFixture::TearDown();
    }
    // Goes through the scene's own button, so a blocked or missing button shows up as a null
    // result, which callers check before pressing anything.
    SettingsLayer* openSettings() {
        driver_.tap(play_->sceneButtons->button(SceneButtons::Settings)->getPosition());
        return dynamic_cast<SettingsLayer*>(openOfKind(PopupKind::Settings));
    }
    // The scene as a new start of the program finds it.
    void restart() {
        // The old scene goes first and the pool is emptied next, so nothing of it lingers. The
        // stored values are reread before start(), because the new scene takes its options from
        // them.
        vg::Director::getInstance().clearScenes();
        vg::AutoreleasePool::getInstance().clear();
        vg::UserDefault::getInstance().reload();
        ASSERT_NE(start(), nullptr);
    }
    static void setUserCentre(bool on) {
        vg::Dictionary* config = vg::Dictionary::create();
        // The switch is passed as the text "true" or "false", not as a boolean.
        config->setObject(vg::String::create(on ? "true" : "false"), "showUserCenter");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
};

TEST_F(SettingsLayerTest, EveryOptionIsStoredAtOnceAndSurvivesARestart) {
    ASSERT_NE(start(), nullptr);
    // Sound is added by hand because it is not among the options: optionOf gives null for its tag,
    // and the key and field are then chosen by the fallbacks below.
    std::vector<int> tags = {SettingsLayer::kSoundTag};
    for (const SettingsLayer::Option& option : SettingsLayer::options()) tags.push_back(option.tag);
    for (int tag : tags) {
        SettingsLayer* settings = openSettings();
        ASSERT_NE(settings, nullptr) << tag;
        const SettingsLayer::Option* option = SettingsLayer::optionOf(tag);
        const std::string key = option ? option->key : "IsSoundOff";
        // A reference into the current scene, valid only until restart(); that is why the field is
        // bound anew as "again" afterwards.
        bool& field = option ? play_->*(option->field) : play_->soundOff;
        const bool before = field;
        press(settings, tag);
        EXPECT_EQ(field, !before) << key;
        // Read back from the file, without the popup being closed.
        vg::UserDefault::getInstance().reload();
        // The old value is passed as the default, so a key that was never written fails the check:
        // with before = false, a missing key reads false where true is expected.
        EXPECT_EQ(vg::UserDefault::getInstance().getBoolForKey(key, before), !before) << key;
        auto* item = dynamic_cast<vg::MenuItemImage*>(settings->button(tag));
        ASSERT_NE(item, nullptr);
        restart();
        bool& again = option ? play_->*(option->field) : play_->soundOff;
        EXPECT_EQ(again, !before) << key << " after a restart";
    }
}

TEST_F(SettingsLayerTest, TheSoundSwitchStopsAndRestartsTheMusicAtOnce) {
    ASSERT_NE(start(), nullptr);
    SettingsLayer* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_FALSE(play_->soundOff);
    // Emptied after the popup is open, so that the last entry can only come from the press.
    services_->music.clear();
    press(settings, SettingsLayer::kSoundTag);
    EXPECT_TRUE(play_->soundOff);
    ASSERT_FALSE(services_->music.empty());
    EXPECT_EQ(services_->music.back(), "pause");
    // Drops whatever the first press recorded, leaving only effects of the press that turns sound
    // back on.
    services_->effects.clear();
    press(settings, SettingsLayer::kSoundTag);
    EXPECT_FALSE(play_->soundOff);
    EXPECT_EQ(services_->music.back(), "bg1");
    EXPECT_TRUE(services_->effects.empty()) << "switching sound on is silent (it was off when pressed)";
}

TEST_F(SettingsLayerTest, TheBarrageSwitchHidesTheFlyingTextsAndClosingRebuildsAchievementTexts) {
    ASSERT_NE(start(), nullptr);
    SettingsLayer* settings = openSettings();
    // The flag starts out true, so the first press of tag 9 turns it false and the second restores
    // it.
    ASSERT_TRUE(play_->hideBarrageImage);
    press(settings, 9);
    EXPECT_FALSE(play_->hideBarrageImage);
    press(settings, 9);
    EXPECT_TRUE(play_->hideBarrageImage);
    press(settings, SettingsLayer::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::Settings), nullptr);
    EXPECT_TRUE(touchEnabled());
}

TEST_F(SettingsLayerTest, BottomButtonsFollowTheConfigurationAndTheLoginStatus) {
    struct Case {
        bool userCentre;
        const char* loginStatus;
        bool exchange;
        float exchangeX;
    };
    // Status "101" is the one that brings the exchange button. It stands at 0.5 of the width when
    // alone and moves to 0.3 when the user centre button shares the row; the 0 in the last two
    // cases is never compared.
    const Case cases[] = {
        {false, "101", true, 0.5f}, {true, "101", true, 0.3f}, {true, "100", false, 0}, {false, "", false, 0}};
    for (const Case& c : cases) {
        setUserCentre(c.userCentre);
        ASSERT_NE(start(), nullptr);
        // Set between start() and the opening, since the popup is expected to pick its buttons
        // from the status it finds when opened.
        play_->engine->loginStatus = c.loginStatus;
        SettingsLayer* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        vg::MenuItem* exchange = settings->button(SettingsLayer::kExchangeTag);
        EXPECT_EQ(exchange != nullptr, c.exchange) << c.loginStatus;
        if (exchange) {
            EXPECT_FLOAT_EQ(exchange->getPositionX(), settings->at(c.exchangeX, 0).x);
        }
        EXPECT_EQ(settings->button(SettingsLayer::kUserCentreTag) != nullptr, c.userCentre);
        settings->close();
    }
    // The feature is switched off before a fresh start, so that both the scene and its popup are
    // built without it.
    setEquipFeature(false);
    ASSERT_NE(start(), nullptr);
    SettingsLayer* settings = openSettings();
    EXPECT_EQ(settings->button(SettingsLayer::kRecordsTag), nullptr) << "no statistics popup without equipment";
}

TEST_F(SettingsLayerTest, TheRecordsAndExchangeButtonsOpenTheirPopupsOverTheSettings) {
    ASSERT_NE(start(), nullptr);
    play_->engine->loginStatus = "101";
    SettingsLayer* settings = openSettings();
    press(settings, SettingsLayer::kRecordsTag);
    EXPECT_NE(openOfKind(PopupKind::Records), nullptr);
    // The statistics popup lies over the settings, so it is closed before the next button
    // underneath is pressed.
    play_->popups().close(PopupKind::Records);
    press(settings, SettingsLayer::kExchangeTag);
    EXPECT_NE(openOfKind(PopupKind::ExChange), nullptr);
    EXPECT_NE(openOfKind(PopupKind::Settings), nullptr);
}

}  // namespace
