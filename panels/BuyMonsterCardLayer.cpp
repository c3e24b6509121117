/*
 * Opens a pack of monster cards and lays the draws out in a grid. Each draw asks the engine for
 * the current pool, picks an id from it, finds that card's record for the picture and adds one
 * copy to the model before the next draw. The cards are therefore owned as soon as they are shown,
 * and closing the popup changes nothing. The title doubles as the mark that the pack was already
 * opened.
 */
#include "panels/BuyMonsterCardLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/Random.h"

using namespace recordAccess;
using gamestyle::text;

namespace {

const vg::Color4B kBlack(0, 0, 0, 255);

// Finds a card record by "id", passing over entries that are no dictionaries; nullptr for a null
// table or an unknown id.
const vg::Dictionary* cardWithId(const vg::Array* table, int id) {
    if (!table) return nullptr;
    for (const auto& item : table->items()) {
        const vg::Dictionary* card = asDict(item.get());
        if (card && intOf(card, "id") == id) return card;
    }
    return nullptr;
}

}  // namespace

vg::RefPtr<BuyMonsterCardLayer> BuyMonsterCardLayer::create() {
    return vg::RefPtr<BuyMonsterCardLayer>::adopt(new BuyMonsterCardLayer());
}

BuyMonsterCardLayer* BuyMonsterCardLayer::open(GamePlay* scene, int type) {
    vg::RefPtr<BuyMonsterCardLayer> popup = create();
    popup->initWithSuperScene(scene);
    popup->buyCardType(type);
    return popup.get();
}

bool BuyMonsterCardLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::RemovedByDestruction;
    style.kind = PopupKind::CardPack;
    style.background = "store_background.png";
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    return true;
}

void BuyMonsterCardLayer::buyCardType(int type) {
    if (title_) return;  // one pack per popup
    title_ = addLabel(text("BuyMonsterCardLayer_1"), 30, vg::Color4B(255, 238, 191, 255), vg::Vec2(0.5f, 0.9f));
    title_->enableOutline(kBlack, 1);
    // The title is already set at this point, so a call with another type also uses up the popup:
    // a later call with type 0 draws nothing.
    if (type != 0 || !scene_ || !scene_->engine) return;
    Engine& engine = *scene_->engine;
    for (int draw = 0; draw < kDraws; ++draw) {
        // The roll only steers the model's pool choice, which takes every card.
        vg::RefPtr<vg::Array> pool = engine.getMonsterCard(vg::Random::below(100) >= 80);
        const int id = engine.getRandomId(pool.get());
        if (id == 0) return;  // every card is full
        const vg::Dictionary* card = cardWithId(engine.getMonsterCardInfo(), id);
        if (!card) {
            vg::Log::print("BuyMonsterCardLayer: no card with id %d", id);
            return;
        }
        vg::Sprite* picture =
            gamestyle::sprite(vg::formatText(intOf(card, "boss") == 1 ? "%s_boss.png" : "%s.png", textOf(card, "filename")));
        const int column = draw % 3;
        // Three to a row: draw 1 stands at (0.5, 0.65), and draw 4, column 1 again, at (0.5, 0.25)
        // below it.
        picture->setPosition(at(0.2f + 0.3f * static_cast<float>(column), draw < 3 ? 0.65f : 0.25f));
        getBackground()->addChild(picture, 2);
        // Added inside the loop, not after it, so that the pool fetched for the next draw already
        // counts this copy.
        engine.addMonsterCardNum(id, 1);
        vg::Label* count = gamestyle::label(vg::formatText(text("BuyMonsterCardLayer_2"), 1), 30, gamestyle::white());
        count->enableOutline(kBlack, 1);
        const vg::Size size = picture->getContentSize();
        count->setPosition(vg::Vec2(0.5f * size.width, 0.15f * size.height));
        // A child of the picture, hence placed by the picture's own size, and it goes wherever the
        // picture goes.
        picture->addChild(count);
        // Both lists grow together, and only for completed draws, so entry i of one belongs to
        // entry i of the other.
        drawnIds_.push_back(id);
        cards_.push_back(picture);
    }
}
