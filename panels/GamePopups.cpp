#include "panels/GamePopups.h"

#include "battle/GamePlay.h"
#include "panels/AncientResetLayer.h"
#include "panels/BuyGildedLayer.h"
#include "panels/ChangeGildedLayer.h"
#include "panels/DreamSkillTipLayer.h"
#include "panels/GildedLayer.h"
#include "panels/BuyMonsterCardLayer.h"
#include "panels/BuyRelicItemLayer.h"
#include "panels/GuideLayer.h"
#include "panels/HeroHelpLayer.h"
#include "panels/MonsterCardLayer.h"
#include "panels/PanelRecordPopup.h"
#include "panels/PopUpHelpLayer.h"
#include "panels/PopupLayer.h"
#include "panels/ResetLayer.h"
#include "panels/SelectAncientLayer.h"
#include "panels/TreasureBoxLayer.h"
#include "panels/kit/PopupFrame.h"
#include "panels/kit/StandInPopup.h"
#include "popups/BuyAncientLayer.h"
#include "popups/ExChangeLayer.h"
#include "popups/MessageLayer.h"
#include "popups/NicknameLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/OfflineGoldLayer.h"
#include "popups/OfflineRewardLayer.h"
#include "popups/PopUpSendMsgLayer.h"
#include "popups/PopUpDiamondReminder.h"
#include "popups/RankingLayer.h"
#include "popups/ReviewLayer.h"
#include "popups/RewardLayer.h"
#include "popups/SettingsLayer.h"
#include "popups/ShareLayer.h"
#include "popups/ShareSendLayer.h"
#include "popups/WechatLayer.h"
#include "popups/StoreDiamond.h"
#include "popups/StoreLayer.h"

namespace {
using Variant = PopupFrame::Variant;
}  // namespace

int GamePopups::variantOf(PopupKind kind) {
    switch (kind) {
    case PopupKind::Info:
    case PopupKind::GildGrant: return static_cast<int>(Variant::SecondLevel);
    case PopupKind::SoulPurchase: return static_cast<int>(Variant::Transparent);
    case PopupKind::Alert:
    case PopupKind::AncientRespec:
    case PopupKind::TreasureBox:
    case PopupKind::OfflineGold:
    case PopupKind::OfflineDiamonds: return static_cast<int>(Variant::Gate);
    case PopupKind::Store:
    case PopupKind::LevelUp:
    case PopupKind::Gilded: return static_cast<int>(Variant::OwnFlag);
    case PopupKind::CardBook:
    case PopupKind::CardPack:
    case PopupKind::AncientPack:
    case PopupKind::Guide: return static_cast<int>(Variant::RemovedByDestruction);
    case PopupKind::NewHero:
    case PopupKind::Wechat:
    case PopupKind::Share:
    case PopupKind::Review:
    case PopupKind::Notice:
    case PopupKind::ExChange:
    case PopupKind::Reward:
    case PopupKind::DreamSkillTip:
    case PopupKind::RelicItems: return static_cast<int>(Variant::SelfAdding);
    default: return static_cast<int>(Variant::Standard);
    }
}

int GamePopups::tagOf(PopupKind kind) {
    switch (kind) {
    case PopupKind::Share: return 6785247;
    case PopupKind::NewHero: return 125242;
    default: return -1;
    }
}

void GamePopups::open(PopupRequest request) {
    if (!scene_) return;
    // One of a kind: the new one takes the old one's place (rewards stack).
    if (request.kind != PopupKind::Reward) close(request.kind);
    const PopupKind kind = request.kind;
    // Screens that keep the request take its closing hook with it.
    switch (kind) {
    // These cases return at once, so the hook is not attached a second time by whenClosed below.
    case PopupKind::Guide: GuideLayer::open(scene_, std::move(request)); return;
    case PopupKind::OfflineGold: OfflineGoldLayer::open(scene_, request); return;
    case PopupKind::Notice: NoticeLayer::open(scene_, request); return;
    default: break;
    }
    PopupFrame* made = nullptr;
    switch (kind) {
    case PopupKind::Info: made = PopupLayer::open(scene_); break;
    case PopupKind::Ascension: made = ResetLayer::open(scene_); break;
    case PopupKind::AncientRespec: made = AncientResetLayer::open(scene_); break;
    case PopupKind::AncientSummon: made = SelectAncientLayer::open(scene_); break;
    case PopupKind::TreasureBox: made = TreasureBoxLayer::open(scene_); break;
    case PopupKind::GildGrant: made = BuyGildedLayer::open(scene_, request.number); break;
    case PopupKind::CardBook: made = MonsterCardLayer::open(scene_); break;
    case PopupKind::Gilded: made = GildedLayer::open(scene_); break;
    case PopupKind::GildMove: {
        // The move acts on the hero the open gilded heroes selected.
        auto* gilded = dynamic_cast<GildedLayer*>(find(PopupKind::Gilded));
        if (!gilded) return;
        made = ChangeGildedLayer::open(scene_, gilded);
        break;
    }
    case PopupKind::DiamondShop: made = StoreDiamond::open(scene_); break;
    case PopupKind::AncientPack: made = BuyAncientLayer::open(scene_); break;
    case PopupKind::CardPack: made = BuyMonsterCardLayer::open(scene_, request.number); break;
    case PopupKind::RelicItems: {
        BuyRelicItemLayer* obtained = BuyRelicItemLayer::create(scene_);
        // create just puts up the popup; takeValues then tells it where the item comes from, so it
        // has to run after it.
        if (obtained) obtained->takeValues(request);
        made = obtained;
        break;
    }
    case PopupKind::Settings: made = SettingsLayer::open(scene_); break;
    case PopupKind::Store: made = StoreLayer::open(scene_); break;
    case PopupKind::ExChange: made = ExChangeLayer::create(scene_); break;
    case PopupKind::Nickname: made = NicknameLayer::open(scene_); break;
    case PopupKind::Ranking: made = RankingLayer::open(scene_); break;
    case PopupKind::Wechat: made = WechatLayer::create(scene_); break;
    case PopupKind::Share: made = ShareLayer::create(scene_); break;
    case PopupKind::ShareMessage: made = ShareSendLayer::open(scene_, request.number); break;
    case PopupKind::MessageBoard: made = MessageLayer::open(scene_); break;
    case PopupKind::Composer: made = PopUpSendMsgLayer::open(scene_, request.number); break;
    case PopupKind::Review: made = ReviewLayer::create(scene_); break;
    case PopupKind::OfflineDiamonds: made = OfflineRewardLayer::open(scene_, request.number); break;
    case PopupKind::DiamondReminder: made = PopUpDiamondReminder::open(scene_, request.number, request.mode); break;
    // Built in two steps like the relic items. As earlier rewards are not closed, several of these
    // can be open at once, each with its own closing hook.
    case PopupKind::Reward: {
        RewardLayer* reward = RewardLayer::create(scene_);
        if (reward) reward->takeValues(request);
        made = reward;
        break;
    }
    case PopupKind::Help: made = PopUpHelpLayer::open(scene_, HelpPage::ancients()); break;
    // The kind is passed along because this class also serves the page about ancients; find could
    // not tell the two apart otherwise.
    case PopupKind::CardHelp: made = PopUpHelpLayer::open(scene_, HelpPage::cards(), PopupKind::CardHelp); break;
    case PopupKind::HeroHelp: made = HeroHelpLayer::open(scene_); break;
    case PopupKind::Records: made = PanelRecordPopup::open(scene_); break;
    case PopupKind::DreamSkillTip: made = DreamSkillTipLayer::create(scene_); break;
    default: break;
    }
    if (made) {
        // The hook is attached after the popup is up, and moved because the request is not used
        // again on this path.
        made->whenClosed(std::move(request.closed));
        return;
    }
    StandInPopup::open(PopupHost::of(scene_), std::move(request), static_cast<Variant>(variantOf(kind)), tagOf(kind));
}

// Searches from the back of the list, the end closeTop treats as the top, so with stacked rewards
// the uppermost one is returned.
PopupFrame* GamePopups::find(PopupKind kind) const {
    if (!scene_) return nullptr;
    const std::vector<PopupFrame*> open = PopupFrame::openOn(scene_);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->kind() == kind) return *it;
    return nullptr;
}

bool GamePopups::isOpen(PopupKind kind) const { return find(kind) != nullptr; }

std::vector<PopupKind> GamePopups::openPopups() const {
    std::vector<PopupKind> kinds;
    if (!scene_) return kinds;
    for (PopupFrame* popup : PopupFrame::openOn(scene_)) kinds.push_back(popup->kind());
    return kinds;
}

// Closes at most one popup: of three stacked rewards the upper one goes and two stay. With none of
// the kind open it does nothing.
void GamePopups::close(PopupKind kind) {
    if (PopupFrame* popup = find(kind)) popup->close();
}

// Returns whether there was a popup to close, so a caller can tell an empty scene from a handled
// one.
bool GamePopups::closeTop() {
    if (!scene_) return false;
    // Works on its own copy of the list, so closing a popup cannot disturb it.
    const std::vector<PopupFrame*> open = PopupFrame::openOn(scene_);
    if (open.empty()) return false;
    open.back()->close();
    return true;
}

// False has two meanings: no popup of that kind is open, or the open one did not take the values.
bool GamePopups::update(const PopupRequest& values) {
    PopupFrame* popup = find(values.kind);
    return popup && popup->takeValues(values);
}

// Null likewise covers both a kind that is not open and a popup that has no values to give.
const PopupRequest* GamePopups::request(PopupKind kind) const {
    PopupFrame* popup = find(kind);
    return popup ? popup->values() : nullptr;
}
