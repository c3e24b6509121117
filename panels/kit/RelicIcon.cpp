/*
 * Draws relic items on a reusable board. The board is built once with a hidden ring and icon, and
 * each later show finds those two children by tag, then either dresses and reveals them or hides
 * them. Whether an item can be shown depends on its type having a name and its rarity having a
 * colour text.
 */
#include "panels/kit/RelicIcon.h"

#include <algorithm>

#include "battle/GameStyle.h"
#include "model/RelicItem.h"
#include "model/RelicItemHandle.h"
#include "panels/kit/RarityColor.h"
#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"

vg::Sprite* RelicIcon::create() {
    vg::Sprite* board = gamestyle::sprite(kBoard);
    const vg::Size size = board->getContentSize();
    const vg::Vec2 centre(0.5f * size.width, 0.5f * size.height);
    vg::Sprite* ring = gamestyle::sprite(kRing);
    ring->setPosition(centre);
    ring->setVisible(false);
    board->addChild(ring, 1, kRingTag);
    vg::Sprite* icon = vg::Sprite::create();
    icon->setPosition(centre);
    icon->setVisible(false);
    board->addChild(icon, 2, kIconTag);
    return board;
}

bool RelicIcon::showable(const RelicItem* item) {
    // The null test comes first because the other two read the item. The colour text only has to
    // be non-empty here; it may still fail to parse.
    return item && !item->getTypeName().empty() &&
           !RelicItemHandle::getInstance()->getRelicItemTypeColor(item->getRarity()).empty();
}

std::string RelicIcon::iconName(const RelicItem& item) { return item.getTypeName() + ".png"; }

bool RelicIcon::show(vg::Node* board, RelicItem* item, Reports* reports, const char* where) {
    if (!board) return false;
    auto* icon = dynamic_cast<vg::Sprite*>(board->getChildByTag(kIconTag));
    auto* ring = dynamic_cast<vg::Sprite*>(board->getChildByTag(kRingTag));
    const bool good = showable(item);
    // A null item just clears the board and is not reported; only an existing item that cannot be
    // shown is.
    if (item && !good && reports) reports->note(*item, where);
    if (icon) {
        if (good) gamestyle::setPicture(icon, iconName(*item));
        icon->setVisible(good);
    }
    if (ring) {
        // An unparsable colour leaves the ring as it was.
        if (good)
            if (auto colour =
                    RarityColor::parse(RelicItemHandle::getInstance()->getRelicItemTypeColor(item->getRarity())))
                ring->setColor(*colour);
        ring->setVisible(good);
    }
    return good;
}

bool RelicIcon::showing(const vg::Node* board) {
    const vg::Node* icon = board ? board->getChildByTag(kIconTag) : nullptr;
    return icon && icon->isVisible();
}

void RelicIcon::Reports::note(RelicItem& item, const char* where) {
    // Items are compared by address, not by content. The list holds a reference to each one, so a
    // noted item stays alive and its address cannot be reused by a new item that would then go
    // unlogged.
    const bool seen = std::any_of(seen_.begin(), seen_.end(),
                                  [&item](const vg::RefPtr<RelicItem>& known) { return known.get() == &item; });
    if (seen) return;
    seen_.emplace_back(&item);
    vg::Log::print("%s: relic item of type %d, rarity %d cannot be shown", where, item.getItemType(), item.getRarity());
}
