/*
 * Shares sprite sheets between users by counting leases per plist in one process-wide book. The
 * first lease loads the sheet if it is not loaded yet, and the last release unloads it together
 * with its texture, but only when a lease did the loading. A reset empties the book and moves to a
 * new generation, which turns older leases into no-ops.
 */
#include "panels/kit/SheetLease.h"

#include <unordered_map>
#include <utility>

#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

struct Entry {
    int leases = 0;
    // Loaded by its first lease (not by someone else before).
    bool ours = false;
};

// The counts of the process; resetAll starts a new generation.
struct Book {
    std::unordered_map<std::string, Entry> sheets;
    unsigned generation = 1;
};

Book& book() {
    static Book counts;
    return counts;
}

// "ui.plist" gives "ui.png"; a name without that ending just gets ".png" added.
std::string textureOf(const std::string& plist) {
    const std::string suffix = ".plist";
    if (plist.size() > suffix.size() && plist.compare(plist.size() - suffix.size(), suffix.size(), suffix) == 0)
        return plist.substr(0, plist.size() - suffix.size()) + ".png";
    return plist + ".png";
}

void unload(const std::string& plist) {
    vg::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(plist);
    vg::TextureCache::getInstance().removeTextureForKey(textureOf(plist));
}

}  // namespace

SheetLease::SheetLease(std::string plist) : plist_(std::move(plist)), generation_(book().generation) {
    if (plist_.empty()) return;
    Entry& entry = book().sheets[plist_];
    ++entry.leases;
    // Also loads again a sheet that failed before or that was removed behind the leases' back.
    vg::SpriteFrameCache& frames = vg::SpriteFrameCache::getInstance();
    // Ownership changes only when a load is tried here; a failed load leaves it false, yet the
    // lease still counts.
    if (!frames.isSpriteFramesWithFileLoaded(plist_)) entry.ours = frames.addSpriteFramesWithFile(plist_);
}

// The source is left with an empty name, so its own release does nothing and the count stays
// right.
SheetLease::SheetLease(SheetLease&& other) noexcept
    : plist_(std::exchange(other.plist_, std::string())), generation_(other.generation_) {}

SheetLease& SheetLease::operator=(SheetLease&& other) noexcept {
    if (this != &other) {
        // The old sheet is given back first, before its name is overwritten.
        release();
        plist_ = std::exchange(other.plist_, std::string());
        generation_ = other.generation_;
    }
    return *this;
}

void SheetLease::release() {
    if (plist_.empty()) return;
    // Emptying the name first makes a repeated release harmless.
    const std::string plist = std::exchange(plist_, std::string());
    Book& counts = book();
    // A lease from before a reset must not lower the count of a newer lease on the same sheet.
    if (generation_ != counts.generation) return;
    auto it = counts.sheets.find(plist);
    // With two leases, the first release stops here at 1 and the second goes on at 0.
    if (it == counts.sheets.end() || --it->second.leases > 0) return;
    if (it->second.ours) unload(plist);
    counts.sheets.erase(it);
}

bool SheetLease::loaded() const {
    return holding() && vg::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(plist_);
}

int SheetLease::count(const std::string& plist) {
    const auto& sheets = book().sheets;
    auto it = sheets.find(plist);
    return it == sheets.end() ? 0 : it->second.leases;
}

void SheetLease::resetAll() {
    Book& counts = book();
    for (const auto& [plist, entry] : counts.sheets) {
        if (entry.ours) unload(plist);
    }
    counts.sheets.clear();
    // Leases still held now carry an outdated number, so their later release leaves the new counts
    // alone.
    ++counts.generation;
}
