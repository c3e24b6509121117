/*
 * Launches the game and measures the time spent in the background with server times. timeState_
 * drives the measuring: 0 until a battle first goes to the background, 1 when the next reply is to
 * become the base time, 2 when the next reply is to be compared with that base. Leaving and
 * returning each request a time, and the replies enter through UpdateServerTime, which posts the
 * seconds away or opens a tip. The retry button of the offline tip sets state 2 again and asks
 * once more.
 */
#include "services/screens/GameApplication.h"

#include <cmath>
#include <cstdlib>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/scene/Director.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Integer.h"
#include "platform/base/Log.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/RapidJson.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "platform/device/Device.h"
#include "platform/scene/Scene.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/NativeCall.h"
#include "services/net/ServerConnect.h"
#include "services/screens/CrashReport.h"
#include "services/screens/PromptLayer.h"
#include "battle/GameStyle.h"
#include "services/screens/StartMenu.h"

namespace {

// The "fileName" of every row of one table of the base data file.
std::vector<std::string> fileNamesOf(const rapidjson::Document& data, const char* table) {
    std::vector<std::string> names;
    const auto tables = data.FindMember("chdata");
    if (tables == data.MemberEnd() || !tables->value.IsArray()) return names;
    // The table is looked for in every object of the array, so its rows may be spread over several
    // entries. Entries and rows of another shape are skipped, and repeated names are kept in file
    // order.
    for (const auto& entry : tables->value.GetArray()) {
        if (!entry.IsObject()) continue;
        const auto rows = entry.FindMember(table);
        if (rows == entry.MemberEnd() || !rows->value.IsArray()) continue;
        for (const auto& row : rows->value.GetArray()) {
            if (!row.IsObject()) continue;
            const auto name = row.FindMember("fileName");
            if (name != row.MemberEnd() && name->value.IsString()) names.emplace_back(name->value.GetString());
        }
    }
    return names;
}

}  // namespace

GameApplication::GameApplication(std::string resourceRoot) : resourceRoot_(std::move(resourceRoot)) {
    // An empty root stays empty, because a lone slash would turn the relative folders into paths
    // from the file system's root.
    if (!resourceRoot_.empty() && resourceRoot_.back() != '/') resourceRoot_ += '/';
}

GameApplication::~GameApplication() = default;

std::vector<std::string> GameApplication::searchPathsFor(const std::string& resourceRoot) {
    std::string root = resourceRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    std::vector<std::string> folders = {"data", "fonts", "sounds", "sounds/die", "sounds/backGroundMusic",
                                        "sounds/BossMusic", "images/backgrounds", "images/achievements",
                                        "images/ancients", "images/monsterCard"};
    // The hero and monster folders follow the game data's file names.
    rapidjson::Document data;
    std::string text;
    const bool read = vg::FileUtils::getInstance().readFile(root + "data/data.json", text);
    // FindMember needs an object, so an unreadable or malformed file is replaced by an empty one.
    // The list then lacks only the folders named after heroes and monsters.
    if (!read || data.Parse(text.c_str(), text.size()).HasParseError() || !data.IsObject()) data.SetObject();
    for (const std::string& hero : fileNamesOf(data, "heroes")) folders.push_back("images/heros/upgrades/" + hero);
    folders.push_back("images/heros");
    folders.push_back("images/monsters/animations");
    std::vector<std::string> seen;
    for (const std::string& monster : fileNamesOf(data, "monsters")) {
        // Rows may share a file name. The first one fixes the folder's place in the search order
        // and later ones add nothing.
        if (std::find(seen.begin(), seen.end(), monster) != seen.end()) continue;
        seen.push_back(monster);
        folders.push_back("images/monsters/animations/" + monster + "_wait");
    }
    for (int i = 1; i <= 8; ++i) folders.push_back("images/monsters/die/" + std::to_string(i));
    for (const char* folder : {"images/ui", "images/ui/plist", "images/ui/plist/help", "images/ui/share",
                               "images/ui/country", "images/ui/review", "images/ui/gameStartAction",
                               "images/ui/pickup", "images/zones", "images/effects/animations",
                               "images/effects/animations/herosoul effect",
                               "images/effects/animations/levelUpEffect", "images/effects/animations/skilleffect"}) {
        folders.emplace_back(folder);
    }
    for (const char* effect : {"DarkRitual/light", "DarkRitual/line", "GoldenClicks", "MetalDetector", "Powersurge",
                               "Reload", "SuperClicks", "Laser/BlackGround/FadeOut", "Laser/BlackGround/Middle",
                               "Progress"}) {
        folders.push_back(std::string("images/effects/animations/skilleffect/") + effect);
    }
    std::vector<std::string> paths;
    paths.reserve(folders.size());
    for (const std::string& folder : folders) paths.push_back(root + folder + "/");
    return paths;
}

std::string GameApplication::crashMarkerPath() const {
    return vg::FileUtils::getInstance().getWritablePath() + "native-crash.marker";
}

bool GameApplication::applicationDidFinishLaunching() {
    vg::Director& director = vg::Director::getInstance();
    director.setAnimationInterval(1.0 / 60.0);
    vg::FileUtils::getInstance().setSearchPaths(searchPathsFor(resourceRoot_));

    CurrentLanguage* language = CurrentLanguage::getInstance();
    language->setLanguageType();
    language->setCountryType(static_cast<int>(vg::Device::getInstance().getCurrentLanguage()));

    serverConnect_ = std::make_unique<ServerConnect>(static_cast<IServerConnectApplication*>(this));
    NativeCall::instance()->init();
    ConfigData::getInstance();
    DataAnalyzeSupport* analyze = DataAnalyzeSupport::instance();
    analyze->getGameConfig();
    if (analyze->isNativeCrashed()) {
        // The path must be known before the report looks for a marker and before the hook is
        // installed. Reporting first also removes the old marker before this run's hook can write
        // a new one.
        CrashReport::setMarkerPath(crashMarkerPath());
        // A crash of the run before is told now, outside any signal handler.
        CrashReport::reportEarlierCrash([analyze] { analyze->onNativeCrashed(); });
        InitCrashReport();
    }
    director.runWithScene(StartMenu::createScene());
    return true;
}

void GameApplication::InitCrashReport() {
    // A path set earlier is kept, as at launch; the default is filled in for a caller that has set
    // none.
    if (CrashReport::getMarkerPath().empty()) CrashReport::setMarkerPath(crashMarkerPath());
    CrashReport::install();
}

void GameApplication::requestServerTime() {
    // The link is made during launch, so a request before that is dropped.
    if (serverConnect_) serverConnect_->requestServerTime();
}

void GameApplication::applicationDidEnterBackground() {
    if (!ConfigData::getInstance()->notInBattle) {
        vg::NotificationCenter::getInstance().postNotification("lastSave");
        // A new absence starts here: state 1 makes the coming reply the base, and clearing the
        // counter and the flag allows retries and a tip again. All of it is set before the
        // request, because the reply is judged by this state.
        timeState_ = 1;
        failureCount_ = 0;
        tipShown_ = false;
        requestServerTime();
    }
    vg::Director::getInstance().stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    ConfigData* config = ConfigData::getInstance();
    if (!config->notInBattle) {
        // If the base arrived while leaving, this reply is compared with it. If the base was
        // refused, the state is still 1 and this reply is taken as a base instead, so no time away
        // is posted for it.
        requestServerTime();
        const std::string& id = config->userId;
        if (!id.empty()) {
            const std::string stored = vg::UserDefault::getInstance().getStringForKey("ComboLocalTime" + id);
            if (!stored.empty()) {
                const double now = std::floor(vg::WallClock::nowSeconds());
                // This span comes from the device's clock, not the server's. With "1000" stored, a
                // clock at 1090.7 gives 90 seconds; one set back to 940 gives 60, as the sign is
                // dropped.
                const int seconds = static_cast<int>(std::fabs(now - std::atof(stored.c_str())));
                vg::Log::print("resume_seconds:%d", seconds);
                vg::NotificationCenter::getInstance().postNotification("setComboClickCount",
                                                                       vg::Integer::create(seconds));
            }
        }
    }
    vg::Director::getInstance().startAnimation();
}

void GameApplication::UpdateServerTime(long t) {
    // A time below the floor, such as 0, leaves the state at 1, so the next reply is tried as the
    // base again.
    if (timeState_ == 1) {
        serverBaseTime_ = t;
        if (t >= kTimeFloor) {
            timeState_ = 2;
        } else {
            showTip(gamestyle::text("GameApplication_cpp_2"));
        }
        return;
    }
    // In state 0 no absence has been started, so a reply has nothing to be measured against.
    if (timeState_ != 2) return;
    // Each comparison uses up state 2. After a failed one, only offlineCallBack sets it again for
    // the same base, while a further reply without it would become a new base.
    timeState_ = 1;
    ++failureCount_;
    // A time at or before the base cannot end a time away: it counts as no reply.
    const bool answered = t != 0 && t > serverBaseTime_;
    if (answered) {
        // With a base of 1500000000 and a reply of 1500003600, both notifications carry 3600
        // seconds. The cap at 0x7fffffff keeps a longer span within an int.
        const long away = serverBaseTime_ >= kTimeFloor ? t - serverBaseTime_ : 0;
        const int seconds = static_cast<int>(away > 0 ? std::min<long>(away, 0x7fffffffL) : 0);
        vg::NotificationCenter& centre = vg::NotificationCenter::getInstance();
        centre.postNotification("ResumeCountDown", vg::Integer::create(seconds));
        centre.postNotification("loginState", vg::Integer::create(seconds));
        return;
    }
    // The first three failures offer a retry. The fourth makes the count 4 and shows the plain
    // tip, which has no retry, so the chain of requests ends there.
    if (failureCount_ > 3) {
        showTip(gamestyle::text("GameApplication_cpp_2"));
    } else {
        showOfflineTip(gamestyle::text("GameApplication_cpp_1"));
    }
}

void GameApplication::showTip(const std::string& text) {
    // The plain tip is shown at most once until applicationDidEnterBackground clears the flag
    // during a battle.
    if (tipShown_) return;
    tipShown_ = true;
    vg::Scene* scene = vg::Director::getInstance().getRunningScene();
    if (!scene) return;
    PromptLayer* prompt = PromptLayer::create();
    prompt->SetPromptContent(text);
    // The box is scaled with the screen: 0.8 when the visible width equals the design width, 0.4
    // when it is half of that.
    prompt->SetBgScale(gamestyle::visibleSize().width / gamestyle::kDesignWidth * 0.8f);
    prompt->SetConfirmBtnText(gamestyle::text("GameApplication_cpp_3"));
    prompt->SetConfirmBtnCallBack(nullptr, true);
    prompt->isNeedCloseBtn(false);
    scene->addChild(prompt, kTipZOrder);
}

void GameApplication::showOfflineTip(const std::string& text) {
    vg::Scene* scene = vg::Director::getInstance().getRunningScene();
    if (!scene) return;
    vg::RefPtr<PromptLayer> prompt(PromptLayer::create());
    prompt->SetPromptContent(text);
    prompt->SetBgScale(gamestyle::visibleSize().width / gamestyle::kDesignWidth * 0.8f);
    prompt->SetConfirmBtnText(gamestyle::text("GameApplication_cpp_4"));
    prompt->SetConfirmBtnCallBack([this] { offlineCallBack(); }, false);
    prompt->SetCloseBtnText(gamestyle::text("GameApplication_cpp_5"));
    PromptLayer* raw = prompt.get();
    // Forgotten when it closes, whichever button closes it.
    prompt->setOnClosed([this, raw] {
        // The hook holds a bare pointer, since a counted one stored inside the prompt would keep
        // the prompt alive through itself. The comparison leaves offlineTip_ alone when it already
        // refers to another prompt.
        if (offlineTip_.get() == raw) offlineTip_.reset();
    });
    scene->addChild(prompt.get(), kTipZOrder);
    offlineTip_ = prompt;
}

void GameApplication::offlineCallBack() {
    // The base from the moment of leaving is kept, so a successful retry still counts the whole
    // absence, including the time spent on failed attempts.
    timeState_ = 2;
    if (offlineTip_) {
        // This runs from the prompt's own button, so a local reference keeps the prompt alive
        // while it is taken off the scene. Its closing hook is cleared first because offlineTip_
        // has already been reset here.
        vg::RefPtr<PromptLayer> tip = offlineTip_;
        offlineTip_.reset();
        tip->setOnClosed(nullptr);
        tip->removeFromParentAndCleanup(true);
    }
    // The request comes last, so a tip opened by its reply cannot be mistaken for the one being
    // removed.
    requestServerTime();
}

void GameApplication::stopGame() {
    vg::Director& director = vg::Director::getInstance();
    director.clearScenes();
    director.setApplication(nullptr);
    // Work still queued is run now, after the scenes are gone and the application is detached, so
    // that none of it is left for a later game in the same process.
    vg::MainThreadQueue::getInstance().runPending();
    CrashReport::uninstall();
}
