#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/AsyncWorker.h"
#include "platform/skeleton/ArmatureData.h"

namespace vg {

// The armature descriptions the game has registered, by armature name.
// Registering also loads the armature's sprite sheets into the frame cache;
// removing drops both again. Armatures already made keep their description
// alive, so removal while one plays is safe. Main thread only.
class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // Reads, checks and registers a description now, with the given sheet
    // (picture + ".plist") and the sheets it lists. False, logged, with
    // nothing registered when the description is missing or malformed.
    bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    bool addArmatureFileInfo(const std::string& configFilePath);

    // Reads and checks the description on the loader thread, registers it on
    // the main thread and then calls `done` with the share of this batch's
    // asynchronous loads completed so far (1 when none is left). `done` runs
    // exactly once per call, for a failed load too.
    using Progress = std::function<void(float progress)>;
    void addArmatureFileInfoAsync(const std::string& configFilePath, Progress done);

    // Drops the description read from that file and its sheets.
    void removeArmatureFileInfo(const std::string& configFilePath);

    // Null when not registered.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::size_t getArmatureCount() const { return armatures_.size(); }
    // Asynchronous loads asked for and not yet completed.
    std::size_t getPendingLoads() const { return started_ - completed_; }

    // Where the sheets go: the engine's SpriteFrameCache unless replaced
    // (tests record them); empty hooks restore the frame cache.
    struct SheetHooks {
        std::function<bool(const std::string& plist, const std::string& image)> add;
        std::function<void(const std::string& plist)> remove;
    };
    void setSheetHooks(SheetHooks hooks);

    // Forgets everything (tests).
    void removeAll();

private:
    ArmatureDataManager();
    struct Entry {
        std::shared_ptr<const ArmatureData> data;
        std::vector<std::string> sheets;  // plist names registered for it
    };
    void install(const std::string& configFilePath, std::shared_ptr<const ArmatureData> data,
                 const std::string& imagePath, const std::string& plistPath);
    static std::shared_ptr<const ArmatureData> readDescription(const std::string& fullPath,
                                                               const std::string& shownName);
    AsyncWorker& worker();

    std::map<std::string, Entry> armatures_;      // armature name -> entry
    std::map<std::string, std::string> byFile_;   // description file -> armature name
    SheetHooks hooks_;
    std::unique_ptr<AsyncWorker> worker_;
    std::size_t started_ = 0;
    std::size_t completed_ = 0;
};

}  // namespace vg
