/*
 * Grants a waiting gild to a random hero while the popup that announces it is being built. open
 * creates the popup and calls initWithSuperScene, which reads the zone for the title, draws the
 * hero, tells the engine, and then decides whether the scene's button stays. Opening is thus the
 * grant itself, and the buttons only close the popup or lead on.
 */
#include "panels/TreasureBoxLayer.h"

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

vg::RefPtr<TreasureBoxLayer> TreasureBoxLayer::create() {
    return vg::RefPtr<TreasureBoxLayer>::adopt(new TreasureBoxLayer());
}

TreasureBoxLayer* TreasureBoxLayer::open(GamePlay* scene) {
    vg::RefPtr<TreasureBoxLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

// With the latest milestone at 50 and 3 pending, the milestones are 30, 40 and 50, and the result
// is 50 - 30 + 10 = 30. With one pending it is the latest itself.
int TreasureBoxLayer::oldestPendingZone(int latest, int pending) {
    return latest - kMilestoneStep * pending + kMilestoneStep;
}

bool TreasureBoxLayer::initWithSuperScene(GamePlay* scene) {
    Style style;
    style.variant = Variant::Gate;
    style.kind = PopupKind::TreasureBox;
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    Engine& engine = *scene->engine;
    const vg::Color4B brown = gamestyle::bodyText();

    // Read before the grant below, so the title names the milestone that is being opened.
    const int zone = oldestPendingZone(engine.gildedMaxLevel, engine.getTreasureGildedInfos());
    title_ = addLabel(vg::formatText(text("TreasureBoxLayer_cpp_1"), zone), 28, brown, vg::Vec2(0.5f, 0.88f));
    addLabel(text("TreasureBoxLayer_cpp_2"), 28, brown, vg::Vec2(0.5f, 0.79f));

    // Never the first hero; a table of fewer than two heroes has no one to draw.
    vg::Array* heroes = engine.getGildedInfos();
    const std::size_t count = heroes ? heroes->count() : 0;
    if (count >= 2) {
        // For 5 heroes the draw is 0 to 3, and adding 1 gives rows 1 to 4.
        const auto row = 1 + vg::Random::below(static_cast<std::uint32_t>(count - 1));
        const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
        heroId_ = intOf(hero, "id");
        vg::Sprite* picture = gamestyle::sprite(vg::formatText("%s_u.png", textOf(hero, "fileName")));
        picture->setPosition(at(0.5f, 0.55f));
        getBackground()->addChild(picture, 2);
        addLabel(textOf(hero, "name"), 28, brown, vg::Vec2(0.5f, 0.3f));
        engine.setRandGilded(heroId_, 0);
    }
    // The count is asked for again here because the grant comes after the first reading.
    if (engine.getTreasureGildedInfos() == 0 && scene->treasureBoxButton) scene->treasureBoxButton->setVisible(false);
    addCaptionButton(text("TreasureBoxLayer_cpp_3"), kGildedTag, vg::Vec2(0.5f, 0.17f), 24);
    return true;
}

void TreasureBoxLayer::onButton(int tag) {
    // Closing lets go of the popup: only the copy of the scene is used after.
    GamePlay* scene = scene_;
    close();
    if (tag == kGildedTag && scene) {
        scene->popups().open(PopupRequest::of(PopupKind::Gilded));
        scene->UpdateLeftPanel(false);
    }
}
