#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"

namespace vg {
class Label;
class Node;
}  // namespace vg

// The texts players sent for a barrage zone (every zone divisible by 5),
// flying right to left across the battle in seven tracks. The scene owns
// one and hands it the node the labels go on.
class BarrageShow {
public:
    struct Entry {
        std::string memo;
        int colour = 0;
    };
    static constexpr std::size_t kMaxEntries = 50;
    // A barrage's characters (the composer's limit); longer texts are cut.
    static constexpr std::size_t kMaxChars = 15;
    static constexpr std::array<float, 7> kTracks{0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f};

    BarrageShow(vg::Node* scene, vg::Size visibleSize);
    ~BarrageShow();
    BarrageShow(const BarrageShow&) = delete;
    BarrageShow& operator=(const BarrageShow&) = delete;

    static bool isBarrageZone(int zone) { return zone > 0 && zone % 5 == 0; }

    // Refills the entries from a reply text with the array "barrage"; the
    // last 50 are kept, each as plain text (PlayerText). An empty text leaves
    // them as they were.
    void updateBarrageData(const std::string& replyText);
    // One moving label per entry.
    void playBarrageText();
    // One moving label in the track of index % 7, starting index x 0.5 s later.
    void labelAction(const std::string& text, int colour, int index);
    // Every live label leaves the scene and the list.
    void removeBarrageLabels();
    // Every live label takes the visibility (the "HideBarrageImage" option:
    // true shows them); labels started later follow it too.
    void updateBarrageVisbile(bool show);
    void appendEntry(Entry entry) { entries_.push_back(std::move(entry)); }

    static void updateWordsColor(vg::Label* label, int colour);

    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<vg::RefPtr<vg::Label>>& labels() const { return labels_; }
    bool labelsShown() const { return shown_; }

private:
    void dropLabel(vg::Label* label);

    vg::Node* scene_;
    vg::Size visible_;
    bool shown_ = true;
    std::vector<Entry> entries_;
    std::vector<vg::RefPtr<vg::Label>> labels_;
};

// The daily barrage cool-down over the stored settings: the count of
// barrages sent today goes back to 0 on a new date; any sent today starts a
// 10 s cool-down. Returns whether it runs and sets the seconds.
bool barrageCoolDown(int userId, const std::string& today, int& coolDownSeconds);
