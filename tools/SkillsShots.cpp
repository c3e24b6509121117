// swipequest-skills-shots DIR: pictures of the battle scene's skills bar, a
// cast effect and each treasure game, drawn offscreen from the shipped
// data and the generated art: DIR/skills-bar.png, skills-cast.png,
// treasure-swipe.png, treasure-shake.png, treasure-numbers.png.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/GamePlay.h"
#include "battle/SkillQuenceLayer.h"
#include "battle/SpecialFuncLayer.h"
#include "battle/TreasuresLayer.h"
#include "model/Engine.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/PopupLayer.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Random.h"
#include "platform/system/UserDefault.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/GameApplication.h"
#include "services/screens/GameSkillPopups.h"
#include "services/screens/PromptLayer.h"

namespace {

// Scripted random values, taken from the front by the source that main installs. Push a value just
// before the call meant to draw it, because one left over would go to whatever draws next.
std::deque<std::uint32_t> rolls;

// Steps game time at a fixed 1/60 s, so 0.5 s is about 30 frames however long the drawing takes.
void frames(vg::Director& director, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) director.stepFrame(1.0 / 60.0);
}

// A caught chest with the given game, dropped to the middle and started.
void startGame(vg::Director& director, GamePlay& game, int which) {
    // Taps up to twenty times and stops early once the chest is no longer flying. Just before the
    // twentieth tap it queues the wanted game's number less one, so that the next random draw
    // picks it; queued sooner, an earlier tap could use it up.
    TreasuresLayer& treasures = *game.treasuresLayer;
    treasures.forceFlyChest = true;
    treasures.UpdateStatus(1);
    frames(director, 2);
    for (int tap = 0; tap < 20 && treasures.getFlyChest(); ++tap) {
        if (tap == 19) rolls.push_back(static_cast<std::uint32_t>(which - 1));
        treasures.ClickFlyTreasures();
    }
    frames(director, 1.2);
}

void finishGame(vg::Director& director, GamePlay& game) {
    // Hands over 100 in one call instead of stepping through the game's time, then lets the ending
    // play for two seconds.
    game.treasuresLayer->FlyUpdateTime(100);
    frames(director, 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: swipequest-skills-shots DIR\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    std::filesystem::create_directories(out);
    // mkdtemp overwrites the X's in place, so this has to be a writable array. Afterwards it holds
    // the real folder name, which the cleanup at the end needs.
    char home[] = "/tmp/swipequest-shots-XXXXXX";
    if (!::mkdtemp(home)) return 1;
    // Set before the settings reload, so that they come from the empty temporary folder and not
    // from the user's own.
    vg::FileUtils::getInstance().setWritablePath(std::string(home) + "/");
    vg::UserDefault::getInstance().reload();
    vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
    CurrentLanguage::getInstance()->setLanguageType();
    // With nothing queued each draw gives 50, so chance doesn't change the pictures from one run
    // to the next.
    vg::Random::setSourceForTesting([] {
        if (rolls.empty()) return std::uint32_t{50};
        const std::uint32_t next = rolls.front();
        rolls.pop_front();
        return next;
    });

    vg::SdlBackend::Options options;
    options.offscreen = true;
    options.fontMapPath = SWIPEQUEST_SOURCE_ROOT "/config/fonts.json";
    auto window = vg::SdlBackend::create(options);
    if (!window) return 1;
    vg::Director& director = vg::Director::getInstance();
    director.setBackend(window);
    // A failed screenshot sets this to 1, yet the run goes on and still tries the remaining
    // pictures.
    int status = 0;
    {
        GamePlay::Wiring wiring;
        wiring.panels = std::make_shared<GamePanels>();
        wiring.popups = std::make_shared<GamePopups>();
        // A second owner is kept because wiring is moved into the scene, while the skill info
        // popup is needed again further down.
        auto popups = std::make_shared<GameSkillPopups>();
        wiring.skillPopups = popups;
        wiring.server = Engine::ServerFactory{};
        vg::Scene* scene = GamePlay::scene(std::move(wiring));
        director.runWithScene(scene);
        // A frame of no length lets the director take up the scene without advancing game time.
        director.stepFrame(0);
        auto* game = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
        if (!game) return 1;
        // The engine gets a hand-made "NoData" answer in place of a server's. The same id goes
        // into the config, the answer and the check value, so change all three together.
        const std::string id = "4242";
        ConfigData::getInstance()->userId = id;
        game->engine->getCheckData("{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"" + id + "\"}", "NoData",
                                   0, Engine::localCheckValue(id));
        frames(director, 0.5);
        for (int i = 0; i < SkillTimer::kSkillCount; ++i) {
            // Index 8 alone stays unowned. The flags are set before createSkillItems runs.
            recordAccess::setFlag(recordAccess::dictAt(game->engine->getSkillInfos(), i), "owned", i != 8);
        }
        game->createSkillItems();
        game->engine->currentDps = bigNumbers::big(1000);
        // Captures what has been drawn so far, so run some frames first to let a change show.
        auto shot = [&](const char* name) {
            if (!window->saveScreenshot(out + name + ".png")) status = 1;
        };

        SpecialFuncLayer& bar = *game->specialFuncLayer;
        bar.ShowOrCloseSkills();
        frames(director, 0.5);
        bar.skillButtonsCallback(bar.skillButton(3));
        frames(director, 1);
        shot("skills-bar");
        bar.skillButtonsCallback(bar.skillButton(1));
        frames(director, 1.0);
        shot("skills-cast");
        // Clears the cooldowns and the cast's effect so that they don't carry over into the
        // treasure pictures.
        bar.ResetCoolDownTimes();
        frames(director, 1.1);
        game->specialFuncLayer->clearSkillEffect();

        startGame(director, *game, TreasuresLayer::kSwipeGame);
        TreasuresLayer& treasures = *game->treasuresLayer;
        // Without a caught chest the gold drop is skipped, but the picture is still taken.
        if (treasures.getCaughtChest()) {
            game->engine->currentDps = bigNumbers::big(1000);
            treasures.DropTreasuresGold(treasures.getCaughtChest(), 35, 1.0f, true);
            frames(director, 0.3);
        }
        shot("treasure-swipe");
        finishGame(director, *game);

        startGame(director, *game, TreasuresLayer::kShakeGame);
        // Two opposite readings, a swing of 3.2 along the first axis, stand in for shaking a
        // device.
        treasures.onAcceleration(1.6, 0);
        treasures.onAcceleration(-1.6, 0);
        frames(director, 0.3);
        shot("treasure-shake");
        finishGame(director, *game);

        startGame(director, *game, TreasuresLayer::kNumberGame);
        frames(director, 0.5);
        shot("treasure-numbers");
        finishGame(director, *game);

        // The extra drop's card: 2 %, then the card side, then its reveal.
        startGame(director, *game, TreasuresLayer::kNumberGame);
        // Queued after startGame so that starting the game can't use them up. The first draw, 1,
        // passes the 2 % chance where the usual 50 would not; after the second, draws fall back to
        // 50.
        rolls.insert(rolls.end(), {1, 1});
        game->treasuresLayer->FlyUpdateTime(100);
        // Does finishGame's work by hand, since the card has to be caught partway, at 1.6 s,
        // before the ending has played out.
        frames(director, 1.6);
        shot("treasure-extra-card");
        frames(director, 2);

        bar.openSkillPopupLayer(1);
        frames(director, 0.2);
        shot("skill-info");
        if (popups->infoPopup()) popups->infoPopup()->close();
        frames(director, 0.2);

        if (SkillQuenceLayer* editor = SkillQuenceLayer::create(game)) {
            editor->toggle(4);
            editor->toggle(1);
            editor->storageBtnCallBack();
            frames(director, 0.2);
            shot("skill-order-save");
            // The save prompt is found by its type among the scene layer's children. The loop must
            // end right after confirming, as that can change the list being walked.
            for (const auto& child : game->getChildren()) {
                if (auto* prompt = dynamic_cast<PromptLayer*>(child.get())) {
                    prompt->confirmCallBack();
                    break;
                }
            }
            frames(director, 0.2);
        }
        // The instance is shared and outlives the scene, so its handler goes before the scenes are
        // cleared.
        AuthSupport::instance()->authEvent.clearResultHandler();
    }
    // Scenes go first, while the backend that drew them is still set.
    director.clearScenes();
    director.setBackend(nullptr);
    // With an error code remove_all doesn't throw, so a failed cleanup leaves the exit status
    // alone.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (status == 0)
        std::printf(
            "wrote %s{skills-bar,skills-cast,treasure-swipe,treasure-shake,treasure-numbers,treasure-extra-card,"
            "skill-info,skill-order-save}.png\n",
            out.c_str());
    return status;
}
