#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/base/clickerNum.h"
#include "platform/math/Vec2.h"

class GamePlay;
namespace vg {
class Node;
}

// Every popup over the battle scene, by the class of its screen.
enum class PopupKind {
    Alert,            // AlertLayer
    Confirm,          // a confirmation
    NewHero,          // CallNewHeroLayer
    Info,             // PopupLayer
    Ascension,        // ResetLayer
    AncientRespec,    // AncientResetLayer
    AncientSummon,    // SelectAncientLayer
    AncientOffer,     // AncientLayer, over the summon popup
    TreasureBox,      // TreasureBoxLayer
    Gilded,           // GildedLayer
    GildMove,         // ChangeGildedLayer, over the gilded heroes
    LevelUp,          // LevelupPopLayer
    RelicItems,       // BuyRelicItemLayer
    CardBook,         // MonsterCardLayer
    CardPack,         // BuyMonsterCardLayer
    CardHelp,         // the card help (PopUpHelpLayer), over the card book
    Store,            // StoreLayer
    DiamondShop,      // StoreDiamond
    AncientPack,      // BuyAncientLayer, the 30-yuan offer
    Settings,         // SettingsLayer
    Share,            // ShareLayer
    ShareMessage,     // ShareMsgLayer
    Ranking,          // rankingLayer
    Nickname,         // nicknameLayer
    MessageBoard,     // messageLayer
    Composer,         // PopUpSendMsgLayer
    Review,           // ReviewLayer
    Notice,           // NoticeLayer
    OfflineGold,      // OfflineGoldLayer
    OfflineDiamonds,  // OfflineRewardLayer
    DiamondReminder,  // PopUpDiamondReminder
    Guide,            // GuideLayer
    Help,             // PopUpHelpLayer
    HeroHelp,         // HeroHelpLayer, over the gilded heroes
    Wechat,           // WechatLayer
    Prompt,           // PromptLayer, the shared message box
    ExitGame,         // ExitGameLayer, the back key's question
    LoginAlert,       // LoginAlertLayer, over the account pages
    Retry,            // ReGetServerDataLayer, after a failed download
    ExChange,         // ExChangeLayer, the redeem code
    Reward,           // RewardLayer, a server reward (several may be open)
    Records,          // PanelRecordLayer, the statistics as a popup
    DreamSkillTip,    // DreamSkillTipLayer, the one-time tip on ascending
    GildGrant,        // BuyGildedLayer, gilds bought or given
    CountryPicker,    // selectCountryLayer, over the nickname popup
    TaskOffer,        // showTaskBox, the tasks offered to a mercenary
    TaskRunning,      // CheckTaskMsg, a mercenary's running task
    TaskDismiss,      // DeleteMercenaryBox
    TaskHire,         // ShowHireBox
    SoulPurchase,     // BuySoulLayer, over the store
};

// The class name of the kind's screen ("SettingsLayer").
const char* popupKindName(PopupKind kind);
// The text-table key of the kind's title.
std::string popupKindTitleKey(PopupKind kind);

// What the scene hands a popup it opens: its kind and the values that kind
// reads (the factories below fill the right ones).
struct PopupRequest {
    // Where the obtained relic item comes from (relicItems).
    enum RelicSource { kRelicNone, kRelicPickUp, kRelicBought, kRelicExchanged, kRelicRewarded };

    PopupKind kind = PopupKind::Alert;
    // The reminder's zone, the composer's type, the diamonds earned away,
    // the composer's cool-down, the gild grant's and the card pack's type,
    // the relic item's source.
    int number = 0;
    // The reminder's mode.
    int mode = 0;
    clickerNum gold;
    long seconds = 0;
    // The notice's text or address, the shared message, the reward line.
    std::string text;
    std::string detail;
    // The notice's page; the server's answer to the nickname sent
    // (accepted); the obtained relic items show now.
    bool page = false;
    // The reward rows: (kind, amount) in the order shown.
    std::vector<std::pair<int, int>> rewards;
    // The guide's target, the point its hand shows at, its barrage mode and
    // what a touch on the target does (after the guide has closed).
    vg::Node* target = nullptr;
    vg::Vec2 point;
    bool barrageMode = false;
    std::function<void()> touched;
    // Runs once when the popup closes.
    std::function<void()> closed;

    static PopupRequest of(PopupKind kind, std::function<void()> closed = nullptr);
    static PopupRequest offlineGold(clickerNum gold, long secondsAway, std::function<void()> closed);
    static PopupRequest offlineDiamonds(int diamonds);
    static PopupRequest diamondReminder(int zone, int mode);
    static PopupRequest composer(int type);
    // 0: three random gilds bought; any other: the first-purchase gift.
    static PopupRequest gildGrant(int type);
    static PopupRequest cardPack(int type);
    // The obtained relic items: one more item from the source (none: an
    // empty list to fill), and whether the list shows with it.
    static PopupRequest relicItems(RelicSource source, bool show);
    // What the open store refreshes (its number).
    enum StoreRefresh { kStoreSecond = 0, kStoreButtons = 1, kStoreMonthCardGuide = 2 };
    static PopupRequest storeRefresh(StoreRefresh what);
    static PopupRequest notice(bool page, std::string value);
    static PopupRequest shareMessage(std::string message, std::string reward);
    // For the open nickname popup: whether the server took the nickname sent.
    static PopupRequest nicknameAnswer(bool accepted);
    static PopupRequest guide(vg::Node* target, vg::Vec2 point, bool barrageMode, std::function<void()> touched);
};

// Opens the popups of the layers above the battle scene; the panels and
// popups layer implements it and the scene's wiring hands it in. At most
// one popup of a kind is open: opening one again replaces it (offline gold
// adds up instead, through update), but server rewards, which stack, the
// latest on top (update and request reach the latest).
class PopupOpener {
public:
    virtual ~PopupOpener() = default;

    // The scene it opens over, handed in when the scene is made (null when
    // the scene goes).
    virtual void attach(GamePlay* scene) = 0;

    virtual void open(PopupRequest request) = 0;
    virtual bool isOpen(PopupKind kind) const = 0;
    // Every popup over the scene, oldest first (those opened by the panels too).
    virtual std::vector<PopupKind> openPopups() const = 0;
    // Nothing when none of the kind is open.
    virtual void close(PopupKind kind) = 0;
    // Closes the popup opened last, as the player's close button would;
    // false when none is open.
    virtual bool closeTop() = 0;
    // New values for an open popup of the request's kind (the composer's
    // cool-down, the board's new message, more offline gold); false when
    // none is open.
    virtual bool update(const PopupRequest& values) = 0;
    // The values the open popup of that kind was last given; null when none
    // is open.
    virtual const PopupRequest* request(PopupKind kind) const = 0;

    // Opens nothing (a scene without the layers above, in tests).
    static std::shared_ptr<PopupOpener> none();
};
