#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"

namespace vg {
class Array;
class Armature;
class Node;
class Sprite;
}  // namespace vg

// Monster cards dropping in battle: the roll on the frontier zone, the card
// on the floor until a tap or 10 s, the turn, the reveal with its copies
// and the flight to the card book; plus the sums over the card table.
//
// A card that has left the monster always ends in the book: when a new drop
// replaces it or the scene goes away before its reveal, its copies are
// added at once. A drop that cannot be added (the book or the card filled
// up meanwhile) never leaves the monster. Each card on its way carries its
// own id, so a later roll never changes the card an earlier drop reveals.
class CardDrops {
public:
    struct Wiring {
        vg::Node* scene = nullptr;
        vg::Size visible{960, 640};
        float uiScale = 1.0f;
        // The model's card table (Engine::getMonsterCardInfo).
        std::function<vg::Array*()> cards;
        // Engine::addMonsterCardNum.
        std::function<void(int cardId, int copies)> addCopies;
        // Relic property 5 in percent: the chance of two copies.
        std::function<float()> doubleCopyRate;
        // World position of the card-book button.
        std::function<vg::Vec2()> bookPoint;
        // A random card below 15 copies, 0 when none is (Engine::getRandomId).
        std::function<int()> drawCard;
    };

    static constexpr float kFloorSeconds = 10.0f;
    static constexpr int kFullCopies = 15;
    static constexpr int kFullBook = 1364;

    explicit CardDrops(Wiring wiring);
    ~CardDrops();
    CardDrops(const CardDrops&) = delete;
    CardDrops& operator=(const CardDrops&) = delete;

    // ---- The card table ------------------------------------------------
    static int stars(int copies);
    // Life-bar percentage for 1..5 stars; -1 for anything else.
    static int lifePercentForStars(int stars);
    static int getDropCardId(const vg::Array* cards, const std::string& filename);
    static bool checkCurrentCardisFull(const vg::Array* cards, const std::string& filename);
    static std::string getCardFilename(const vg::Array* cards, int cardId);
    static int getCardCount(const vg::Array* cards);
    static bool checkAllCardIsFull(const vg::Array* cards);
    // Stars of every owned card of the monster that fits the zone kind (boss
    // cards on boss zones, the others elsewhere), in table order.
    static std::vector<int> lifeBonusStars(const vg::Array* cards, const std::string& filename, bool bossZone);

    // ---- The drop --------------------------------------------------------
    // The roll when a new monster shows (only on the frontier zone).
    void recordDropFilename(const std::string& filename, int currentZone, int unlockedZoneCount);
    // A drop of that card, as a won roll would leave it (scripted sessions).
    void forceDrop(int cardId) {
        dropCardId_ = cardId;
        cardDropPending_ = cardId != 0;
    }
    // The kill (or a click under skill 4): the pending card falls.
    void dropCurrentCard();
    void playMonsterCardAction(vg::Vec2 from, vg::Vec2 to);
    // The treasures' special drop: fall, then the reveal at once. The card
    // is the last rolled one while it can take a copy, else a random card
    // that can; none (false) when the book is full.
    bool playAutoPickUpCardAction(vg::Vec2 from, vg::Vec2 to);
    // Touch handling of the scene: true when the touch began on the card.
    bool touchBegan(vg::Vec2 point);
    // True when the touch picked the card up.
    bool touchEnded(vg::Vec2 point);
    // The turn and reveal of the last rolled card (dropCardId).
    void MonsterCardRotation(vg::Vec2 point);

    int dropCardId() const { return dropCardId_; }
    bool cardDropPending() const { return cardDropPending_; }
    vg::Armature* droppedCard() const { return droppedCard_.get(); }

private:
    // A node on its way to the book; cardId is the card it still owes the
    // book (0 once added).
    struct Flight {
        vg::RefPtr<vg::Node> node;
        int cardId = 0;
    };

    void turnCard(vg::Vec2 point, int cardId);
    void CardRotationCallBack(vg::Sprite* card);
    // Takes the floor card away; returns the card it owed.
    int removeDroppedCard();
    int rollCopies() const;
    // True when that card can take a copy and the book is not full.
    bool canTake(int cardId) const;
    // Takes the node out of the flights; returns the card it owed.
    int land(vg::Node* node);
    // Adds the copies of a card that left the monster and was not revealed.
    void settle(int cardId);
    vg::Array* cards() const { return wiring_.cards ? wiring_.cards() : nullptr; }

    Wiring wiring_;
    int dropCardId_ = 0;
    bool cardDropPending_ = false;
    bool droppedCardArmed_ = false;
    float rotationCardWidth_ = 0.0f;
    vg::RefPtr<vg::Armature> droppedCard_;
    int droppedCardId_ = 0;
    std::vector<Flight> moving_;
};
