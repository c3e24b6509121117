// swipequest-info: starts the foundations as the game does at launch (search
// paths, texts, configuration, the SDK bridge with the stand-in SDK) and
// prints what they hold.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/base/LanguageType.h"
#include "platform/base/String.h"
#include "platform/system/sdk/SdkChannel.h"
#include "platform/system/sdk/StandInSdk.h"
#include "services/bridge/DataAnalyzeSupport.h"
#include "services/bridge/NativeCall.h"
#include "services/bridge/Singleton.h"

namespace {

// A variable that is set but empty counts as unset, so the path compiled in is used.
std::string resourceRoot() {
    if (const char* root = std::getenv("SWIPEQUEST_RESOURCES"); root && *root) return root;
    return SWIPEQUEST_RESOURCE_ROOT;
}

// Called before and after the SDK's answer, so that comparing the two blocks shows what the answer
// changed.
void printConfiguration(const char* heading) {
    ConfigData* c = ConfigData::getInstance();
    std::printf("%s\n", heading);
    std::printf("  version          %s (%s)\n", c->getVerName().c_str(), c->getChannelName().c_str());
    std::printf("  game server      %s\n", c->getServerUrl().c_str());
    std::printf("  base data file   %s\n", c->getBaseDataFileName().c_str());
    std::printf("  share link       %s\n", c->getSdkShareUrl().c_str());
    std::printf("  relic items %s, tasks %s, monster cards %s, diamond store %s, test mode %s\n",
                c->isEquipFunction() ? "on" : "off", c->isTaskFunction() ? "on" : "off",
                c->isOpenMonsterCard() ? "on" : "off", c->isOpenDiamondStore() ? "on" : "off",
                c->isTestMode() ? "on" : "off");
    // The salt and the key are reported only as present or absent, which keeps their values out of
    // the output.
    std::printf("  signing salt %s, purchase key %s\n", c->getSignSalt().empty() ? "missing" : "set",
                c->getEncryptKey().empty() ? "missing" : "set");
}

}  // namespace

int main() {
    vg::FileUtils& files = vg::FileUtils::getInstance();
    const std::string root = resourceRoot() + "/";
    // Each folder becomes its own search path, so files are asked for by bare name, without
    // "data/" or "images/" in front.
    for (const char* folder : {"data", "fonts", "sounds", "images"}) files.addSearchPath(root + folder + "/");

    CurrentLanguage* language = CurrentLanguage::getInstance();
    language->setLanguageType();
    // The country type is a plain int that takes LanguageType's numbers, hence the cast.
    language->setCountryType(static_cast<int>(vg::LanguageType::English));

    std::string error;
    std::shared_ptr<vg::StandInSdk> sdk = vg::StandInSdk::fromFile("standin-sdk.json", &error);
    if (!sdk) {
        std::fprintf(stderr, "swipequest-info: the stand-in SDK script cannot be used: %s\n", error.c_str());
        return 1;
    }
    // The channel needs its SDK before the init and getGameConfig calls below go out through the
    // bridge.
    vg::SdkChannel::install(sdk);

    printConfiguration("configuration (built-in defaults and settings file):");

    // The SDK answers on its own thread; the answers reach us on the main
    // thread through the frame loop, as in the game.
    Singleton<NativeCall>::instance()->init();
    Singleton<DataAnalyzeSupport>::instance()->getGameConfig();
    vg::Director& director = vg::Director::getInstance();
    // Ends at the first frame that finds the init completed, or after 300 frames, which is 5
    // seconds of game time at 1/60 s each, so an SDK that does not answer cannot hang the program.
    // Waiting on the SDK comes before the frame, so an answer posted during the wait can be
    // delivered by the frame right after it.
    for (int frame = 0; frame < 300 && !Singleton<NativeCall>::instance()->isInitCompleted(); ++frame) {
        sdk->waitUntilIdle(std::chrono::milliseconds(10));
        director.stepFrame(1.0 / 60.0);
    }
    // The loop watches only for the init, so the getGameConfig answer may still be on its way when
    // it ends. This longer wait and one more frame give it time to arrive before the configuration
    // is printed again.
    sdk->waitUntilIdle(std::chrono::milliseconds(500));
    director.stepFrame(1.0 / 60.0);

    // An init that did not complete is printed as "no" and is not a failure: the rest still prints
    // and the exit code stays 0. Only an unusable SDK script gives 1.
    std::printf("SDK started: %s\n", Singleton<NativeCall>::instance()->isInitCompleted() ? "yes" : "no");
    printConfiguration("configuration (after the SDK's answer):");

    // The text table and the country list may both be null; each then counts as 0.
    const vg::Dictionary* table = language->textTable.get();
    std::printf("text table: %zu texts, country type %d, %zu countries\n", table ? table->count() : 0,
                language->getCountryType(), language->countryList ? language->countryList->count() : 0);
    // A few sample keys show whether the lookup works. The names are padded to 24 columns, enough
    // for the longest, which has 21 characters, so the texts line up.
    for (const char* key : {"login", "register", "ServerConnect_3", "GameApplication_cpp_1"})
        std::printf("  %-24s %s\n", key, language->getStringForKey(key).c_str());

    vg::SdkChannel::install(nullptr);
    return 0;
}
