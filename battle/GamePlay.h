#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattlePanels.h"
#include "battle/BattleServices.h"
#include "battle/DiamondSpend.h"
#include "battle/ModalGate.h"
#include "battle/PopupOpener.h"
#include "battle/RedBagPrize.h"
#include "battle/SpecialFuncLayer.h"
#include "battle/TreasuresLayer.h"
#include "model/Engine.h"
#include "model/IGamePlay.h"
#include "model/base/clickerNum.h"
#include "platform/base/Array.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Layer.h"

class BarrageShow;
class CardDrops;
class ILeftPanel;
class IntroScript;
class SceneButtons;
class LevelLayer;
class SkillPopups;
class MonsterLayer;
class SpecialCalc;
namespace vg {
class Event;
class Armature;
class KeyListener;
class Label;
class ProgressBar;
class Scene;
class Sprite;
class Touch;
class TouchOneByOneListener;
}  // namespace vg

// The battle scene: it owns the run's model, builds the HUD when the saved
// game arrives, runs the two ticks, turns swipes into hits, pays coins and
// shows the zone. Panels and popups keep a pointer to it and use its
// fields, which therefore are public.
class GamePlay : public vg::Layer, public IGamePlay {
public:
    // What the scene is wired to: the application's services, the panels
    // layer, the skills bar's popups, the popups of the layers above and the
    // model's server link. Empty
    // members get silent defaults (no server: the saved game is handed in by
    // the caller).
    struct Wiring {
        std::shared_ptr<BattleServices> services;
        std::shared_ptr<BattlePanels> panels;
        std::shared_ptr<SkillPopups> skillPopups;
        std::shared_ptr<PopupOpener> popups;
        Engine::ServerFactory server = Engine::gameServer();
    };

    static vg::Scene* scene(Wiring wiring);
    static GamePlay* create(Wiring wiring);
    ~GamePlay() override;
    const char* className() const override { return "GamePlay"; }
    void onEnter() override;
    void onExit() override;

    // ---- Lifecycle and data arrival -------------------------------------
    void DownloadedAllServerInfos(int failed) override;
    void UpdateGameInfosFromEngineData() override;
    void UpdateMonsterInfos();
    void loadStaticItems();
    void createItemsAtLevel();
    void UpdateLevelInfos();
    void ResetGamePlay(int type);
    void onSdkAuthResult(int code, vg::Dictionary* result);
    void onBackKey();
    void regetSavedGame();
    // The saved game arrived and the HUD is built.
    bool hasSavedGame() const { return built_; }

    // ---- Ticks and refreshes ---------------------------------------------
    void UpdateStatusTimer(float dt);
    void UpdateOneSecondStatusTimer(float dt);
    void UpdateGolds(clickerNum gold);
    void UpdateTotalGold(clickerNum delta) override;
    void UpdateHeroSouls(int souls) override;
    void UpdateLeftPanel(bool achievements) override;
    void updateAncientEffect();
    void UpdateAncientLevelUp();
    void playBloodAction();
    void isPlayBloodAction();
    bool StartUpdateAncientLevelUp() override;

    // ---- Swipes, hits and combo ------------------------------------------
    bool onTouchBegan(vg::Touch* touch, vg::Event* event);
    void onTouchMoved(vg::Touch* touch, vg::Event* event);
    void onTouchEnded(vg::Touch* touch, vg::Event* event);
    void DoOneClickMonster(vg::Vec2 point, bool counted, int strikeKind);
    void UpdateComboBonusRate();
    void ResetComboClick() override;
    void UpdateLifeStatusByClick();
    void finishedVibAction();
    // The monster's hit box in screen points.
    vg::Rect hitBox() const;

    // ---- Kills and coins -------------------------------------------------
    void UpdateMonsterLifeTimer(float percentage, clickerNum damage, bool dps, bool critical);
    void removeAndGetCoins(vg::Node* coin);
    void ShowNextMonster();
    void UpdateMonsterHeroSoul();

    // ---- Alerts ----------------------------------------------------------
    void ShowAlertMessage(const std::string& text) override;
    void PopUpAlertMessage();
    void removeAlertMessage();
    void checkAchievAlerts();
    void UpdateAchievChange();
    void ShowRewardMessage(const std::string& text);
    std::string GetRewardMsg() const;
    std::string GetAchievementMsg() const;

    // ---- Music and hints -------------------------------------------------
    void judgeMusicType(bool force);
    void changedBackGroundMusic(int id, bool boss, bool force);
    void doHitMeAction(int kind);
    int unLockHeroNum() const;

    // ---- Fatal exit, busy overlay ----------------------------------------
    void EndErrorExitGameTip(const std::string& textKey) override;
    void CreateProgressLayer();
    void RemoveProgressLayer() override;

    // ---- IGamePlay -------------------------------------------------------
    void debugTimeStart(const std::string&) override {}
    void debugTimeStop(const std::string&) override {}
    void playHeroMultipeLevelEffect(const std::string& heroName, int multiple) override;
    void GetOfflineGold(clickerNum gold, int secondsAway) override;
    // The server rewards popup; several may be open, the latest takes the title and rows.
    // The pack opens over the scene once its trade is confirmed.
    void buyCardType(int type) override { popups().open(PopupRequest::cardPack(type)); }
    // A bought relic item lands in the obtained-items popup made last.
    void createBuyRelicItemLayer() override;
    void buyRelicItem(bool last) override;
    void rewardLayerCreate() override;
    void rewardLayerSetTitle(const std::string& title) override;
    void rewardLayerAddReward(int kind, int amount) override;
    int getComboCount() const override { return comboCount; }
    void setComboCount(int count) override { comboCount = count; }
    int getCurrentZone() const override { return currentZone; }
    bool isIntroMonsterPending() const override { return introMonsterPending; }
    bool isRedBagDue() const override { return redBagDue; }
    void setRedBagDue(bool due) override { redBagDue = due; }
    void setRedBagReady(bool ready) override { redBagReady = ready; }
    clickerNum getClickDamage() const override { return clickDamage; }
    void setChangedHeroIndex(int index) override { changedHeroIndex = index; }
    Point getPanelBtnPos(int tag) const override;
    float getVisibleHeight() const override { return visibleSize.height; }
    float getVisibleWidth() const override { return visibleSize.width; }
    bool isStoreOpen() const override { return storeOpen; }
    bool isDiamondShopOpen() const override;
    void diamondShopSetBalance(int diamonds) override;
    void diamondPackConfirmed(int itemId) override;
    // The busy overlay is up: the diamond shop starts one purchase at a time.
    bool isBusyShown() const { return busyShown_; }
    int getSoulPurchaseAmount() const override { return soulPurchaseAmount; }
    // The open store's refreshes after a confirmed trade or purchase.
    void storeUpdateButtonState() override;
    void storeGetDiamondGuide() override;
    void storeCloseLayer() override;

    // The entry of heroInfos with that id, searched from the end; the first
    // entry when none has it.
    vg::Dictionary* getCurBoxHeroData(int heroId) const;
    // The text of a big number by the notation option (life: the life form).
    std::string bigText(clickerNum value, bool life = false) const;
    ILeftPanel* getLeftPanel() const { return leftPanel; }
    BattleServices& services() const { return *services_; }
    // Every popup of the layers above opens through it.
    PopupOpener& popups() const { return *popups_; }
    void playEffect(int effect) const;
    // Holds the touch gate closed (gate popups) or popupOpen set.
    ModalGate::Hold closeTouchGate() { return touchGate.hold(); }
    ModalGate::Hold holdPopupOpen() { return popupGate.hold(); }

    // ---- Model links and metrics -----------------------------------------
    vg::RefPtr<Engine> engine;
    std::unique_ptr<SpecialCalc> specialCalc;
    vg::Size visibleSize;
    float scaleX = 1, scaleY = 1, uiScale = 1;

    // ---- Player options ---------------------------------------------------
    bool soundOff = false, showGoldTexts = false, showDamageTexts = false, useAutoNext = false;
    bool showHeroDps = false, vibrate = true, useScientNotation = false, hideGoldImage = false;
    bool hideBarrageImage = true;

    // ---- Cached model values ----------------------------------------------
    int unlockedZoneCount = 0, currentZone = 1, zoneKills = 0;
    clickerNum currentDps, monsterMaxLife, clickDamage, monsterGold, currentGold, pendingGold, critDamage;
    float critChance = 0;
    int heroSouls = 0, ascendCount = 0, totalDiamonds = 0;
    float bossTimeLeft = 0;
    int zoneMonsterCount = 0, highestZone = 0;
    vg::RefPtr<vg::Array> heroInfos, achievementInfos;

    // ---- Current zone and monster -----------------------------------------
    std::string zoneName, zoneFileName;
    int zoneBackground = 1, subBossMusicId = 0, bossMusicId = 0;
    int monsterId = 0;
    std::string monsterFileName;
    int monsterDieImage = 1, monsterDieSound = 1;
    double monsterBaseSize = 1;
    bool tenfoldGoldMonster = false;
    bool randomMonsterMode = false, redBagEnabled = false;

    // ---- Run state --------------------------------------------------------
    std::array<int, 7> skillStates{};
    float dpsSkillMultiplier = 1;
    bool skillBoostArmed = false, skillResetUsed = false;
    int castSkillIndex = 0;
    int comboCount = 0;
    double comboBonusRate = 0, comboRate = 0;
    int comboHoldSeconds = 0, comboDecaySteps = 0;
    double comboDecayStep = 0;
    bool comboActive = false;
    int hitsThisSecond = 0, critsThisSecond = 0;
    bool idle = false, hitSinceTick = false;
    int idleHintSeconds = 0;
    float swipeAnchorX = 0, swipeLastX = 0;
    int swipeDirection = 1;
    bool strokeHit = false, swipesBlocked = false, shaking = false;
    static constexpr int kCoinSlots = 30;
    std::vector<vg::RefPtr<vg::Sprite>> coinSprites;
    std::vector<std::string> coinValues;
    std::vector<bool> coinLying;  // handed out and not collected yet
    std::vector<vg::RefPtr<vg::Label>> coinLabels;
    int nextCoinSlot = 0, nextCoinLabel = 0, liveCoins = 0, coinAnimSpeed = 1;
    int primalBossSouls = 0;
    bool redBagReady = true, redBagDue = false, redBagOpened = false;
    int redBagElapsed = 0, redBagCountdown = 7200;
    bool introMonsterPending = true;
    int currentMusicId = -1;

    // ---- Selectors and flags of the panels and popups ---------------------
    int openPanelIndex = 0, infoPopupKind = 0, infoPopupIndex = 0;
    bool popupOpen = false, storeOpen = false, shareMsgOpen = false, offlineGoldOpen = false;
    // The store's month card is owned; the hero souls of its soul item,
    // taken when the store opens.
    bool monthCardOwned = false;
    int soulPurchaseAmount = 0;
    // The first-purchase gild gift was given (it is given once).
    bool gildedGiftTaken = false;
    bool levelupPopOpen = false, gildedOpen = false;
    int changedHeroIndex = -1, heroCellIndex = -1, callHeroIndex = -1;
    bool nicknameSet = false;
    vg::RefPtr<vg::TouchOneByOneListener> touchListener;
    // Open popups hold these; see closeTouchGate.
    ModalGate touchGate;
    ModalGate popupGate;
    // Set once a fatal conflict ends the game: nothing saves any more.
    bool exiting = false;

    // ---- Alerts -----------------------------------------------------------
    std::deque<std::string> alertQueue;
    vg::Label* alertLabel = nullptr;
    std::deque<std::string> rewardMessages;

    // ---- Views ------------------------------------------------------------
    vg::RefPtr<MonsterLayer> monsterLayer;
    vg::RefPtr<LevelLayer> levelLayer;
    vg::RefPtr<vg::Ref> leftPanelHolder;
    ILeftPanel* leftPanel = nullptr;
    vg::Vec2 leftPanelPoint;
    vg::Sprite* sceneBackground = nullptr;
    vg::Sprite* zonePicture = nullptr;
    vg::Vec2 zonePicturePosition;
    vg::Sprite* monsterShadow = nullptr;
    vg::ProgressBar* lifeBar = nullptr;
    vg::Label *hpLabel = nullptr, *goldLabel = nullptr, *killsLabel = nullptr, *zoneNameLabel = nullptr;
    vg::Label* bossTimeLabel = nullptr;
    vg::Sprite *lifeMark = nullptr, *bossWatchIcon = nullptr, *comboBoard = nullptr;
    vg::Label *comboCountLabel = nullptr, *comboBonusLabel = nullptr, *primalSoulsLabel = nullptr;
    vg::Sprite *primalSoulSprite = nullptr, *hitHintLeft = nullptr, *hitHintRight = nullptr;
    vg::Sprite *bossDiamondIcon = nullptr, *redBag = nullptr;
    vg::Label* redBagTips = nullptr;
    vg::Armature* idleHint = nullptr;
    vg::Node* treasureBoxButton = nullptr;
    vg::Sprite* zoneNameBoard = nullptr;
    vg::Node* storeButton = nullptr;
    vg::Vec2 monsterPoint, diamondCounterPoint, jumpDiamondTarget;
    vg::RefPtr<vg::String> bossFailText;
    // What the alert popup shows.
    vg::RefPtr<vg::String> alertLayerText;

    // ---- Scene furniture --------------------------------------------------
    // The bar and its openers, card drops, the red bag and diamonds, soul
    // and relic drops, the barrage, the intro and the guides
    // (GamePlayOpeners.cpp, GamePlayDrops.cpp, GamePlayBarrage.cpp,
    // GamePlayIntro.cpp). Their popups open through popups().
    void initFurniture();
    void initInterFaceButtons();
    void defaultBtnCallback();
    void UpdateTodayShareTag() override;
    void openNickNameLayer();
    void RequestServerOpenRanking();
    void openRankingLayer() override;
    void openMessageLayer() override;
    void closeSendMsgLayer() override;
    void closeNicknameAlertLayer() override;
    void closeCurrentAlertLayer() override;
    void saveMessageToServer(const std::string& words, int colour, int type);
    void PopUpShareAchievMsg(const std::string& message);
    void shareMsgCloseLayer() override;
    // The new-hero popup closes once its hero was bought.
    void newHeroCloseCallBack() override { popups().close(PopupKind::NewHero); }
    void taskServerDealCallBack() override;
    void buyGildedType(int type) override { popups().open(PopupRequest::gildGrant(type)); }
    clickerNum getShareGold() const override { return shareGold; }
    int getTotalDiamond();
    // The busy overlay on, and off again after that many seconds.
    void UpdateProgressLayer(float seconds);
    // The diamond reminder for a zone in its second mode.
    void openReminderDiamondLayer(int zone);
    void OpenStroeDiamond();
    void openStore();
    // The HUD's store (buy-gold) and treasure-box buttons.
    void storeButtonTapped();
    void treasureBoxTapped();
    // The bar's fold takes the zone-name board and the zones strip along.
    void foldZoneBoard(bool folding);
    void GetOfflineDiamond(int n);
    void CheckPopUpReviewLayer();
    void ReviewAddDiamond();
    int PopUpServerNotice() override;
    void GameCheckTradeOrder() override;
    void setTradeRetryCount(int count) override { tradeRetryCount = count; }
    bool furnitureTouchBegan(vg::Vec2 point);
    void furnitureTouchEnded(vg::Vec2 point);
    void furnitureSecond();

    void recordDropFilename(const std::string& filename, int monstersPerZone);
    void dropCurrentCard();
    // The treasures' extra card: false when none can be given (full book).
    bool playAutoPickUpCardAction(vg::Vec2 from, vg::Vec2 to);
    void checkIsTakeCard(const std::string& filename);
    void changeMonsterLife(int stars);
    int getCardCount() const;
    bool checkAllCardIsFull() override;
    void randomItems();
    void redBagAction() override;
    void randomGilded(int n);
    int getRedBagDiamondBase() const override { return redBagDiamondBase; }
    void redBagSetDescText(const std::string& text) override;
    void checkBossDiamond();
    void checkDiamondReminderLayer(int zone, int next) override;
    void playJumpDiamondAction(vg::Vec2 from, vg::Vec2 to);
    void jumpDiamondCallBack();
    void playGetDiamondAction(Point from, Point to, int amount) override;
    Point getDiamondCounterPoint() const override { return {diamondCounterPoint.x, diamondCounterPoint.y}; }
    void playMonsterHeroSoulDrop(vg::Vec2 point, int souls, float fontSize);
    void playHeroLevelHeroSouls(Point start, int souls) override;
    void ShowDropRelicItem(bool show, bool alert) override;

    void updateBarrageBtnState();
    void enterBarrageZone();
    void updateBarrageData() override;
    void playBarrageText() override;
    bool isBarragePlayPending() const override { return barragePlayPending; }
    void setBarragePlayPending(bool pending) override { barragePlayPending = pending; }
    void saveBarrageResult() override;
    void sendMsgSaveBarrageDataToServer() override;
    bool calcaluteCoolTime();
    void updateBarrageVisbile(bool show);

    void GameStartAction();
    void GuideActionPlay(vg::Vec2 point);
    void removeGuidePlay();
    void ResetGameGuide1();
    void ResetGameGuide2();
    void forceOpenAncinetLayer();
    // The tutorial spotlight over the target at that point.
    void openGuide(vg::Node* target, vg::Vec2 point, bool barrageMode);
    // The target of the open spotlight; null when none is open.
    vg::Node* guideTarget() const;

    std::shared_ptr<SceneButtons> sceneButtons;
    std::shared_ptr<CardDrops> cardDrops;
    std::shared_ptr<BarrageShow> barrage;
    std::shared_ptr<IntroScript> intro;
    bool shareHidden = false, reviewPromptDone = false;
    int tradeRetryCount = 0;
    clickerNum shareGold;
    // The text and colour code of the message or barrage being sent.
    std::string sendMsgText;
    int sendMsgColour = 10;
    // The message board may pull older messages: set by every message
    // reply and by a failed one, cleared by a pull.
    bool messagesMayLoad = false;
    void setMessagesMayLoad(bool mayLoad) override { messagesMayLoad = mayLoad; }
    int redBagDiamondBase = 0;
    // The red bag's diamonds and the review reward: the server grants them.
    static constexpr int kReviewRewardItem = 54;
    DiamondSpend redBagGrant = DiamondSpend::grant(*this, RedBagPrize::kDiamondItem);
    DiamondSpend reviewGrant = DiamondSpend::grant(*this, kReviewRewardItem);
    // The first-purchase gift, recorded with the server after the first pack.
    static constexpr int kFirstPurchaseGiftItem = 12;
    DiamondSpend giftGrant = DiamondSpend::grant(*this, kFirstPurchaseGiftItem);
    int bossDiamondAmount = 0;
    vg::RefPtr<vg::Sprite> jumpDiamond;
    bool jumpDiamondArmed = false;
    vg::RefPtr<vg::Node> diamondEffect;
    vg::Label* diamondEffectLabel = nullptr;
    vg::RefPtr<vg::Node> soulFlash;
    vg::Node* relicDropMenu = nullptr;
    int barrageZone = 0, barrageListZone = 0, barrageCoolDown = 0;
    bool barragePlayPending = false, barrageCoolDownRunning = false;

    // ---- Skills bar, cast order and treasures (GamePlaySkills.cpp) -------
    // Reads the stored one-key order into skillSequence.
    void initSkillQuence();
    // A new skills bar and treasure layer in place of the old ones.
    void createSkillItems();
    // The one-second tick's share: the cool-downs and the treasures.
    void tickSkillItems(float dt);
    // The model's trades reach the bar through these.
    void ResetCoolDownTimes() override;
    void UpdateSkillButtons() override;
    // The gold factor of skill 4 (1 without a bar).
    double skillGoldFactor() const;
    std::vector<int> skillSequence = std::vector<int>(9, 0);
    bool longPressPending = false;
    vg::RefPtr<SpecialFuncLayer> specialFuncLayer;
    vg::RefPtr<TreasuresLayer> treasuresLayer;
    std::shared_ptr<SkillPopups> skillPopups;

private:
    void readFightValues();
    explicit GamePlay(Wiring wiring);
    bool init();
    void build();
    void scheduleTicks();
    void unscheduleTicks();
    vg::Vec2 randomCoinJump() const;
    void dropCoins(bool dps);
    void playDamageText(clickerNum damage, bool critical);
    void showLifeLabels();

    std::shared_ptr<BattleServices> services_;
    std::shared_ptr<BattlePanels> panels_;
    std::shared_ptr<PopupOpener> popups_;
    Engine::ServerFactory server_;
    vg::RefPtr<vg::KeyListener> keyListener_;
    bool busyShown_ = false;
    bool built_ = false;
};
