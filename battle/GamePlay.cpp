/*
 * Runs the battle scene: it ties the model, the HUD, the monster and level layers and the left
 * panel together. init creates the engine under a busy overlay; DownloadedAllServerInfos then
 * leads to build, which copies the model's values into members before making the widgets that show
 * them. UpdateLevelInfos refreshes those widgets for another zone, and ResetGamePlay rebuilds the
 * per-level part after a reset. The engine, the layers and the popup opener point back at the
 * scene, so the destructor has to cut each of these links.
 */
#include "battle/GamePlay.h"

#include "battle/GameStyle.h"
#include "battle/ILeftPanel.h"
#include "battle/LevelLayer.h"
#include "battle/MonsterLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "platform/scene/Director.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/input/EventDispatcher.h"
#include "platform/input/KeyCode.h"
#include "platform/input/KeyListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/render/TextureCache.h"
#include "platform/skeleton/Armature.h"
#include "services/bridge/AuthSupport.h"

using namespace recordAccess;
using gamestyle::label;
using gamestyle::sprite;
using gamestyle::text;

namespace {

// The two ticks are scheduled under these keys, and unscheduleTicks needs the same keys to cancel
// them.
const char* const kTickKey = "GamePlay.tick";
const char* const kSecondKey = "GamePlay.second";

const vg::Color4B kBrown(61, 26, 0, 255);
const vg::Color4B kWhite(255, 255, 255, 255);
const vg::Color4B kBlack(0, 0, 0, 255);
// The HUD's texts stand over pictures of every shade: light letters with a
// dark outline read on all of them.
const vg::Color4B kGoldText(255, 224, 110, 255);
constexpr float kHudOutline = 2;

bool storedFlag(const char* key, bool fallback) { return vg::UserDefault::getInstance().getBoolForKey(key, fallback); }

// The login-status character at a position; '\0' when the text is shorter.
char statusAt(const std::string& status, std::size_t index) { return index < status.size() ? status[index] : '\0'; }

}  // namespace

// When the layer cannot be created the caller still gets a scene, just an empty one.
vg::Scene* GamePlay::scene(Wiring wiring) {
    vg::Scene* scene = vg::Scene::create();
    if (GamePlay* layer = create(std::move(wiring))) scene->addChild(layer);
    return scene;
}

GamePlay* GamePlay::create(Wiring wiring) {
    auto* layer = new GamePlay(std::move(wiring));
    if (!layer->init()) {
        // A new object starts with one reference, so release destroys the failed layer; a good one
        // is handed to the autorelease pool instead.
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

// services_ and popups_ fall back to default objects, so the scene calls them without null checks.
// panels_ may stay empty, and createItemsAtLevel checks for that.
GamePlay::GamePlay(Wiring wiring)
    : touchGate([this](bool held) {
          // The gate exists before init has created the listener, hence the check.
          if (touchListener) touchListener->setEnabled(!held);
      }),
      popupGate([this](bool held) { popupOpen = held; }),
      services_(wiring.services ? std::move(wiring.services) : std::make_shared<BattleServices>()),
      panels_(std::move(wiring.panels)),
      popups_(wiring.popups ? std::move(wiring.popups) : PopupOpener::none()),
      server_(std::move(wiring.server)) {
    skillPopups = std::move(wiring.skillPopups);
    popups_->attach(this);
}

GamePlay::~GamePlay() {
    // The ticks and the observer below run lambdas that capture this, so both go before the
    // members they use.
    unscheduleTicks();
    vg::NotificationCenter::getInstance().removeObserver(this, "achivChange");
    if (busyShown_) services_->hideBusy();
    // The layers are reference-counted and may outlive the scene, so they are told to drop it; the
    // same holds for the engine's pointer further down.
    if (monsterLayer) monsterLayer->detach();
    if (levelLayer) levelLayer->detach();
    // leftPanel points into the object that the holder keeps alive, so it is cleared before the
    // holder lets go.
    leftPanel = nullptr;
    leftPanelHolder.reset();
    if (engine) engine->gamePlay = nullptr;
    popups_->attach(nullptr);
}

void GamePlay::onEnter() {
    vg::Layer::onEnter();
    // Taken on entering, not on creation: a scene made but never shown (the
    // game ending during the fade to it) must not be held by the SDK.
    AuthSupport::instance()->authEvent.setResultHandler(this, &GamePlay::onSdkAuthResult);
}

void GamePlay::onExit() {
    vg::Layer::onExit();
    // The SDK's handler keeps the scene alive: a scene that has left lets
    // it go, unless a newer one has installed its own.
    NativeEvent& event = AuthSupport::instance()->authEvent;
    // The cast gives null when no handler is set or when it belongs to another class, and such a
    // handler is left alone. Comparing the owner spares one that a newer battle scene has
    // installed.
    auto* handler = dynamic_cast<NativeResultHandler<GamePlay>*>(event.getResultHandler());
    if (handler && handler->owner() == this) event.clearResultHandler();
    // Background and foreground no longer concern a model that has gone.
    ConfigData::getInstance()->notInBattle = true;
}

bool GamePlay::init() {
    vg::SpriteFrameCache& frames = vg::SpriteFrameCache::getInstance();
    // The login pictures leave the caches before the battle sheets are loaded, so the two sets
    // need not share memory.
    frames.removeSpriteFramesFromFile("login.plist");
    vg::TextureCache::getInstance().removeTextureForKey("login.png");
    for (const char* sheet : {"map_1.plist", "store.plist", "ui_3.plist", "ui_1.plist", "ui_2.plist", "ui_equip.plist",
                              "ui_action1.plist", "before_up.plist", "after_up.plist", "achievements_1.plist"}) {
        frames.addSpriteFramesWithFile(sheet);
    }

    vg::Director& director = vg::Director::getInstance();
    visibleSize = director.getVisibleSize();
    // The two axes scale apart: 1280 x 720 gives 1.33 and 1.125. The background takes both and is
    // stretched to fill the screen, while the other sprites use the single uiScale and keep their
    // shape.
    scaleX = visibleSize.width / gamestyle::kDesignWidth;
    scaleY = visibleSize.height / gamestyle::kDesignHeight;
    uiScale = gamestyle::uiScaleFor(visibleSize);

    // These defaults hold until the player has stored a choice: everything is off except IsVibrate
    // and HideBarrageImage.
    soundOff = storedFlag("IsSoundOff", false);
    showGoldTexts = storedFlag("ShowGoldTexts", false);
    showDamageTexts = storedFlag("ShowDamageTexts", false);
    useAutoNext = storedFlag("UseAutoNext", false);
    showHeroDps = storedFlag("ShowHeroDPS", false);
    vibrate = storedFlag("IsVibrate", true);
    useScientNotation = storedFlag("UseScientNotation", false);
    hideGoldImage = storedFlag("HideGoldImage", false);
    hideBarrageImage = storedFlag("HideBarrageImage", true);

    // Gives a start value from 7200 to 14399.
    redBagCountdown = static_cast<int>(vg::Random::below(7200)) + 7200;

    sceneBackground = sprite("background_1.png");
    sceneBackground->setPosition(0.5f * visibleSize.width, 0.5f * visibleSize.height);
    sceneBackground->setScale(scaleX, scaleY);
    addChild(sceneBackground, 0);

    touchListener = vg::TouchOneByOneListener::create();
    touchListener->onTouchBegan = [this](vg::Touch* touch, vg::Event* event) { return onTouchBegan(touch, event); };
    touchListener->onTouchMoved = [this](vg::Touch* touch, vg::Event* event) { onTouchMoved(touch, event); };
    touchListener->onTouchEnded = [this](vg::Touch* touch, vg::Event* event) { onTouchEnded(touch, event); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(), this);

    specialCalc = std::make_unique<SpecialCalc>();
    // adopt takes over the reference that new created instead of adding one, so the engine is
    // freed when the last holder lets go.
    engine = vg::RefPtr<Engine>::adopt(new Engine(server_));
    engine->gamePlay = this;

    // The overlay stays up until DownloadedAllServerInfos takes it down. Until build has run, the
    // HUD members made in loadStaticItems do not exist.
    CreateProgressLayer();
    vg::NotificationCenter::getInstance().addObserver(this, "achivChange", [this](vg::Ref*) { UpdateAchievChange(); });

    keyListener_ = vg::KeyListener::create();
    keyListener_->onKeyReleased = [this](vg::KeyCode key, vg::Event*) {
        if (key == vg::KeyCode::Back || key == vg::KeyCode::Backspace) onBackKey();
    };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
    return true;
}

// ---------------------------------------------------------------------------
// Data arrival
// ---------------------------------------------------------------------------

void GamePlay::DownloadedAllServerInfos(int failed) {
    // Comes down on both outcomes, so that the retry box is not covered by the overlay.
    RemoveProgressLayer();
    if (failed != 0) {
        // The box is our child, so it never outlives us.
        services_->openRetry(this, uiScale, [this] { regetSavedGame(); });
        return;
    }
    const std::string& status = engine->loginStatus;
    // statusAt gives '\0' past the end, which is not '0' either: a status of one to four
    // characters also plays the intro, while an empty one does not.
    if (engine->newAccount && !status.empty() && statusAt(status, 4) != '0') {
        // The intro plays first; touches wait for it (the new-account flag).
        GameStartAction();
        // build waits 10.3 s for the intro. The flag is cleared only after it, so newAccount stays
        // set during the whole intro and while the scene is built.
        runAction(vg::Sequence::create({vg::DelayTime::create(10.3f), vg::CallFunc::create([this] {
                                            build();
                                            engine->newAccount = false;
                                        })}));
    } else {
        build();
        engine->newAccount = false;
    }
    ConfigData::getInstance()->notInBattle = false;
    engine->getPayInfo();
}

void GamePlay::regetSavedGame() {
    // The failed download took the overlay down, so it is raised again before the model asks once
    // more.
    CreateProgressLayer();
    engine->getData();
}

// The order matters. The zone and monster values come first because the widgets read them:
// loadStaticItems picks the life mark by zoneMonsterCount, and createItemsAtLevel prints
// monsterMaxLife. createItemsAtLevel writes to labels that loadStaticItems makes, and
// UpdateLevelInfos needs the monster layer created there.
void GamePlay::build() {
    UpdateGameInfosFromEngineData();
    UpdateMonsterInfos();
    loadStaticItems();
    createItemsAtLevel();
    updateAncientEffect();
    UpdateLevelInfos();
    introMonsterPending = false;
    built_ = true;
}

// The model's values the HUD and the panels show.
void GamePlay::readFightValues() {
    clickDamage = engine->getCurrentDamage();
    currentGold = engine->getCurrentGold();
    currentDps = engine->getCurrentDPS();
    ascendCount = engine->getAscends();
    heroSouls = engine->getHeroSouls();
    critDamage = engine->getCriticalDamage();
    critChance = static_cast<float>(engine->getCriticalChance());
}

void GamePlay::UpdateGameInfosFromEngineData() {
    vg::Array* zones = engine->getZoneList();
    unlockedZoneCount = zones ? static_cast<int>(zones->count()) : 0;
    currentZone = engine->getCurrentLevel();
    // Zones count from 1 and the list from 0, so zone 5 is entry 4. Without a record the name, the
    // background and the music ids of the previous zone stay.
    if (vg::Dictionary* zone = dictAt(zones, currentZone - 1)) {
        zoneName = textOf(zone, "name");
        zoneFileName = textOf(zone, "fileName");
        zoneBackground = intOf(zone, "background");
        subBossMusicId = intOf(zone, "subBossId");
        bossMusicId = intOf(zone, "bossId");
    }
    zoneMonsterCount = engine->getMonsterCount(currentZone);
    readFightValues();
    highestZone = engine->getHistoryHighestZone();
    const std::string& status = engine->loginStatus;
    // This only switches the mode on; a later refresh with another status does not switch it off.
    // The test is the opposite of the status test for the intro in DownloadedAllServerInfos.
    if (status.empty() || statusAt(status, 4) == '0') randomMonsterMode = true;
    // Only an explicit '1' enables the red bag, so a status that is too short leaves it off.
    redBagEnabled = statusAt(status, 5) == '1';
    heroInfos = engine->getHeroInfos();
    achievementInfos = engine->getAchievementInfos();
    // Comes last because it chooses by the monster count, the zone and the music ids read above.
    judgeMusicType(false);
}

void GamePlay::UpdateMonsterInfos() {
    vg::Dictionary* monster = engine->getCurrentMonster();
    // Without a current monster the values of the last one stay in place.
    if (!monster) return;
    monsterId = intOf(monster, "id");
    monsterMaxLife = bigOf(monster, "life");
    monsterGold = bigOf(monster, "gold");
    monsterFileName = textOf(monster, "fileName");
    monsterDieImage = intOf(monster, "dieImage");
    monsterDieSound = intOf(monster, "dieSound");
    monsterBaseSize = numberOf(monster, "baseSize");
    // A missing or negative size becomes 1, so the code that uses it gets a positive number.
    if (monsterBaseSize <= 0) monsterBaseSize = 1;
    tenfoldGoldMonster = flagOf(monster, "10xmonsterGold");
    checkIsTakeCard(monsterFileName);
}

// Makes the widgets that stay for the life of the scene; zone changes and resets only update them.
// Only the monster layer is replaced here, so a second call would put a second copy of the other
// widgets on the screen.
void GamePlay::loadStaticItems() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Sets the position and the common scale, so a widget that needs another scale must set it
    // after this call, as the red bag does.
    auto place = [this](vg::Node* node, float x, float y, int z) {
        node->setPosition(x, y);
        node->setScale(uiScale);
        addChild(node, z);
    };

    hitHintLeft = sprite("hitLeft.png");
    // Anchored at the bottom middle, so the hint turns about its lower end; it starts fully
    // transparent.
    hitHintLeft->setAnchorPoint(vg::Vec2(0.5f, 0));
    hitHintLeft->setRotation(10);
    hitHintLeft->setOpacity(0);
    place(hitHintLeft, 0.725f * w, 0.13f * h, 7);
    hitHintRight = sprite("hitRight.png");
    hitHintRight->setAnchorPoint(vg::Vec2(0.5f, 0));
    hitHintRight->setRotation(-20);
    hitHintRight->setOpacity(0);
    place(hitHintRight, 0.725f * w, 0.13f * h, 7);

    bossDiamondIcon = sprite("bossDiamond.png");
    bossDiamondIcon->setVisible(false);
    place(bossDiamondIcon, 0.6f * w, 0.4f * h, 10);
    // The steps scale to fixed values, 1.2 times uiScale and back to uiScale, so the pulse cannot
    // drift. It also runs while the icon is hidden.
    bossDiamondIcon->runAction(vg::RepeatForever::create(vg::Sequence::create(
        {vg::ScaleTo::create(0.1f, 1.2f * uiScale), vg::ScaleTo::create(0.1f, uiScale)})));

    redBag = sprite("red_bag1.png");
    redBag->setVisible(false);
    place(redBag, 0.47f * w, 0.63f * h, 10);
    redBag->setScale(0.1f * uiScale);
    redBagTips = label(text("showTips_1"), 24, vg::Color4B(0, 200, 20, 255));
    redBagTips->enableOutline(kBlack, kHudOutline);
    redBagTips->setVisible(false);
    place(redBagTips, 0.47f * w, 0.85f * h, 10);

    vg::Sprite* lifeFrame = sprite("lifebar_container.png");
    place(lifeFrame, 0.7f * w, 0.2f * h, 8);
    lifeBar = vg::ProgressBar::create(sprite("lifebar_progress.png"));
    lifeBar->setType(vg::ProgressBar::Type::Bar);
    // The bar is fixed at its left end and changes in x only, so lost life shortens it from the
    // right.
    lifeBar->setMidpoint(vg::Vec2(0, 1));
    lifeBar->setBarChangeRate(vg::Vec2(1, 0));
    lifeBar->setPercentage(100);
    place(lifeBar, 0.7f * w, 0.2f * h, 8);

    hpLabel = label("", 30, vg::Color4B(255, 70, 51, 255));
    hpLabel->enableOutline(kBlack, kHudOutline);
    place(hpLabel, 0.7f * w, 0.255f * h, 8);

    // This sprite is only measured and never added: its scaled width puts the combo board just to
    // the right of the left panel.
    vg::Sprite* panelBackground = sprite("lp_background.png");
    comboBoard = sprite("combo_container.png");
    comboBoard->setAnchorPoint(vg::Vec2(0, 0.5f));
    comboBoard->setVisible(false);
    place(comboBoard, 1.03f * panelBackground->getContentSize().width * uiScale, 0.55f * h, 10);
    const vg::Size board = comboBoard->getContentSize();
    const vg::Color4B comboRed(236, 57, 55, 255);
    vg::Label* comboTitle = label(text("GamePlayScene_cpp_1"), 36, comboRed);
    comboCountLabel = label("0x", 36, comboRed);
    comboBonusLabel = label(text("GamePlayScene_cpp_2"), 28, comboRed);
    // As children of the board these labels use its coordinates and inherit its scale and
    // visibility, so they do not go through place.
    for (vg::Label* item : {comboTitle, comboCountLabel, comboBonusLabel}) {
        item->setAnchorPoint(vg::Vec2(0, 0.5f));
        item->enableShadow(kBlack, vg::Size(2, -2));
        comboBoard->addChild(item);
    }
    comboTitle->setPosition(0, 0.7f * board.height);
    // The count follows straight after the title, whose width depends on the localised text.
    comboCountLabel->setPosition(comboTitle->getContentSize().width, 0.7f * board.height);
    comboBonusLabel->setPosition(0, 0.5f * board.height);

    primalSoulsLabel = label(text("GamePlayScene_cpp_3"), 28, vg::Color4B(0, 251, 100, 255));
    primalSoulsLabel->enableOutline(kBlack, kHudOutline);
    primalSoulsLabel->setAnchorPoint(vg::Vec2(1, 0.5f));
    place(primalSoulsLabel, 0.89f * w, 0.255f * h, 10);

    vg::Sprite* coinBoard = sprite("coin_board.png");
    coinBoard->setAnchorPoint(vg::Vec2(0, 1));
    place(coinBoard, 5, h, 10);
    const vg::Size coinSize = coinBoard->getContentSize();
    vg::Sprite* boardCoin = sprite("board_coin.png");
    boardCoin->setPosition(0.14f * coinSize.width, 0.5f * coinSize.height);
    coinBoard->addChild(boardCoin);
    goldLabel = label("", 32, kGoldText);
    goldLabel->enableOutline(kBrown, kHudOutline);
    goldLabel->setAnchorPoint(vg::Vec2(0, 0.5f));
    goldLabel->setPosition(0.22f * coinSize.width, 0.5f * coinSize.height);
    coinBoard->addChild(goldLabel);
    vg::MenuItemImage* buyGold = vg::MenuItemImage::create("buy_coin_button.png", "buy_coin_button_click.png",
                                                           [this](vg::Ref*) { storeButtonTapped(); });
    buyGold->setPosition(0.9f * coinSize.width, 0.5f * coinSize.height);
    vg::Menu* coinMenu = vg::Menu::createWithArray({buyGold});
    coinMenu->setPosition(0, 0);
    coinBoard->addChild(coinMenu, 1);
    storeButton = buyGold;
    // The diamond effects end on the store button.
    diamondCounterPoint = coinBoard->convertToWorldSpace(buyGold->getPosition());

    zoneNameBoard = sprite("levelname_board.png");
    // At 1.2 times the height the board starts above the top edge, y = 768 on a 640 high screen,
    // and stays out of sight until it is moved.
    place(zoneNameBoard, 0.7f * w, 1.2f * h, 10);
    zoneNameLabel = label("", 28, kGoldText);
    zoneNameLabel->enableOutline(kBrown, kHudOutline);
    zoneNameLabel->setPosition(0.5f * zoneNameBoard->getContentSize().width,
                               0.5f * zoneNameBoard->getContentSize().height);
    zoneNameBoard->addChild(zoneNameLabel);

    // A zone with a single monster is a boss zone; the life mark, the timer and the music all go
    // by this count.
    lifeMark = sprite(zoneMonsterCount == 1 ? "boss_life_mark.png" : "monster_life_mark.png");
    place(lifeMark, 0.56f * w, 0.85f * h, 10);
    killsLabel = label("", 24, kWhite);
    killsLabel->setAnchorPoint(vg::Vec2(0, 0.5f));
    killsLabel->enableOutline(kBlack, kHudOutline);
    place(killsLabel, 0.59f * w, 0.85f * h, 10);
    bossWatchIcon = sprite("monster_life_watch.png");
    bossWatchIcon->setVisible(false);
    place(bossWatchIcon, 0.7f * w, 0.85f * h, 10);
    bossTimeLabel = label("", 24, kWhite);
    bossTimeLabel->setAnchorPoint(vg::Vec2(0, 0.5f));
    bossTimeLabel->enableOutline(kBlack, kHudOutline);
    bossTimeLabel->setVisible(false);
    place(bossTimeLabel, 0.73f * w, 0.85f * h, 10);

    // A layer from an earlier build must forget the scene before its replacement takes over.
    if (monsterLayer) monsterLayer->detach();
    monsterLayer = vg::RefPtr<MonsterLayer>::adopt(new MonsterLayer());
    monsterLayer->initWithSuperScene(this);
    shaking = false;

    playBloodAction();

    vg::MenuItemImage* box = vg::MenuItemImage::create("treasure_box_button.png", "treasure_box_button.png",
                                                       [this](vg::Ref*) { treasureBoxTapped(); });
    box->setVisible(false);
    box->setPosition(0.85f * w, 0.27f * h);
    box->setScale(uiScale);
    vg::Menu* boxMenu = vg::Menu::createWithArray({box});
    // With the menu at the origin the box can be placed in scene coordinates.
    boxMenu->setPosition(0, 0);
    addChild(boxMenu, 6);
    treasureBoxButton = box;

    // Asked from the monster layer, so it must come after initWithSuperScene above; the guide is
    // aimed at the same point.
    monsterPoint = monsterLayer->getCentrePoint();
    jumpDiamondTarget = vg::Vec2(0.5f * w, 0.7f * h);
    GuideActionPlay(monsterPoint);
    initFurniture();
}

// Sets up the state that starts afresh with a build or a reset. It can run repeatedly: each
// picture, coin and layer of the previous run is taken away before its successor is made.
void GamePlay::createItemsAtLevel() {
    zoneKills = 0;
    nextCoinSlot = nextCoinLabel = liveCoins = 0;
    hitsThisSecond = critsThisSecond = 0;
    comboCount = 0;
    comboBonusRate = 0;
    comboDecaySteps = 0;
    comboDecayStep = 0;
    comboRate = 0;
    comboActive = false;
    pendingGold = clickerNum();
    // -1 stands for no hero, since 0 is a valid index.
    changedHeroIndex = heroCellIndex = callHeroIndex = -1;
    swipesBlocked = false;
    idle = false;
    dpsSkillMultiplier = 1;

    if (levelLayer) levelLayer->detach();
    levelLayer = vg::RefPtr<LevelLayer>::adopt(new LevelLayer());
    levelLayer->initWithSuperScene(this);

    // The old panel is released before the new one is made, so the two never exist side by side.
    // Without panels_ the scene runs with a null leftPanel, which its users check.
    leftPanel = nullptr;
    leftPanelHolder.reset();
    if (panels_) {
        BattlePanels::LeftPanel made = panels_->createLeftPanel(*this);
        leftPanelHolder = std::move(made.holder);
        leftPanel = made.panel;
        if (leftPanel) leftPanelPoint = leftPanel->getReferencePoint();
    }

    const float w = visibleSize.width;
    const float h = visibleSize.height;
    if (zonePicture) zonePicture->removeFromParent();
    zonePicture = sprite(zoneFileName + ".png");
    zonePicture->setPosition(0.7f * w, 0.42f * h);
    zonePicture->setScale(uiScale);
    addChild(zonePicture, 1);
    zonePicturePosition = zonePicture->getPosition();
    primalSoulSprite = nullptr;
    if (monsterShadow) monsterShadow->removeFromParent();
    monsterShadow = sprite("shadow.png");
    monsterShadow->setPosition(0.695f * w, 0.5f * h);
    monsterShadow->setScale(0.8f);
    addChild(monsterShadow, 2);

    UpdateMonsterHeroSoul();
    lifeBar->setPercentage(100);

    hpLabel->setString(vg::formatText("%s HP", bigText(monsterMaxLife, true)));
    goldLabel->setString(bigText(currentGold));
    zoneNameLabel->setString(vg::formatText("%s lv %d", zoneName, currentZone));
    bossTimeLabel->setString(vg::formatText("%0.1fsec", bossTimeLeft));
    const bool boss = zoneMonsterCount == 1;
    gamestyle::setPicture(lifeMark, boss ? "boss_life_mark.png" : "monster_life_mark.png");
    bossTimeLabel->setVisible(boss);
    bossWatchIcon->setVisible(boss);
    killsLabel->setString(vg::formatText("%d/%d", zoneKills, zoneMonsterCount));
    // Kills are counted on screen only in the furthest unlocked zone; in zones already passed the
    // mark and the count stay hidden.
    lifeMark->setVisible(currentZone >= unlockedZoneCount);
    killsLabel->setVisible(currentZone >= unlockedZoneCount);

    for (auto& coin : coinSprites) coin->removeFromParent();
    for (auto& text : coinLabels) text->removeFromParent();
    coinSprites.clear();
    coinLabels.clear();
    // Sprites, labels, values and lying flags form one pool of kCoinSlots entries with a shared
    // index, so all four are rebuilt together. The sprite's tag repeats the index, which leads
    // from a coin back to its slot.
    coinValues.assign(kCoinSlots, "0");
    coinLying.assign(kCoinSlots, false);
    for (int slot = 0; slot < kCoinSlots; ++slot) {
        vg::Sprite* coin = sprite("coin_ground.png");
        coin->setVisible(false);
        coin->setScale(uiScale);
        coin->setTag(slot);
        addChild(coin, 8);
        coinSprites.emplace_back(coin);
        vg::Label* text = label("", 50, kWhite);
        text->enableOutline(kBlack, kHudOutline);
        text->setVisible(false);
        text->setScale(uiScale);
        addChild(text, 8);
        coinLabels.emplace_back(text);
    }
    liveCoins = 0;
    createSkillItems();
    // The ticks start only after the layers, the labels and the coin pool are in place.
    scheduleTicks();
}

void GamePlay::scheduleTicks() {
    // Cancelling first leaves one tick per key when a reset comes through here again.
    unscheduleTicks();
    schedule([this](float dt) { UpdateStatusTimer(dt); }, 0.1f, kTickKey);
    schedule([this](float dt) { UpdateOneSecondStatusTimer(dt); }, 1.0f, kSecondKey);
}

void GamePlay::unscheduleTicks() {
    unschedule(kTickKey);
    unschedule(kSecondKey);
}

void GamePlay::UpdateLevelInfos() {
    // The model has to learn the new zone first: the next call reads currentZone back from it and
    // would otherwise restore the old one.
    engine->setCurrentLevel(currentZone);
    UpdateGameInfosFromEngineData();
    lifeBar->setPercentage(100);

    // The monster's values are read before the layer shows it, and the life label below uses the
    // new maximum.
    UpdateMonsterInfos();
    monsterLayer->UpdateMonster();
    gamestyle::setPicture(zonePicture, zoneFileName + ".png");
    UpdateMonsterHeroSoul();
    swipesBlocked = false;

    const bool frontier = unlockedZoneCount == currentZone;
    zoneKills = frontier ? 0 : 100;
    gamestyle::setPicture(lifeMark, zoneMonsterCount == 1 ? "boss_life_mark.png" : "monster_life_mark.png");
    lifeMark->setVisible(frontier);
    killsLabel->setVisible(frontier);

    const bool boss = zoneMonsterCount == 1;
    // Only a boss zone reloads the time. Elsewhere the old value is still written to the label,
    // but the label is hidden.
    if (boss) bossTimeLeft = static_cast<float>(engine->getBossKillTime(currentZone));
    bossWatchIcon->setVisible(boss);
    bossTimeLabel->setVisible(boss);
    bossTimeLabel->setString(vg::formatText("%0.1fsec", bossTimeLeft));

    zoneNameLabel->setString(vg::formatText("%s lv %d", zoneName, currentZone));
    killsLabel->setString(vg::formatText("%d/%d", zoneKills, zoneMonsterCount));
    // Works from the bar's percentage and monsterMaxLife, so it must follow the refill and the
    // monster update above.
    showLifeLabels();

    // In this mode backgrounds 1 and 5 are replaced by 6 and 10. The zone record was read again
    // above, so the swap starts from the record's own number at each zone change.
    if (randomMonsterMode) {
        if (zoneBackground == 1) zoneBackground = 6;
        if (zoneBackground == 5) zoneBackground = 10;
    }
    gamestyle::setPicture(sceneBackground, vg::formatText("background_%d.png", zoneBackground));
    enterBarrageZone();
}

void GamePlay::showLifeLabels() {
    // The remaining life is derived from the bar: 40 percent of a maximum of 500 shows 200. Before
    // the bar exists the full life is assumed.
    const double percent = lifeBar ? lifeBar->getPercentage() : 100.0;
    hpLabel->setString(vg::formatText("%s HP", bigText(bigNumbers::mul(monsterMaxLife, percent / 100.0), true)));
}

void GamePlay::ResetGamePlay(int type) {
    // The model resets first, so everything read below already has the values after the reset.
    engine->setResetGame(type);
    useAutoNext = true;
    // Stored as well as set, so the choice still holds at the next start.
    vg::UserDefault::getInstance().setBoolForKey("UseAutoNext", true);
    UpdateGameInfosFromEngineData();
    UpdateMonsterInfos();
    monsterLayer->UpdateMonster();
    // Only the per-level part is rebuilt; the fixed widgets from loadStaticItems are reused, which
    // is why they must exist before a reset.
    createItemsAtLevel();
    UpdateLeftPanel(true);
    gamestyle::setPicture(sceneBackground, vg::formatText("background_%d.png", zoneBackground));
    if (idleHint) {
        idleHint->getAnimation()->stop();
        idleHint->setVisible(false);
    }
    skillStates.fill(0);
    skillBoostArmed = skillResetUsed = false;
    if (type == 0) {
        ResetComboClick();
        if (leftPanel) leftPanel->checkIsOpenAncient();
    }
}

// ---------------------------------------------------------------------------
// SDK account events, back key, fatal exit
// ---------------------------------------------------------------------------

void GamePlay::onSdkAuthResult(int code, vg::Dictionary* result) {
    switch (code) {
    case 0: {
        if (!holds(result, "userId")) return;
        const std::string user = textOf(result, "userId");
        // A repeated login of the same user changes nothing. Another user gets a note for 3 s, and
        // then the game saves and ends.
        if (user == ConfigData::getInstance()->sdkUserId) return;
        const vg::Size box(0.45f * visibleSize.width, 0.2f * visibleSize.height);
        vg::Label* note = gamestyle::boxedLabel(text("GamePlayScene_cpp_17"), 36, box, vg::Color4B(0, 251, 100, 255));
        note->enableOutline(kBlack, 4);
        note->setPosition(0.46f * visibleSize.width, 0.6f * visibleSize.height);
        note->setScale(uiScale);
        addChild(note, 10);
        runAction(vg::Sequence::create({vg::DelayTime::create(3.0f), vg::CallFunc::create([this] {
                                            engine->saveData();
                                            // endProgram is the fallback for when the SDK reports
                                            // that it did not exit.
                                            if (!AuthSupport::instance()->exitGame()) services_->endProgram();
                                        })}));
        return;
    }
    case 6:
        // The tag marks an open dialog, so a second event does not stack another one on top.
        if (!getChildByTag(gamestyle::kExitDialogTag)) services_->openExitDialog(this, uiScale, gamestyle::kExitDialogTag);
        return;
    case 7:
        engine->saveData();
        return;
    case 8:
        services_->goToSplash();
        return;
    default:
        return;
    }
}

void GamePlay::onBackKey() {
    // Checked before the save: during a fatal exit the back key must not write anything.
    if (exiting) return;
    // Saved before the exit is even offered, so the progress is stored whichever way the player
    // then leaves. The SDK's own quit comes next, and the game's dialog opens only when the SDK
    // declines.
    engine->saveData();
    if (getChildByTag(gamestyle::kExitDialogTag)) return;
    if (AuthSupport::instance()->requestQuitGame()) return;
    services_->openExitDialog(this, uiScale, gamestyle::kExitDialogTag);
}

void GamePlay::EndErrorExitGameTip(const std::string& textKey) {
    // Only the first error counts; later ones neither add a second message nor start a second
    // countdown.
    if (exiting) return;
    // Nothing may save over the good copy while the message shows.
    exiting = true;
    // Ticks and touches stop, so the battle stands still behind the message for the 5 s until the
    // exit.
    unscheduleTicks();
    if (touchListener) touchListener->setEnabled(false);
    const vg::Size box(0.6f * visibleSize.width, 0.5f * visibleSize.height);
    vg::Label* note = gamestyle::boxedLabel(text(textKey), 36, box, vg::Color4B(255, 0, 0, 255), true);
    note->enableOutline(kBlack, 4);
    note->setPosition(0.6f * visibleSize.width, 0.5f * visibleSize.height);
    note->setScale(uiScale);
    addChild(note, 11);
    runAction(vg::Sequence::create({vg::DelayTime::create(5.0f), vg::CallFunc::create([this] {
                                        // The running combo is kept for the next start.
                                        if (engine) engine->recordComboCount();
                                        if (!AuthSupport::instance()->exitGame()) services_->endProgram();
                                    })}));
}

void GamePlay::CreateProgressLayer() {
    services_->showBusy(this);
    busyShown_ = true;
}

void GamePlay::RemoveProgressLayer() {
    // The flag makes a repeated call harmless and tells the destructor whether an overlay is still
    // up.
    if (!busyShown_) return;
    busyShown_ = false;
    services_->hideBusy();
}

// ---------------------------------------------------------------------------
// Music and hints
// ---------------------------------------------------------------------------

void GamePlay::judgeMusicType(bool force) {
    if (zoneMonsterCount == 1) {
        // Boss zones ending in 5 play the sub-boss music, the others the boss music: zone 15 gives
        // 15 % 10 = 5, zone 20 gives 0.
        changedBackGroundMusic(currentZone % 10 == 5 ? subBossMusicId : bossMusicId, true, force);
    } else {
        changedBackGroundMusic(1, false, force);
    }
    if (soundOff) services_->pauseBackgroundMusic();
}

void GamePlay::changedBackGroundMusic(int id, bool boss, bool force) {
    // The same music is not started again, so moving between ordinary zones does not restart the
    // track; force overrides this.
    if (id == currentMusicId && !force) return;
    // The id is remembered even when the sound is off, so music for the same zone starts after
    // switching the sound on only when the call is forced.
    currentMusicId = id;
    if (soundOff) return;
    if (boss) {
        services_->playBossMusic(id);
    } else {
        services_->playBackgroundMusic(1);
    }
}

int GamePlay::unLockHeroNum() const {
    vg::Array* gilds = engine->getGildedInfos();
    if (!gilds) return 0;
    int count = 0;
    // Starts at 1: the first entry of the list is left out of the count. The others count when
    // they are unlocked and have a level above 0.
    for (std::size_t i = 1; i < gilds->count(); ++i) {
        vg::Dictionary* hero = dictAt(gilds, static_cast<long>(i));
        if (flagOf(hero, "unlockState") && intOf(hero, "level") > 0) ++count;
    }
    return count;
}

void GamePlay::playEffect(int effect) const {
    if (!soundOff) services_->playEffect(effect);
}

std::string GamePlay::bigText(clickerNum value, bool life) const {
    // The life variant differs only in scientific notation; the abbreviated form is the same for
    // life and for other values.
    if (useScientNotation) return life ? SpecialCalc::toExpStdStringForLife(value) : SpecialCalc::toExpStdString(value);
    return SpecialCalc::toAbbrevStdString(value);
}

vg::Dictionary* GamePlay::getCurBoxHeroData(int heroId) const {
    if (!heroInfos || heroInfos->count() == 0) return nullptr;
    // Walks from the last record to the first, so the later of two records with the same id wins.
    // Testing before the decrement lets the unsigned index reach 0 without wrapping round. An
    // unknown id falls back to the first record.
    for (std::size_t i = heroInfos->count(); i-- > 0;) {
        vg::Dictionary* hero = dictAt(heroInfos.get(), static_cast<long>(i));
        if (intOf(hero, "id") == heroId) return hero;
    }
    return dictAt(heroInfos.get(), 0);
}

IGamePlay::Point GamePlay::getPanelBtnPos(int tag) const {
    // Without a left panel the caller gets a default point instead of a failure.
    if (!leftPanel) return {};
    const vg::Vec2 at = leftPanel->getPanelBtnPos(tag);
    return {at.x, at.y};
}

