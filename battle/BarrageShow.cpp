/*
 * Keeps a capped list of player messages and flies one label for each across the battle. A reply's
 * JSON is parsed into entries_, playBarrageText starts a label per entry, and the label's action
 * sequence ends in dropLabel, which takes it out of labels_ and the scene. labels_ holds a
 * reference to each label in flight, so the visibility switch and the destructor can reach them
 * while their callbacks still point at this object.
 */
#include "battle/BarrageShow.h"

#include <algorithm>

#include "battle/PlayerText.h"

#include "model/base/JsonReadWrite.h"
#include "model/base/RecordAccess.h"
#include "platform/system/Random.h"
#include "platform/system/UserDefault.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/Sequence.h"
#include "platform/scene/Label.h"

using namespace recordAccess;

namespace {
constexpr const char* kFont = "W12_0.ttc";
constexpr float kFontSize = 40.0f;
constexpr int kZOrder = 10;
}  // namespace

BarrageShow::BarrageShow(vg::Node* scene, vg::Size visibleSize) : scene_(scene), visible_(visibleSize) {}

BarrageShow::~BarrageShow() { removeBarrageLabels(); }

void BarrageShow::updateBarrageData(const std::string& replyText) {
    if (replyText.empty()) return;
    entries_.clear();
    JsonReadWrite json;
    // entries_ is already cleared here, so a reply without a "barrage" array leaves nothing to
    // play, unlike an empty text.
    vg::Array* list = asArray(valueOf(json.readJsonDataFromString(replyText), "barrage"));
    if (!list) return;
    for (const auto& item : list->items()) {
        const vg::Dictionary* record = asDict(item.get());
        if (!record) continue;
        entries_.push_back({PlayerText::clean(textOf(record, "memo"), kMaxChars), intOf(record, "mcolor")});
        if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
    }
}

void BarrageShow::playBarrageText() {
    // labelAction may not touch entries_, but copy anyway: a reply could
    // arrive from inside a callback in the future.
    const std::vector<Entry> entries = entries_;
    for (std::size_t i = 0; i < entries.size(); ++i)
        labelAction(entries[i].memo, entries[i].colour, static_cast<int>(i));
}

void BarrageShow::labelAction(const std::string& text, int colour, int index) {
    if (!scene_) return;
    // The index wraps round the seven tracks: 9 % 7 = 2 gives 0.45, so y is 288 on a 640 high
    // screen. A negative index counts as 0.
    const float track = kTracks[static_cast<std::size_t>(std::max(index, 0)) % kTracks.size()];
    // 0 to 6 plus 4: a flight lasts 4 to 10 whole seconds.
    const float duration = static_cast<float>(vg::Random::below(7) + 4);
    vg::Label* label = vg::Label::createWithTTF(text, kFont, kFontSize);
    label->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
    label->setPosition(visible_.width, track * visible_.height);
    label->setVisible(shown_);
    scene_->addChild(label, kZOrder);
    labels_.emplace_back(label);
    updateWordsColor(label, colour);
    // The label starts with its left edge on the right border, so it must cover the screen plus
    // its own width: 960 + 200 ends it at x = -200, just out of sight.
    const float distance = label->getContentSize().width + visible_.width;
    label->runAction(vg::Sequence::create({
        vg::DelayTime::create(static_cast<float>(std::max(index, 0)) * 0.5f),
        vg::MoveBy::create(duration, vg::Vec2(-distance, 0.0f)),
        vg::CallFunc::create([this, label]() { dropLabel(label); }),
    }));
}

void BarrageShow::dropLabel(vg::Label* label) {
    // Flights end in any order: this label leaves the list, not the oldest.
    vg::RefPtr<vg::Label> keep(label);
    // keep is the value searched for, and it also holds the label alive while the list and then
    // the parent let go of it.
    labels_.erase(std::remove(labels_.begin(), labels_.end(), keep), labels_.end());
    label->removeFromParent();
}

void BarrageShow::removeBarrageLabels() {
    std::vector<vg::RefPtr<vg::Label>> labels;
    labels.swap(labels_);
    for (const auto& label : labels) label->removeFromParent();
}

void BarrageShow::updateBarrageVisbile(bool show) {
    shown_ = show;
    for (const auto& label : labels_) label->setVisible(show);
}

void BarrageShow::updateWordsColor(vg::Label* label, int colour) {
    vg::Color4B text;
    // A number that PlayerText has no colour for leaves the label's look as it was.
    if (!label || !PlayerText::colourOf(colour, text)) return;
    // Dark texts fly with a white edge, the red one with a black edge.
    label->setTextColor(text);
    label->enableOutline(colour == 11 ? vg::Color4B(0, 0, 0, 255) : vg::Color4B(255, 255, 255, 255), 2);
}

bool barrageCoolDown(int userId, const std::string& today, int& coolDownSeconds) {
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    const std::string sent = settings.getStringForKey("sendBarrageTime" + std::to_string(userId), "0000000");
    // The reset comes before the read, so the first call on a new date finds 0 and reports no
    // cool-down.
    if (sent != today) settings.setIntegerForKey("sendCoolTime", 0);
    const bool running = settings.getIntegerForKey("sendCoolTime", 0) > 0;
    coolDownSeconds = running ? 10 : 0;
    return running;
}
