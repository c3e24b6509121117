/*
 * Rolls for monster cards, animates them and adds their copies to the card book. A won roll waits
 * in dropCardId_ until the kill; the card then lies in droppedCard_, and turnCard and
 * CardRotationCallBack show its face and send it to the book. droppedCardId_ and the entries of
 * moving_ record which card is still owed. Whoever takes an id out of them must pass it on to
 * turnCard or pay it through settle or addCopies, or the player loses the card. An id of 0 means
 * that nothing is owed.
 */
#include "battle/CardDrops.h"

#include "battle/GameStyle.h"

#include <algorithm>
#include <cmath>

#include "model/base/RecordAccess.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/JumpTo.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RemoveSelf.h"
#include "platform/actions/RotateTo.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureAnimation.h"
#include "platform/skeleton/ArmatureDataManager.h"
#include "platform/system/Random.h"

using namespace recordAccess;

namespace {

constexpr int kZOrder = 8;

// Returns the first match in table order. A missing table and entries that are not dictionaries
// count as no match.
const vg::Dictionary* cardWhere(const vg::Array* cards, const std::function<bool(const vg::Dictionary*)>& match) {
    if (!cards) return nullptr;
    for (const auto& item : cards->items()) {
        const vg::Dictionary* card = asDict(item.get());
        if (card && match(card)) return card;
    }
    return nullptr;
}

const vg::Dictionary* cardNamed(const vg::Array* cards, const std::string& filename) {
    return cardWhere(cards, [&](const vg::Dictionary* card) { return textOf(card, "filename") == filename; });
}

const vg::Dictionary* cardWithId(const vg::Array* cards, int id) {
    return cardWhere(cards, [&](const vg::Dictionary* card) { return intOf(card, "id") == id; });
}

vg::Armature* cardArmature() {
    vg::ArmatureDataManager::getInstance().addArmatureFileInfo("Card.ExportJson");
    return vg::Armature::create("Card");
}

}  // namespace

CardDrops::CardDrops(Wiring wiring) : wiring_(std::move(wiring)) {}

CardDrops::~CardDrops() {
    // The flights call back into this object: they end with it, and what
    // they owe the book is added now.
    settle(removeDroppedCard());
    std::vector<Flight> flights;
    // The list is moved out first, so nothing that addCopies sets off can change the vector under
    // the loop.
    flights.swap(moving_);
    for (Flight& flight : flights) {
        flight.node->stopAllActions();
        flight.node->removeFromParent();
        settle(flight.cardId);
    }
}

// Inverts the sum 1 + 2 + ... + s: star s needs s(s + 1) / 2 copies, so the steps lie at 1, 3, 6,
// 10 and 15. For 14 copies sqrt(28.25) - 0.5 is 4.8, cut to 4 stars; for 15 it is exactly 5.
int CardDrops::stars(int copies) {
    if (copies <= 0) return 0;
    return static_cast<int>(std::sqrt(2.0 * copies + 0.25) - 0.5);
}

int CardDrops::lifePercentForStars(int stars) {
    static constexpr int kPercent[] = {95, 85, 70, 50, 25};
    return stars >= 1 && stars <= 5 ? kPercent[stars - 1] : -1;
}

int CardDrops::getDropCardId(const vg::Array* cards, const std::string& filename) {
    const vg::Dictionary* card = cardNamed(cards, filename);
    return card ? intOf(card, "id") : 0;
}

// A monster without a card counts as full, which keeps recordDropFilename from setting a drop for
// it.
bool CardDrops::checkCurrentCardisFull(const vg::Array* cards, const std::string& filename) {
    const vg::Dictionary* card = cardNamed(cards, filename);
    return !card || intOf(card, "cardNumber") > kFullCopies - 1;
}

std::string CardDrops::getCardFilename(const vg::Array* cards, int cardId) {
    const vg::Dictionary* card = cardWithId(cards, cardId);
    return card ? textOf(card, "filename") : std::string();
}

int CardDrops::getCardCount(const vg::Array* cards) {
    int owned = 0;
    if (cards)
        for (const auto& item : cards->items()) owned += std::max(0, intOf(asDict(item.get()), "cardNumber"));
    return owned;
}

bool CardDrops::checkAllCardIsFull(const vg::Array* cards) {
    long sum = 0;
    if (cards)
        for (const auto& item : cards->items()) sum += intOf(asDict(item.get()), "cardNumber");
    // The limit itself is not full yet: 1364 copies still leave room, 1365 do not.
    return sum > kFullBook;
}

std::vector<int> CardDrops::lifeBonusStars(const vg::Array* cards, const std::string& filename, bool bossZone) {
    std::vector<int> found;
    if (!cards) return found;
    for (const auto& item : cards->items()) {
        const vg::Dictionary* card = asDict(item.get());
        if (!card || textOf(card, "filename") != filename) continue;
        // The card's boss flag has to agree with the zone kind, so one monster name can have a
        // boss card and an ordinary card without mixing their bonuses.
        if ((intOf(card, "boss") == 1) != bossZone) continue;
        const int s = stars(intOf(card, "cardNumber"));
        if (s > 0) found.push_back(s);
    }
    return found;
}

void CardDrops::recordDropFilename(const std::string& filename, int currentZone, int unlockedZoneCount) {
    if (currentZone < unlockedZoneCount) return;
    // The chance in 10000 is 1 plus 1 for each full hundred of unlocked zones: 99 zones give 1,
    // 250 give 3.
    const std::uint32_t chance = static_cast<std::uint32_t>(std::max(unlockedZoneCount, 0) / 100 + 1);
    const std::uint32_t roll = vg::Random::below(10000);
    // A lost roll returns without touching the members, so a drop that is still pending from an
    // earlier win survives it.
    if (roll >= chance || checkCurrentCardisFull(cards(), filename)) return;
    dropCardId_ = getDropCardId(cards(), filename);
    if (dropCardId_ != 0) cardDropPending_ = true;
}

void CardDrops::dropCurrentCard() {
    if (!cardDropPending_) return;
    // Cleared before the check below, so a drop that is refused there is gone and not tried again
    // at the next kill.
    cardDropPending_ = false;
    // Filled up since the roll (a card pack, a red bag): it stays with the monster.
    if (!canTake(dropCardId_)) return;
    const vg::Size& v = wiring_.visible;
    playMonsterCardAction(vg::Vec2(0.7f * v.width, 0.6f * v.height), vg::Vec2(0.6f * v.width, 0.5f * v.height));
}

bool CardDrops::canTake(int cardId) const {
    const vg::Array* table = cards();
    const vg::Dictionary* card = cardWithId(table, cardId);
    return card && intOf(card, "cardNumber") < kFullCopies && !checkAllCardIsFull(table);
}

// Stopping the actions also cancels the floor timer, so the card cannot be picked up a second
// time. The id is zeroed before it is returned: from then on the caller alone holds the debt.
int CardDrops::removeDroppedCard() {
    const int owed = droppedCardId_;
    droppedCardId_ = 0;
    if (!droppedCard_) return owed;
    droppedCard_->stopAllActions();
    droppedCard_->removeFromParent();
    droppedCard_.reset();
    return owed;
}

void CardDrops::playMonsterCardAction(vg::Vec2 from, vg::Vec2 to) {
    if (!wiring_.scene) return;
    // The card still on the floor goes to the book unseen.
    settle(removeDroppedCard());
    vg::Armature* card = cardArmature();
    droppedCard_ = card;
    droppedCardId_ = dropCardId_;
    card->setPosition(from);
    card->setScale(wiring_.uiScale);
    card->getAnimation()->playWithIndex(0, 1);
    wiring_.scene->addChild(card, kZOrder);
    // After the 0.5 s jump and the time on the floor the card picks itself up, just as a tap does
    // in touchEnded. The empty point asks turnCard for its default place.
    card->runAction(vg::Sequence::create({
        vg::JumpTo::create(0.5f, to, 100, 1),
        vg::DelayTime::create(kFloorSeconds),
        vg::CallFunc::create([this]() { turnCard(vg::Vec2(), removeDroppedCard()); }),
    }));
}

bool CardDrops::playAutoPickUpCardAction(vg::Vec2 from, vg::Vec2 to) {
    if (!wiring_.scene || checkAllCardIsFull(cards())) return false;
    int cardId = dropCardId_;
    // The last rolled card is taken here even when no drop is pending. The drawn card goes through
    // canTake as well, since the draw may give 0.
    if (!canTake(cardId)) cardId = wiring_.drawCard ? wiring_.drawCard() : 0;
    if (!canTake(cardId)) return false;
    vg::Armature* card = cardArmature();
    card->setPosition(from);
    card->setScale(wiring_.uiScale);
    card->getAnimation()->playWithIndex(0, 1);
    wiring_.scene->addChild(card, 10);
    // Owed to the book from the moment it leaves the chest.
    moving_.push_back({vg::RefPtr<vg::Node>(card), cardId});
    const vg::Size& v = wiring_.visible;
    card->runAction(vg::Sequence::create({
        vg::JumpTo::create(0.5f, to, 100, 1),
        vg::DelayTime::create(0.2f),
        vg::CallFunc::create([this, card, v]() {
            // land erases the flight and its reference, so keep holds the node until it has left
            // its parent.
            vg::RefPtr<vg::Node> keep(card);
            const int owed = land(card);
            card->removeFromParent();
            turnCard(vg::Vec2(0.5f * v.width, 0.5f * v.height), owed);
        }),
    }));
    return true;
}

// Arms the pick-up; touchEnded completes it only when the finger also lifts on the card. The floor
// timer may take the card in between, which is why touchEnded checks droppedCard_ again.
bool CardDrops::touchBegan(vg::Vec2 point) {
    droppedCardArmed_ = droppedCard_ && droppedCard_->getBoundingBox().containsPoint(point);
    return droppedCardArmed_;
}

bool CardDrops::touchEnded(vg::Vec2 point) {
    if (!droppedCardArmed_) return false;
    droppedCardArmed_ = false;
    if (!droppedCard_ || !droppedCard_->getBoundingBox().containsPoint(point)) return false;
    turnCard(vg::Vec2(), removeDroppedCard());
    return true;
}

void CardDrops::MonsterCardRotation(vg::Vec2 point) { turnCard(point, dropCardId_); }

void CardDrops::turnCard(vg::Vec2 point, int cardId) {
    // Without a scene there is nothing to animate, so the copies are added at once.
    if (!wiring_.scene) {
        settle(cardId);
        return;
    }
    if (point == vg::Vec2()) point = vg::Vec2(0.6f * wiring_.visible.width, 0.5f * wiring_.visible.height);
    vg::Sprite* card = vg::Sprite::create();
    gamestyle::setPicture(card, "rotationCard.png");
    card->setPosition(point);
    // The width of the back is kept because CardRotationCallBack swaps the picture and then fits
    // the face to this width.
    rotationCardWidth_ = card->getContentSize().width;
    card->setScale(0.3f);
    wiring_.scene->addChild(card, kZOrder);
    // Recorded before the turn starts, so that the destructor can still pay for a card that is cut
    // off in mid-turn.
    moving_.push_back({vg::RefPtr<vg::Node>(card), cardId});
    card->runAction(vg::Sequence::create({
        vg::Spawn::create({vg::RotateTo::create(0.6f, vg::Vec3(0, 1080, 0)), vg::ScaleTo::create(0.6f, 1.0f)}),
        vg::CallFunc::create([this, card]() { CardRotationCallBack(card); }),
    }));
}

int CardDrops::land(vg::Node* node) {
    const auto at =
        std::find_if(moving_.begin(), moving_.end(), [node](const Flight& flight) { return flight.node == node; });
    // A node that is not in flight owes nothing, so landing the same node twice cannot add its
    // copies twice.
    if (at == moving_.end()) return 0;
    const int owed = at->cardId;
    moving_.erase(at);
    return owed;
}

int CardDrops::rollCopies() const {
    const float rate = wiring_.doubleCopyRate ? wiring_.doubleCopyRate() : 0.0f;
    // The percentage becomes a share of 10000: a rate of 50 gives 5000, so half the rolls yield
    // two copies. A negative rate is raised to 0, because the unsigned cast would turn it into a
    // huge threshold that doubles every card.
    const auto threshold = static_cast<std::uint32_t>(std::max(0, static_cast<int>(rate * 0.01f * 10000)));
    return vg::Random::below(10000) < threshold ? 2 : 1;
}

void CardDrops::CardRotationCallBack(vg::Sprite* card) {
    vg::RefPtr<vg::Node> keep(card);
    const int cardId = land(card);
    const vg::Array* table = cards();
    const std::string name = getCardFilename(table, cardId);
    const vg::Dictionary* record = cardWithId(table, cardId);
    const bool boss = record && intOf(record, "boss") == 1;
    gamestyle::setPicture(card, vg::formatText(boss ? "%s_boss.png" : "%s.png", name));
    const int copies = rollCopies();
    const vg::Size size = card->getContentSize();
    vg::Label* count = vg::Label::createWithTTF("x" + std::to_string(copies), "W12_0.ttc", 30);
    count->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    count->setPosition(0.5f * size.width, 0.15f * size.height);
    card->addChild(count);
    // Scales the face to the width of the back: a back of 200 and a face of 400 give 0.5. A
    // picture without width keeps its scale, which avoids dividing by zero.
    if (size.width > 0) card->setScale(rotationCardWidth_ / size.width);
    const vg::Vec2 book = wiring_.bookPoint ? wiring_.bookPoint() : vg::Vec2();
    card->runAction(vg::Sequence::create({
        vg::DelayTime::create(1.0f),
        vg::Spawn::create({vg::RotateTo::create(0.6f, vg::Vec3(0, -1080, 0)), vg::ScaleTo::create(0.6f, 0.3f),
                           vg::MoveTo::create(0.6f, book)}),
        vg::RemoveSelf::create(),
    }));
    // Added as the face shows, not when the card reaches the book. The flight was taken out by
    // land above, so the destructor no longer pays for this card.
    if (cardId != 0 && wiring_.addCopies) wiring_.addCopies(cardId, copies);
}

void CardDrops::settle(int cardId) {
    if (cardId != 0 && wiring_.addCopies) wiring_.addCopies(cardId, rollCopies());
}
