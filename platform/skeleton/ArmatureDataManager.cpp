/*
 * Keeps a registry of parsed armature descriptions in two maps, one from armature name to data and
 * sheets, one from description file to armature name. The immediate and the asynchronous path both
 * go through readDescription() to get the data and install() to register it. Only
 * readDescription() runs on the worker; the maps, hooks and load counters are touched outside it.
 * Several files may name the same armature, so an entry goes away only when the last file naming
 * it is removed.
 */
#include "platform/skeleton/ArmatureDataManager.h"

#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

namespace vg {

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager manager;
    return manager;
}

ArmatureDataManager::ArmatureDataManager() { setSheetHooks({}); }

void ArmatureDataManager::setSheetHooks(SheetHooks hooks) {
    // A pair with only one hook set counts as empty, so adding and removing always go to the same
    // place.
    if (hooks.add && hooks.remove) {
        hooks_ = std::move(hooks);
        return;
    }
    // The sheet names its own picture; the frame cache loads it from there.
    hooks_.add = [](const std::string& plist, const std::string&) {
        return SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
    };
    hooks_.remove = [](const std::string& plist) { SpriteFrameCache::getInstance().removeSpriteFramesFromFile(plist); };
}

AsyncWorker& ArmatureDataManager::worker() {
    if (!worker_) worker_ = std::make_unique<AsyncWorker>();
    return *worker_;
}

// Static, so it reaches no member of the manager and can run on the worker. The log shows the name
// the caller asked for, because fullPath is empty when the lookup found nothing.
std::shared_ptr<const ArmatureData> ArmatureDataManager::readDescription(const std::string& fullPath,
                                                                         const std::string& shownName) {
    std::string text;
    if (fullPath.empty() || !FileUtils::getInstance().readFile(fullPath, text)) {
        Log::print("Armature: \"%s\" not found", shownName.c_str());
        return nullptr;
    }
    auto parsed = ArmatureData::parse(text);
    if (!parsed.data) {
        Log::print("Armature: \"%s\" is malformed: %s", shownName.c_str(), parsed.error.c_str());
        return nullptr;
    }
    return std::make_shared<const ArmatureData>(std::move(*parsed.data));
}

void ArmatureDataManager::install(const std::string& configFilePath, std::shared_ptr<const ArmatureData> data,
                                  const std::string& imagePath, const std::string& plistPath) {
    // A second registration of the same name replaces the first one's data;
    // the sheets stay registered once.
    auto previous = byFile_.find(configFilePath);
    // A file that used to describe "hero" and now describes "boss" first gives up "hero", which
    // survives only if another file still names it. This must precede the byFile_ update below,
    // which overwrites the old name.
    if (previous != byFile_.end() && previous->second != data->name) removeArmatureFileInfo(configFilePath);

    Entry& entry = armatures_[data->name];
    std::vector<std::pair<std::string, std::string>> sheets;
    if (!plistPath.empty()) sheets.emplace_back(plistPath, imagePath);
    for (const auto& plist : data->sheets) {
        // The caller's sheet is already queued with its picture, so a listing of the same plist is
        // dropped.
        if (plist != plistPath) sheets.emplace_back(plist, std::string());
    }
    for (const auto& [plist, image] : sheets) {
        bool known = false;
        for (const auto& s : entry.sheets) known = known || s == plist;
        if (known) continue;
        // A failed sheet is logged but does not stop the registration. It is not recorded in the
        // entry, so removal skips it and a later registration tries it again.
        if (hooks_.add && !hooks_.add(plist, image)) {
            Log::print("Armature: sheet \"%s\" of \"%s\" did not load", plist.c_str(), data->name.c_str());
            continue;
        }
        entry.sheets.push_back(plist);
    }
    // The move empties `data`, so it comes after the last use of its name and sheets; the next
    // line reads the name through the entry.
    entry.data = std::move(data);
    byFile_[configFilePath] = entry.data->name;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    auto data = readDescription(FileUtils::getInstance().fullPathForFilename(configFilePath), configFilePath);
    if (!data) return false;
    install(configFilePath, std::move(data), imagePath, plistPath);
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    return addArmatureFileInfo({}, {}, configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, Progress done) {
    ++started_;
    // Resolved here: the search paths belong to the main thread.
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(configFilePath);
    worker().run<std::shared_ptr<const ArmatureData>>(
        [fullPath, configFilePath] { return readDescription(fullPath, configFilePath); },
        [this, configFilePath, done = std::move(done)](std::shared_ptr<const ArmatureData> data) {
            if (data) install(configFilePath, std::move(data), {}, {});
            ++completed_;
            float progress = static_cast<float>(completed_) / static_cast<float>(started_);
            // Reset only after the share is computed, and before `done` runs, so a load started
            // inside `done` opens a new batch. Three loads asked for together report 1/3, 2/3 and
            // 1.
            if (completed_ == started_) started_ = completed_ = 0;
            if (done) done(progress);
        });
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    auto file = byFile_.find(configFilePath);
    if (file == byFile_.end()) return;
    // Copied because the erase destroys the string it comes from. configFilePath may itself be the
    // erased key, as when removeAll() calls, so it must not be read after the erase either.
    std::string name = file->second;
    byFile_.erase(file);
    for (const auto& other : byFile_) {
        if (other.second == name) return;  // another file still names it
    }
    auto it = armatures_.find(name);
    if (it == armatures_.end()) return;
    if (hooks_.remove) {
        for (const auto& plist : it->second.sheets) hooks_.remove(plist);
    }
    armatures_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.data;
}

void ArmatureDataManager::removeAll() {
    while (!byFile_.empty()) removeArmatureFileInfo(byFile_.begin()->first);
    armatures_.clear();
}

}  // namespace vg
