/*
 * Hands out gilds as soon as the popup opens and shows a picture of each hero that got one. The
 * frame must be built before the grant, because the grant adds its pictures and labels to that
 * frame. Both kinds of grant write to the engine first and refresh the scene's figures and left
 * panel once at the end. The buttons only close the popup and lead on to the gilded heroes' popup,
 * so nothing is undone or granted by them.
 */
#include "panels/BuyGildedLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/Random.h"

using namespace recordAccess;
using gamestyle::text;

namespace {
// The gift's heroes are those with these ids, shown left to right.
constexpr int kFirstGiftHero = 2;
// The range also sets the columns: a hero stands at its id's distance from the first, so a wider
// range would run into the souls picture in the third column.
constexpr int kLastGiftHero = 3;
// Source of a granted gild: it leaves the pending treasure gilds alone.
constexpr int kGrantSource = 2;
}  // namespace

vg::RefPtr<BuyGildedLayer> BuyGildedLayer::create() { return vg::RefPtr<BuyGildedLayer>::adopt(new BuyGildedLayer()); }

// The order matters: the frame comes first, then the grant that fills it. A call grants once for
// the given type.
BuyGildedLayer* BuyGildedLayer::open(GamePlay* scene, int type) {
    vg::RefPtr<BuyGildedLayer> popup = create();
    popup->initWithSuperScene(scene);
    popup->buyGildedType(type);
    return popup.get();
}

bool BuyGildedLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::SecondLevel;
    style.kind = PopupKind::GildGrant;
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    if (scene_ && scene_->treasureBoxButton) scene_->treasureBoxButton->setVisible(false);
    addCaptionButton(text("BuyGildedLayer_cpp_2"), kOkTag, vg::Vec2(0.5f, 0.17f), 24);
    return true;
}

// Adds the picture at the given share of the width and records the id. It grants nothing; the
// caller does that with setRandGilded, once for each hero added.
void BuyGildedLayer::addHero(const vg::Dictionary* hero, float x) {
    vg::Sprite* picture = gamestyle::sprite(vg::formatText("%s_u.png", textOf(hero, "fileName")));
    picture->setScale(0.71f);
    picture->setPosition(at(x, 0.6f));
    getBackground()->addChild(picture, 2);
    gildedIds_.push_back(intOf(hero, "id"));
}

void BuyGildedLayer::buyGildedType(int type) {
    if (!scene_) return;
    Engine& engine = *scene_->engine;
    const vg::Color4B brown = gamestyle::bodyText();
    const bool purchase = type == 0;
    title_ = purchase ? addLabel(vg::formatText(text("BuyGildedLayer_cpp_1"), kPurchaseDraws), 28, brown, vg::Vec2(0.5f, 0.85f))
                      : addLabel(vg::formatText(text("FreeGiftLayer_4"), 1), 28, brown, vg::Vec2(0.5f, 0.85f));

    vg::Array* heroes = engine.getGildedInfos();
    const std::size_t count = heroes ? heroes->count() : 0;
    if (purchase) {
        // Every hero but the first; fewer than two heroes leave nobody to draw.
        if (count < 2) return;
        for (int draw = 0; draw < kPurchaseDraws; ++draw) {
            // Row 0 is skipped by the shift of 1. With 5 heroes below(4) gives 0 to 3, so rows 1
            // to 4 can come up. Each draw is independent, so the same hero may gain two or three
            // gilds.
            const auto row = 1 + vg::Random::below(static_cast<std::uint32_t>(count - 1));
            const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
            // Draws 0, 1 and 2 stand at 0.2, 0.5 and 0.8 of the width.
            const float x = 0.3f * static_cast<float>(draw) + 0.2f;
            addHero(hero, x);
            addLabel(textOf(hero, "name"), 20, brown, vg::Vec2(x, 0.35f));
            engine.setRandGilded(intOf(hero, "id"), kGrantSource);
        }
    } else {
        // Leaving here skips the souls and the gift flag too, so a gift without a hero table isn't
        // marked as taken.
        if (count == 0) return;
        for (std::size_t row = 0; row < count; ++row) {
            const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
            const int id = intOf(hero, "id");
            if (id < kFirstGiftHero || id > kLastGiftHero) continue;
            // Placed by id, not by row: id 2 stands at 0.2 and id 3 at 0.5 whatever their order in
            // the table, which leaves 0.8 for the souls.
            const float x = 0.3f * static_cast<float>(id - kFirstGiftHero) + 0.2f;
            addHero(hero, x);
            addLabel("dps50%\u2191", 18, brown, vg::Vec2(x + 0.02f, 0.45f));
            addLabel(vg::formatText(text("FreeGiftLayer_5"), textOf(hero, "name").c_str()), 20, brown, vg::Vec2(x, 0.34f));
            engine.setRandGilded(id, kGrantSource);
        }
        engine.addAscend(kGiftSouls);
        scene_->gildedGiftTaken = true;
        engine.checkAchievement(0);
        vg::Sprite* souls = gamestyle::sprite("ascendBg.png");
        souls->setPosition(at(0.8f, 0.6f));
        getBackground()->addChild(souls, 2);
        addLabel(text("FreeGiftLayer_6"), 20, brown, vg::Vec2(0.8f, 0.34f));
    }
    // Runs after the last grant, so one refresh covers all the gilds and, for the gift, the souls.
    scene_->UpdateGameInfosFromEngineData();
    scene_->UpdateLeftPanel(false);
}

void BuyGildedLayer::onButton(int tag) {
    // Closing lets go of the popup: only the copy of the scene is used after.
    GamePlay* scene = scene_;
    close();
    if (!scene) return;
    // OK shows the gilded heroes with the new gilds; an open one is refreshed.
    PopupOpener& popups = scene->popups();
    const PopupRequest gilded = PopupRequest::of(PopupKind::Gilded);
    // Only OK opens the gilded heroes anew. The close button, or OK while that popup is already
    // open, merely updates it if it is there.
    if (tag == kOkTag && !popups.isOpen(PopupKind::Gilded)) popups.open(gilded);
    else if (popups.isOpen(PopupKind::Gilded)) popups.update(gilded);
}
