#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "panels/kit/PopupFrame.h"
#include "platform/base/RefPtr.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/ScrollViewDelegate.h"

namespace vg {
class Label;
class NineSliceSprite;
}  // namespace vg

// The message board: the server's two public lists, the big board (type 1,
// reply key "dzb") in the upper box and the whispers (type 2, "xdxx") in
// the lower one, one line per message ("name:memo" in its sender's colour),
// the first record lowest. Dragging a list up past its lower end and
// letting go asks for older messages of that box, one pull at a time (the
// scene's messagesMayLoad: set by every reply and by a failed pull). The
// two buttons at the foot open the composer, or the nickname popup first.
// Replies add to what the lists hold, keeping the last 100 and 40 records;
// players' texts are plain text (PlayerText). Rows out of view are hidden,
// so a long list scrolls as fast as a short one.
class MessageLayer : public PopupFrame, public vg::ScrollViewDelegate {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kBigTag = 1;
    static constexpr int kSmallTag = 2;
    static constexpr std::size_t kBigCap = 100;
    static constexpr std::size_t kSmallCap = 40;
    // How far a list must be dragged up past its lower end to pull.
    static constexpr float kPullOffset = 5;
    static constexpr float kLineSize = 20;
    static constexpr float kLineGap = 5;
    static constexpr std::size_t kMaxNameChars = 12;
    // 30 characters and the composer's one line feed.
    static constexpr std::size_t kMaxMemoChars = 31;

    struct Message {
        long long mid = 0;  // 0: posted here, the server's id unknown
        std::string name;
        std::string memo;
        int colour = 0;
    };

    static MessageLayer* open(GamePlay* scene);
    ~MessageLayer() override;

    // Appends the records of a reply text to the two lists, each kept to
    // its cap (the oldest records go); texts cleaned. A text that is no
    // JSON object, or lacks an array, adds nothing to that list.
    static void readReply(const std::string& text, std::vector<Message>& big, std::vector<Message>& small);
    // The line a record shows.
    static std::string lineOf(const Message& message);

    // The model's last message reply, added to the lists; both boxes redrawn.
    void getMessageData();
    // A message just posted: first in the list of its type (1 big, other
    // small), uncapped; that box redrawn.
    void updateMessageData(int type, Message message);
    // The pull of older messages of a box (1 or 2); true when it went out.
    bool requestMsgFromServer(int type);

    const std::vector<Message>& messages(int type) const { return lists_[index(type)]; }
    vg::ScrollView* getScroll(int type) const { return scrolls_[index(type)].get(); }
    vg::NineSliceSprite* getBox(int type) const { return boxes_[index(type)]; }
    const std::vector<vg::Label*>& lines(int type) const { return rows_[index(type)].labels; }

    // MessageBoard requests: number 0, the model's new reply; 1 or 2, a
    // message posted (text, colour code in mode) by this player.
    bool takeValues(const PopupRequest& values) override;
    void scrollViewDidScroll(vg::ScrollView* view) override;

private:
    struct Rows {
        std::vector<vg::Label*> labels;  // in the scroll content
        std::vector<float> bottoms;
        std::size_t shownFrom = 0, shownTo = 0;
    };
    MessageLayer() = default;
    static std::size_t index(int type) { return type == kBigTag ? 0 : 1; }
    void build();
    void redraw(int type);
    void showRowsInView(std::size_t box);
    void onButton(int tag) override;
    void touchEnded(vg::Vec2 point) override;

    std::array<std::vector<Message>, 2> lists_;
    std::array<vg::NineSliceSprite*, 2> boxes_{};
    // Held, so that the board can tell them it is gone.
    std::array<vg::RefPtr<vg::ScrollView>, 2> scrolls_;
    std::array<Rows, 2> rows_;
};
