/*
 * Turns popup kinds into fixed names and text keys, builds the requests that ask for popups, and
 * supplies an opener that does nothing. The other factories start from PopupRequest::of and then
 * fill the few shared fields their kind reads, so what number, page or text means depends on the
 * request's kind. A reader must therefore check kind before it uses them. Fields a factory leaves
 * alone keep their defaults from the struct.
 */
#include "battle/PopupOpener.h"

#include <memory>

namespace {

// Holds no state, so its answers always agree with each other: nothing is open, nothing can be
// closed or updated, and there are no values to look up.
class NoPopups : public PopupOpener {
public:
    void attach(GamePlay*) override {}
    // The request is dropped, so neither its closed nor its touched hook runs. Code that waits for
    // a popup to close gets no call from this opener.
    void open(PopupRequest) override {}
    bool isOpen(PopupKind) const override { return false; }
    std::vector<PopupKind> openPopups() const override { return {}; }
    void close(PopupKind) override {}
    bool closeTop() override { return false; }
    bool update(const PopupRequest&) override { return false; }
    // Null even straight after open, so callers must test the result before reading it.
    const PopupRequest* request(PopupKind) const override { return nullptr; }
};

}  // namespace

// Returns string literals, so the pointer stays valid and needs no freeing. The names often differ
// from the enumerators (CardBook gives "MonsterCardLayer"), and the title keys are built from
// them: changing one here also changes the key looked up in the text table.
const char* popupKindName(PopupKind kind) {
    switch (kind) {
    case PopupKind::Alert: return "AlertLayer";
    case PopupKind::Confirm: return "ConfirmDialog";
    case PopupKind::NewHero: return "CallNewHeroLayer";
    case PopupKind::Info: return "PopupLayer";
    case PopupKind::Ascension: return "ResetLayer";
    case PopupKind::AncientRespec: return "AncientResetLayer";
    case PopupKind::AncientSummon: return "SelectAncientLayer";
    case PopupKind::AncientOffer: return "AncientLayer";
    case PopupKind::TreasureBox: return "TreasureBoxLayer";
    case PopupKind::Gilded: return "GildedLayer";
    case PopupKind::GildMove: return "ChangeGildedLayer";
    case PopupKind::LevelUp: return "LevelupPopLayer";
    case PopupKind::RelicItems: return "BuyRelicItemLayer";
    case PopupKind::CardBook: return "MonsterCardLayer";
    case PopupKind::CardPack: return "BuyMonsterCardLayer";
    // Differs from the name of Help, which keeps the title keys of the two help popups apart.
    case PopupKind::CardHelp: return "ExplainCardLayer";
    case PopupKind::Store: return "StoreLayer";
    case PopupKind::DiamondShop: return "StoreDiamond";
    case PopupKind::AncientPack: return "BuyAncientLayer";
    case PopupKind::Settings: return "SettingsLayer";
    case PopupKind::Share: return "ShareLayer";
    case PopupKind::ShareMessage: return "ShareMsgLayer";
    case PopupKind::Ranking: return "rankingLayer";
    case PopupKind::Nickname: return "nicknameLayer";
    case PopupKind::MessageBoard: return "messageLayer";
    case PopupKind::Composer: return "PopUpSendMsgLayer";
    case PopupKind::Review: return "ReviewLayer";
    case PopupKind::Notice: return "NoticeLayer";
    case PopupKind::OfflineGold: return "OfflineGoldLayer";
    case PopupKind::OfflineDiamonds: return "OfflineRewardLayer";
    case PopupKind::DiamondReminder: return "PopUpDiamondReminder";
    case PopupKind::Guide: return "GuideLayer";
    case PopupKind::Help: return "PopUpHelpLayer";
    case PopupKind::HeroHelp: return "HeroHelpLayer";
    case PopupKind::Wechat: return "WechatLayer";
    case PopupKind::Prompt: return "PromptLayer";
    case PopupKind::ExitGame: return "ExitGameLayer";
    case PopupKind::LoginAlert: return "LoginAlertLayer";
    case PopupKind::Retry: return "ReGetServerDataLayer";
    case PopupKind::ExChange: return "ExChangeLayer";
    case PopupKind::Reward: return "RewardLayer";
    case PopupKind::Records: return "PanelRecordLayer";
    case PopupKind::DreamSkillTip: return "DreamSkillTipLayer";
    case PopupKind::GildGrant: return "BuyGildedLayer";
    case PopupKind::CountryPicker: return "selectCountryLayer";
    case PopupKind::TaskOffer: return "showTaskBox";
    case PopupKind::TaskRunning: return "CheckTaskMsg";
    case PopupKind::TaskDismiss: return "DeleteMercenaryBox";
    case PopupKind::TaskHire: return "ShowHireBox";
    case PopupKind::SoulPurchase: return "BuySoulLayer";
    }
    // Reached just for a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can warn when a new kind has no case.
    return "Popup";
}

// Settings gives "PopupTitle_SettingsLayer". The prefix is made a std::string first because two
// character pointers cannot be added.
std::string popupKindTitleKey(PopupKind kind) { return std::string("PopupTitle_") + popupKindName(kind); }

// The common base of the factories. Without a second argument closed stays empty, so whoever runs
// the hook must test it first.
PopupRequest PopupRequest::of(PopupKind kind, std::function<void()> closed) {
    PopupRequest made;
    made.kind = kind;
    made.closed = std::move(closed);
    return made;
}

// Takes the closing hook as a required argument, unlike the factories below, which leave closed
// empty for the caller to set.
PopupRequest PopupRequest::offlineGold(clickerNum gold, long secondsAway, std::function<void()> closed) {
    PopupRequest made = of(PopupKind::OfflineGold, std::move(closed));
    made.gold = gold;
    made.seconds = secondsAway;
    return made;
}

PopupRequest PopupRequest::offlineDiamonds(int diamonds) {
    PopupRequest made = of(PopupKind::OfflineDiamonds);
    made.number = diamonds;
    return made;
}

// Both values are plain ints, so swapped arguments would compile: the zone goes to number, the
// mode to mode.
PopupRequest PopupRequest::diamondReminder(int zone, int mode) {
    PopupRequest made = of(PopupKind::DiamondReminder);
    made.number = zone;
    made.mode = mode;
    return made;
}

PopupRequest PopupRequest::composer(int type) {
    PopupRequest made = of(PopupKind::Composer);
    made.number = type;
    return made;
}

PopupRequest PopupRequest::gildGrant(int type) {
    PopupRequest made = of(PopupKind::GildGrant);
    made.number = type;
    return made;
}

PopupRequest PopupRequest::cardPack(int type) {
    PopupRequest made = of(PopupKind::CardPack);
    made.number = type;
    return made;
}

// The source is stored as its enum value, so kRelicBought arrives as number 2 and kRelicNone as 0.
// Reordering RelicSource changes what readers of number see.
PopupRequest PopupRequest::relicItems(RelicSource source, bool show) {
    PopupRequest made = of(PopupKind::RelicItems);
    made.number = source;
    made.page = show;
    return made;
}

// Has the same kind as a plain request for the store, whose default number 0 equals kStoreSecond.
// The number alone cannot tell the two apart.
PopupRequest PopupRequest::storeRefresh(StoreRefresh what) {
    PopupRequest made = of(PopupKind::Store);
    made.number = what;
    return made;
}

// The page flag tells the reader how to take text, so the two must be set together.
PopupRequest PopupRequest::notice(bool page, std::string value) {
    PopupRequest made = of(PopupKind::Notice);
    made.page = page;
    made.text = std::move(value);
    return made;
}

PopupRequest PopupRequest::shareMessage(std::string message, std::string reward) {
    PopupRequest made = of(PopupKind::ShareMessage);
    made.text = std::move(message);
    made.detail = std::move(reward);
    return made;
}

// Shares page with other kinds. A plain Nickname request also has page false, the same as a
// refusal.
PopupRequest PopupRequest::nicknameAnswer(bool accepted) {
    PopupRequest made = of(PopupKind::Nickname);
    made.page = accepted;
    return made;
}

// The target is kept as a raw pointer, so the request does not keep the node alive. The touch
// action goes to touched, not closed, which stays empty here.
PopupRequest PopupRequest::guide(vg::Node* target, vg::Vec2 point, bool barrageMode, std::function<void()> touched) {
    PopupRequest made = of(PopupKind::Guide);
    made.target = target;
    made.point = point;
    made.barrageMode = barrageMode;
    made.touched = std::move(touched);
    return made;
}

// Each call makes a separate object. The caller gets a valid pointer and can use it without null
// checks.
std::shared_ptr<PopupOpener> PopupOpener::none() { return std::make_shared<NoPopups>(); }
