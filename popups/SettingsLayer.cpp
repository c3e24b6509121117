/*
 * Shows fields of the scene as switches and writes each flip to the user defaults. One table
 * drives the plain switches: it places them, a press is looked up in it by tag, and its member
 * pointer reaches the scene field to flip. Sound is handled apart, because its field means off
 * while its switch shows on. Extra buttons and text lines depend on the configuration and on
 * single characters of the login status.
 */
#include "popups/SettingsLayer.h"

#include "battle/BattleServices.h"
#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/ConfigData.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "services/bridge/AuthSupport.h"

using gamestyle::text;

namespace {
constexpr float kLabelGap = 0.06f;

// Flushed with each change, so a flip does not wait for a later save.
void store(const std::string& key, bool value) {
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    settings.setBoolForKey(key, value);
    settings.flush();
}
}  // namespace

const std::vector<SettingsLayer::Option>& SettingsLayer::options() {
    // Built on the first call and kept for the whole run, so the pointers optionOf hands out stay
    // valid. The tags are also cases in toggle: renumbering an entry means changing them there
    // too.
    static const std::vector<Option> table = {
        {3, "ShowGoldTexts", &GamePlay::showGoldTexts, "SettingsLayer_cpp_2", {0.18f, 0.73f}},
        {4, "UseAutoNext", &GamePlay::useAutoNext, "SettingsLayer_cpp_4", {0.18f, 0.61f}},
        {5, "ShowDamageTexts", &GamePlay::showDamageTexts, "SettingsLayer_cpp_3", {0.6f, 0.73f}},
        {6, "ShowHeroDPS", &GamePlay::showHeroDps, "SettingsLayer_cpp_5", {0.18f, 0.49f}},
        {7, "UseScientNotation", &GamePlay::useScientNotation, "SettingsLayer_cpp_6", {0.18f, 0.37f}},
        {8, "HideGoldImage", &GamePlay::hideGoldImage, "SettingsLayer_cpp_7", {0.6f, 0.61f}},
        {9, "HideBarrageImage", &GamePlay::hideBarrageImage, "SettingsLayer_cpp_11", {0.6f, 0.49f}},
    };
    return table;
}

const SettingsLayer::Option* SettingsLayer::optionOf(int tag) {
    for (const Option& option : options())
        if (option.tag == tag) return &option;
    return nullptr;
}

// The third character decides, and anything but '0' allows it: "001" does, "000" does not, and a
// status shorter than three characters never does.
bool SettingsLayer::exchangeAllowed(const std::string& loginStatus) {
    return loginStatus.size() > 2 && loginStatus[2] != '0';
}

// Here the first character must be exactly '1', so "100" shows the line on other platforms while
// an empty status hides it.
bool SettingsLayer::qqLineShown(const std::string& loginStatus, bool onUCOrXiaomi) {
    return !loginStatus.empty() && loginStatus[0] == '1' && !onUCOrXiaomi;
}

// The engine is required as well as the scene, since build reads the login status from it.
SettingsLayer* SettingsLayer::open(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<SettingsLayer> popup = vg::RefPtr<SettingsLayer>::adopt(new SettingsLayer());
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::Settings;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    popup->build();
    return popup.get();
}

void SettingsLayer::build() {
    ConfigData* config = ConfigData::getInstance();
    // With the equipment feature off the statistics are a page of the left panel.
    if (config->isEquipFunction()) addButton("recordItem.png", "recordItem.png", kRecordsTag, vg::Vec2(0.1f, 0.87f));
    addButton("sound_on_button.png", "sound_off_button.png", kSoundTag, vg::Vec2(0.2f, 0.87f));
    // The field says off and the switch says on, hence the negation here and in toggleSound.
    showSwitch(kSoundTag, !scene_->soundOff);
    for (const Option& option : options()) {
        addButton("option_button.png", "option_check_button.png", option.tag, option.at);
        // The button starts with the pictures of an option that is off; this sets them to the
        // field's present value.
        showSwitch(option.tag, scene_->*option.field);
        vg::Label* label = addLabel(text(option.label), 24, gamestyle::bodyText(),
                                    vg::Vec2(option.at.x + kLabelGap, option.at.y));
        // Anchored at its left middle, so that shrinking or a longer translation moves only the
        // right end.
        label->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
        // Up to the next column's switch, or the board's edge.
        const float end = option.at.x < 0.5f ? 0.53f : 0.96f;
        // A label at 0.18 gets 0.53 - 0.18 - 0.06 = 0.29 of the board's width, one at 0.6 gets
        // 0.30.
        gamestyle::fitLabel(label, (end - option.at.x - kLabelGap) * getBackgroundSize().width);
    }

    const bool userCentre = config->isShowUserCenter();
    const std::string& status = scene_->engine->loginStatus;
    if (exchangeAllowed(status)) {
        // Alone the button stands in the middle; beside the user centre's button at 0.7 it moves
        // left to 0.3.
        vg::MenuItemImage* exchange = addButton("login_button_container.png", "login_button_click_container.png",
                                                kExchangeTag, vg::Vec2(userCentre ? 0.3f : 0.5f, 0.18f));
        vg::Label* caption = gamestyle::label(text("StoreLayer_cpp_17"), 26, gamestyle::white());
        // The caption is a child of the button, so its place is in the button's own points, not in
        // fractions of the board.
        caption->setPosition(0.5f * exchange->getContentSize().width, 0.5f * exchange->getContentSize().height);
        exchange->addChild(caption, 1, "caption");
    }
    if (userCentre) {
        vg::MenuItemImage* centre = addButton("login_button_container.png", "login_button_click_container.png",
                                              kUserCentreTag, vg::Vec2(0.7f, 0.18f));
        vg::Label* caption = gamestyle::label(text("PopupLayer_cpp_26"), 26, gamestyle::white());
        caption->setPosition(0.5f * centre->getContentSize().width, 0.5f * centre->getContentSize().height);
        centre->addChild(caption, 1, "caption");
    }

    // The version line starts after the sound switch; the QQ line ends at the close button.
    const float w = getBackgroundSize().width;
    vg::Label* version = addLabel(
        vg::formatText(text("SettingsLayer_cpp_1"), config->getChannelName(), config->getVerName()), 18,
        gamestyle::red(), vg::Vec2(0.28f, 0.87f));
    version->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
    // From 0.28 a width of 0.32 ends at 0.60, just short of the QQ line's start at 0.62.
    gamestyle::fitLabel(version, 0.32f * w);
    const bool onUCOrXiaomi = vg::UserDefault::getInstance().getBoolForKey("isUCAndxiaomiplatform", false);
    if (qqLineShown(status, onUCOrXiaomi)) {
        vg::Label* qq = addLabel(text("StoreLayer_cpp_19"), 20, gamestyle::red(), vg::Vec2(0.62f, 0.87f));
        qq->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
        gamestyle::fitLabel(qq, 0.28f * w);
    }
}

void SettingsLayer::showSwitch(int tag, bool on) {
    auto* item = dynamic_cast<vg::MenuItemImage*>(button(tag));
    // A tag without a picture button is left alone.
    if (!item) return;
    const char* onPicture = tag == kSoundTag ? "sound_on_button.png" : "option_check_button.png";
    const char* offPicture = tag == kSoundTag ? "sound_off_button.png" : "option_button.png";
    // The pressed picture shows what a press turns it into.
    item->setNormalImageName(on ? onPicture : offPicture);
    item->setSelectedImageName(on ? offPicture : onPicture);
}

void SettingsLayer::onButton(int tag) {
    if (!scene_) return;
    switch (tag) {
    case kUserCentreTag: Singleton<AuthSupport>::instance()->showUserCenter(); return;
    case kRecordsTag: scene_->popups().open(PopupRequest::of(PopupKind::Records)); return;
    case kExchangeTag: scene_->popups().open(PopupRequest::of(PopupKind::ExChange)); return;
    case kSoundTag: toggleSound(); return;
    default:
        // A tag outside the table gives null and the press does nothing.
        if (const Option* option = optionOf(tag)) toggle(*option);
        return;
    }
}

void SettingsLayer::toggleSound() {
    scene_->soundOff = !scene_->soundOff;
    // The key holds the off state, so the field is stored as it is and only the picture gets the
    // negated value.
    store("IsSoundOff", scene_->soundOff);
    showSwitch(kSoundTag, !scene_->soundOff);
    if (scene_->soundOff) {
        scene_->services().pauseBackgroundMusic();
    } else {
        scene_->judgeMusicType(true);
    }
}

void SettingsLayer::toggle(const Option& option) {
    // A reference into the scene: the flip takes effect there at once, and the calls below already
    // see the new value.
    bool& value = scene_->*option.field;
    value = !value;
    store(option.key, value);
    showSwitch(option.tag, value);
    switch (option.tag) {
    // Tags 6 to 8 (hero DPS, notation, gold image) have the left panel updated after the flip.
    case 6:
    case 7:
    case 8: scene_->UpdateLeftPanel(false); break;
    // The field passed is the one just flipped, so it must be read after the change above.
    case 9: scene_->updateBarrageVisbile(scene_->hideBarrageImage); break;
    default: break;
    }
}

void SettingsLayer::onClose() {
    // The achievements' numbers follow the notation option.
    if (scene_ && scene_->engine) scene_->engine->setAchievementDescriptions();
}
