#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "battle/LevelLayer.h"
#include "battle/SceneButtons.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

// The relative luminance of a colour (sRGB, as contrast ratios use it).
double luminance(const SDL_Color& c) {
    auto channel = [](Uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

int distance(const SDL_Color& a, const SDL_Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The contrast ratio between a label's letters and what borders them. The
// letters are the pixels of the label's colour that drawing it changed; what
// borders them is every other pixel within two pixels of a letter, as drawn
// (an outline or a shadow where the label has one, else the picture behind).
// Negative when no letters were found.
double letterContrast(SDL_Surface* with, SDL_Surface* without, const SDL_Rect& box, const SDL_Color& colour) {
    const int w = box.w, h = box.h;
    std::vector<char> letter(static_cast<std::size_t>(w * h), 0);
    std::vector<double> letters;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const SDL_Color drawn = WindowFixture::pixel(with, box.x + x, box.y + y);
            const SDL_Color behind = WindowFixture::pixel(without, box.x + x, box.y + y);
            if (distance(drawn, behind) > 30 && distance(drawn, colour) < 60) {
                letter[static_cast<std::size_t>(y * w + x)] = 1;
                letters.push_back(luminance(drawn));
            }
        }
    }
    if (letters.size() < 20) return -1;
    std::vector<double> border;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (letter[static_cast<std::size_t>(y * w + x)]) continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy) {
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h && letter[static_cast<std::size_t>(ny * w + nx)];
                }
            }
            if (near) border.push_back(luminance(WindowFixture::pixel(with, box.x + x, box.y + y)));
        }
    }
    const double a = median(letters), b = median(border);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

using ReadabilityTest = WindowFixture;

// Every label of the battle's HUD, on the backgrounds of several zones, boss
// zones among them: its letters stand out from what borders them by at least
// the ratio large text needs to be read at a glance.
TEST_F(ReadabilityTest, TheHudLabelsStandOutOnEveryZoneBackground) {
    constexpr double kLeast = 4.5;
    ASSERT_NE(start(), nullptr);
    GamePlay& play = *play_;
    play.useAutoNext = true;
    const int last = 15;
    while (play.unlockedZoneCount < last) {
        play.zoneKills = play.zoneMonsterCount - 1;
        play.ShowNextMonster();
        frames(0.1);
    }
    frames(0.5);
    // The zone's name shows while the top bar is folded; a collected coin's gold above the monster.
    play.sceneButtons->toggleFold();
    frames(0.5);
    ASSERT_TRUE(play.sceneButtons->barFolded());
    ASSERT_FALSE(play.coinLabels.empty());
    vg::Label* coinText = play.coinLabels.front().get();
    coinText->setPosition(0.7f * 960, 0.62f * 640);

    vg::Node* guide = play.getChildByName("Guide");
    ASSERT_NE(guide, nullptr) << "a new player sees the swipe hint";
    auto* swipeHint = dynamic_cast<vg::Label*>(guide->getChildren().front().get());
    ASSERT_NE(swipeHint, nullptr);

    struct Shown {
        const char* name;
        vg::Label* label;
        std::string text;
        std::vector<vg::Node*> companions;  // shown with it (its icon)
    };
    const std::vector<Shown> labels = {
        {"gold", play.goldLabel, "", {}},
        {"kills", play.killsLabel, "7/10", {play.lifeMark}},
        {"boss timer", play.bossTimeLabel, "28.5sec", {play.bossWatchIcon}},
        {"monster life", play.hpLabel, "", {}},
        {"primal souls", play.primalSoulsLabel, "", {}},
        {"red bag tips", play.redBagTips, "", {}},
        {"zone name", play.zoneNameLabel, "", {}},
        {"coin gold", coinText, "+1,234", {}},
        {"swipe hint", swipeHint, "", {}},
    };
    std::vector<vg::Node*> hidden;
    for (const Shown& shown : labels) {
        ASSERT_NE(shown.label, nullptr) << shown.name;
        hidden.push_back(shown.label);
        hidden.insert(hidden.end(), shown.companions.begin(), shown.companions.end());
    }
    std::string figures;
    for (int zone : {15, 13, 10, 5, 3, 1}) {
        while (play.currentZone > zone) play.levelLayer->GoToPrevLevel();
        frames(0.5);
        ASSERT_EQ(play.currentZone, zone);
        for (vg::Node* node : hidden) node->setVisible(false);
        vg::SdlSurfacePtr bare = screenshot("zone" + std::to_string(zone) + "-bare");
        ASSERT_NE(bare, nullptr);
        for (const Shown& shown : labels) {
            if (!shown.text.empty()) shown.label->setString(shown.text);
            shown.label->setVisible(true);
            for (vg::Node* node : shown.companions) node->setVisible(true);
            vg::SdlSurfacePtr with = screenshot("zone" + std::to_string(zone) + "-" + shown.name);
            shown.label->setVisible(false);
            for (vg::Node* node : shown.companions) node->setVisible(false);
            ASSERT_NE(with, nullptr);
            const vg::Rect local = shown.label->getBoundingBox();
            const vg::Vec2 low =
                shown.label->getParent()->convertToWorldSpace(vg::Vec2(local.getMinX(), local.getMinY()));
            const vg::Vec2 high =
                shown.label->getParent()->convertToWorldSpace(vg::Vec2(local.getMaxX(), local.getMaxY()));
            SDL_Rect box{static_cast<int>(low.x) - 4, static_cast<int>(640 - high.y) - 4,
                         static_cast<int>(high.x - low.x) + 8, static_cast<int>(high.y - low.y) + 8};
            box.x = std::max(0, box.x);
            box.y = std::max(0, box.y);
            box.w = std::min(box.w, 960 - box.x);
            box.h = std::min(box.h, 640 - box.y);
            const vg::Color4B c = shown.label->getTextColor();
            const double ratio = letterContrast(with.get(), bare.get(), box, SDL_Color{c.r, c.g, c.b, 255});
            char line[96];
            std::snprintf(line, sizeof line, "zone %d %s %.1f; ", zone, shown.name, ratio);
            figures += line;
            EXPECT_GE(ratio, kLeast) << "zone " << zone << ", " << shown.name;
        }
    }
    std::printf("%s\n", figures.c_str());
}

}  // namespace
