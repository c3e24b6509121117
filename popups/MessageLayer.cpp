/*
 * Shows two message lists in boxes one above the other, asks for older messages when a list is
 * pulled, and opens the composer. Replies and the player's own posts arrive through takeValues and
 * go into lists_; redraw turns a list into one label per message, and showRowsInView then shows
 * those in view as the box scrolls. lists_, boxes_, scrolls_ and rows_ share one index, which
 * index(type) gives: 0 for the upper box, 1 for the lower.
 */
#include "popups/MessageLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/PlayerText.h"
#include "model/Engine.h"
#include "model/base/JsonReadWrite.h"
#include "model/base/RecordAccess.h"
#include "platform/scene/Label.h"
#include "platform/scene/NineSliceSprite.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

using gamestyle::text;
using namespace recordAccess;

namespace {

constexpr const char* kBoxPicture = "rewardBg.png";
// Fractions of the board: the two boxes one above the other, the buttons below.
constexpr float kBoxWidth = 0.9f;
constexpr float kBigTop = 0.885f;
constexpr float kBigHeight = 0.42f;
constexpr float kSmallHeight = 0.26f;
// Downwards, the big box runs from 0.885 to 0.465, the gap to 0.44 and the small box to 0.18,
// which leaves the foot free for the buttons at 0.085.
constexpr float kBoxGap = 0.025f;
// The box picture's border, which the lines stay inside.
constexpr float kBoxBorder = 10.0f;

// A record's id as the server gave it; 0 when missing or no positive number.
long long midOf(const vg::Dictionary* record) {
    const double mid = numberOf(record, "mid");
    // Checked before the cast: converting a NaN or an infinity to an integer is undefined in C++.
    if (!std::isfinite(mid) || mid < 1) return 0;
    // The cap lies below 2^53, up to which a double holds every whole number exactly. A fraction
    // is dropped, so 12.7 becomes 12.
    return mid > 9e15 ? 9000000000000000LL : static_cast<long long>(mid);
}

// Appends the last `cap` records of the array, then keeps the list to `cap`.
void append(vg::Array* records, std::size_t cap, std::vector<MessageLayer::Message>& list) {
    if (!records) return;
    std::vector<MessageLayer::Message> taken;
    // Walks back from the last record, so it can stop after cap usable ones; entries that are no
    // dictionary are skipped and do not count.
    for (std::size_t i = records->count(); i > 0 && taken.size() < cap; --i) {
        const vg::Dictionary* record = asDict(records->objectAtIndex(i - 1));
        if (!record) continue;
        MessageLayer::Message message;
        message.mid = midOf(record);
        message.name = PlayerText::clean(textOf(record, "name"), MessageLayer::kMaxNameChars);
        message.memo = PlayerText::clean(textOf(record, "memo"), MessageLayer::kMaxMemoChars, 1);
        message.colour = intOf(record, "mcolor");
        taken.push_back(std::move(message));
    }
    // taken runs from last to first; the reverse iterators put the records back in the reply's
    // order.
    list.insert(list.end(), std::make_move_iterator(taken.rbegin()), std::make_move_iterator(taken.rend()));
    // Room is made at the front: with a cap of 40, 35 held and 10 added, the first 5 go.
    if (list.size() > cap) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - cap));
}

}  // namespace

MessageLayer* MessageLayer::open(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<MessageLayer> popup = vg::RefPtr<MessageLayer>::adopt(new MessageLayer());
    Style style;
    style.kind = PopupKind::MessageBoard;
    style.background = "store_background.png";
    style.closeTag = kCloseTag;
    style.closeAt = vg::Vec2(0.98f, 0.97f);
    popup->openFrame(scene, style);
    popup->build();
    return popup.get();
}

// Another holder may keep a scroll view alive longer than the board, and it must not call a
// delegate that is gone. The entries are still null if build never ran.
MessageLayer::~MessageLayer() {
    for (const auto& scroll : scrolls_)
        if (scroll) scroll->setDelegate(nullptr);
}

void MessageLayer::build() {
    const vg::Size& size = getBackgroundSize();
    const float width = kBoxWidth * size.width;
    const float heights[2] = {kBigHeight * size.height, kSmallHeight * size.height};
    float top = kBigTop * size.height;
    for (std::size_t box = 0; box < 2; ++box) {
        vg::NineSliceSprite* frame = vg::NineSliceSprite::createWithSpriteFrameName(kBoxPicture);
        frame->setContentSize(vg::Size(width, heights[box]));
        // Anchored at the middle of its upper edge, so top can serve as the running upper edge of
        // the next box.
        frame->setAnchorPoint(vg::Vec2(0.5f, 1.0f));
        frame->setPosition(0.5f * size.width, top);
        getBackground()->addChild(frame, 1);
        boxes_[box] = frame;
        // The view inside the box's border.
        vg::ScrollView* scroll =
            vg::ScrollView::create(vg::Size(width - 2 * kBoxBorder, heights[box] - 2 * kBoxBorder));
        scroll->setDirection(vg::ScrollView::Direction::Vertical);
        scroll->setPosition(0.5f * (size.width - width) + kBoxBorder, top - heights[box] + kBoxBorder);
        scroll->setDelegate(this);
        getBackground()->addChild(scroll, 2);
        scrolls_[box] = vg::RefPtr<vg::ScrollView>(scroll);
        top -= heights[box] + kBoxGap * size.height;
    }
    addCaptionButton(text("messageLayer_1"), kBigTag, vg::Vec2(0.3f, 0.085f), 20);
    addCaptionButton(text("messageLayer_2"), kSmallTag, vg::Vec2(0.7f, 0.085f), 20);
}

void MessageLayer::readReply(const std::string& reply, std::vector<Message>& big, std::vector<Message>& small) {
    if (reply.empty()) return;
    JsonReadWrite json;
    vg::Dictionary* parsed = json.readJsonDataFromString(reply);
    append(asArray(valueOf(parsed, "dzb")), kBigCap, big);
    append(asArray(valueOf(parsed, "xdxx")), kSmallCap, small);
}

std::string MessageLayer::lineOf(const Message& message) { return message.name + ":" + message.memo; }

void MessageLayer::getMessageData() {
    if (!isOpen()) return;
    readReply(scene_->engine->getMessageBoardText(), lists_[0], lists_[1]);
    redraw(kBigTag);
    redraw(kSmallTag);
}

void MessageLayer::updateMessageData(int type, Message message) {
    if (!isOpen()) return;
    std::vector<Message>& list = lists_[index(type)];
    list.insert(list.begin(), std::move(message));
    redraw(type);
}

void MessageLayer::redraw(int type) {
    const std::size_t box = index(type);
    vg::ScrollView* scroll = scrolls_[box].get();
    Rows& rows = rows_[box];
    vg::Node* content = scroll->getContainer();
    content->removeAllChildren();
    // The labels belonged to the content just emptied. Resetting the rows here keeps
    // showRowsInView, which the size and offset changes below may trigger, from touching them.
    rows = Rows{};
    const float width = scroll->getViewSize().width;
    float used = 0;
    for (const Message& message : lists_[box]) {
        // Plain text: the line is never a format.
        vg::Label* line = gamestyle::label(lineOf(message), kLineSize, gamestyle::white());
        line->setAnchorPoint(vg::Vec2(0, 0));
        line->setPosition(0.03f * width, used);
        vg::Color4B colour;
        // A colour code that colourOf turns down leaves the line white.
        if (PlayerText::colourOf(message.colour, colour)) line->setTextColor(colour);
        // Each row starts hidden because showRowsInView hides only rows it has shown itself; one
        // left visible here could stay so out of view.
        line->setVisible(false);
        content->addChild(line);
        rows.labels.push_back(line);
        rows.bottoms.push_back(used);
        used += line->getContentSize().height + kLineGap;
    }
    // A short list stands on the box's floor too: the content fills the view.
    scroll->setContentSize(vg::Size(width, std::max(used, scroll->getViewSize().height)));
    scroll->setContentOffset(vg::Vec2(0, 0));
    // Called directly, since an offset that was 0 already may bring no scroll callback.
    showRowsInView(box);
}

void MessageLayer::scrollViewDidScroll(vg::ScrollView* view) {
    for (std::size_t box = 0; box < 2; ++box)
        if (scrolls_[box].get() == view) showRowsInView(box);
}

// Finds the rows that reach into the view by binary search, which needs bottoms in rising order,
// as redraw builds them. With bottoms 0, 29, 58 and 87 and a band from 30 to 80, from becomes 1
// and to becomes 3, so rows 1 and 2 are shown.
void MessageLayer::showRowsInView(std::size_t box) {
    Rows& rows = rows_[box];
    vg::ScrollView* scroll = scrolls_[box].get();
    if (!scroll) return;
    // The content's band in view, in content points; rows lie bottom-up.
    const float low = -scroll->getContentOffset().y;
    const float high = low + scroll->getViewSize().height;
    const auto& bottoms = rows.bottoms;
    // The first row whose next row starts above the band's floor.
    std::size_t from =
        static_cast<std::size_t>(std::upper_bound(bottoms.begin(), bottoms.end(), low) - bottoms.begin());
    // The row before the one found may still reach up into the band. When the list is pulled past
    // its floor, low is negative and from stays 0.
    if (from > 0) --from;
    const std::size_t to =
        static_cast<std::size_t>(std::lower_bound(bottoms.begin(), bottoms.end(), high) - bottoms.begin());
    // Visits only the rows shown last time, so the work follows the height of the view and not the
    // length of the list.
    for (std::size_t i = rows.shownFrom; i < rows.shownTo && i < rows.labels.size(); ++i)
        if (i < from || i >= to) rows.labels[i]->setVisible(false);
    for (std::size_t i = from; i < to; ++i) rows.labels[i]->setVisible(true);
    rows.shownFrom = from;
    rows.shownTo = to;
}

bool MessageLayer::requestMsgFromServer(int type) {
    const std::size_t box = index(type);
    if (!isOpen() || scrolls_[box]->getContentOffset().y <= kPullOffset || !scene_->messagesMayLoad) return false;
    // Posted records carry no id: the oldest the server named is asked about.
    long long oldest = 0;
    for (const Message& message : lists_[box])
        if (message.mid > 0 && (oldest == 0 || message.mid < oldest)) oldest = message.mid;
    // An empty list, or one holding nothing but records without an id, has no starting point for a
    // pull.
    if (oldest == 0) return false;
    // One flag serves both boxes, so a pull in one holds back the other. It is cleared before the
    // request goes out, so an answer that sets it again is not overwritten.
    scene_->messagesMayLoad = false;
    scene_->CreateProgressLayer();
    // The request takes an int: a larger id is held at 2147483647 instead of being cut to some
    // other number.
    scene_->engine->requestMessage(static_cast<int>(std::min<long long>(oldest, 0x7fffffff)), type == kBigTag ? 1 : 2);
    return true;
}

// Any release inside a box may be a pull; requestMsgFromServer tells it from a plain tap by the
// scroll offset, which must still show the drag when this runs.
void MessageLayer::touchEnded(vg::Vec2 point) {
    for (int type : {kBigTag, kSmallTag}) {
        vg::NineSliceSprite* box = boxes_[index(type)];
        const vg::Vec2 local = box->convertToNodeSpace(point);
        const vg::Size& size = box->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) requestMsgFromServer(type);
    }
}

void MessageLayer::onButton(int tag) {
    if (tag != kBigTag && tag != kSmallTag) return;
    if (!scene_->engine->nickNameKnown && !scene_->nicknameSet) {
        scene_->openNickNameLayer();
        return;
    }
    scene_->popups().open(PopupRequest::composer(tag));
}

bool MessageLayer::takeValues(const PopupRequest& values) {
    if (!isOpen()) return false;
    if (values.number == 0) {
        getMessageData();
        return true;
    }
    // Built here from the player's own name and text, cleaned to the same limits as received
    // records. mid stays 0, which keeps the record out of the search for the oldest id.
    Message posted;
    posted.name = PlayerText::clean(scene_->engine->nickName, kMaxNameChars);
    posted.memo = PlayerText::clean(values.text, kMaxMemoChars, 1);
    posted.colour = values.mode;
    updateMessageData(values.number, std::move(posted));
    return true;
}
