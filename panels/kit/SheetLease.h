#pragma once

#include <string>

// A counted hold on a sprite sheet ("help.plist"): the first lease on a
// sheet loads its frames into the frame cache, the last one to go removes
// them and the sheet's texture ("help.png", the sheet's name with ".png"),
// so a sheet that several popups show stays until the last of them closes.
// A sheet that was already loaded when its first lease came (a sheet of
// the battle scene) belongs to its loader and stays. Main thread only.
class SheetLease {
public:
    SheetLease() = default;
    explicit SheetLease(std::string plist);
    ~SheetLease() { release(); }
    SheetLease(SheetLease&& other) noexcept;
    SheetLease& operator=(SheetLease&& other) noexcept;
    SheetLease(const SheetLease&) = delete;
    SheetLease& operator=(const SheetLease&) = delete;

    // Gives the lease back now (the destructor then does nothing).
    void release();
    bool holding() const { return !plist_.empty(); }
    const std::string& sheet() const { return plist_; }
    // Whether the sheet's frames are in the cache (false for a missing sheet).
    bool loaded() const;

    // The leases on a sheet now.
    static int count(const std::string& plist);
    // Forgets every count and drops the sheets the leases loaded; leases
    // taken before give back nothing (for test fixtures).
    static void resetAll();

private:
    std::string plist_;
    unsigned generation_ = 0;
};
