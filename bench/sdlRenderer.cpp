// One frame of the SDL backend in software (the offscreen driver): 960 x 640,
// 300 textured sprites (a third of them turned, a tenth fading) and 50
// labels (one in five outlined), drawn and presented. Every sprite moves
// each frame, so nothing of the last frame can be kept; the unchanged and
// changing-labels cases show what the backend takes over from the last frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/RotateBy.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace {

struct Scene {
    std::shared_ptr<vg::SdlBackend> backend;
    vg::ScreenMetrics metrics;
    vg::DrawList list;
    std::string dir;

    Scene() {
        vg::SdlBackend::Options options;
        options.offscreen = true;
        options.fontMapPath = SWIPEQUEST_SOURCE_DIR "/config/fonts.json";
        backend = vg::SdlBackend::create(options);
        if (!backend) return;
        metrics = vg::ScreenMetrics(backend->getFrameSize(), vg::Size(960, 640), vg::ResolutionPolicy::NoBorder);
        char pattern[] = "/tmp/swipequest-bench-XXXXXX";
        dir = std::string(::mkdtemp(pattern)) + "/";
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 220, 180, 40, 200));
        IMG_SavePNG(picture, (dir + "sprite.png").c_str());
        SDL_FreeSurface(picture);
        auto texture = vg::makeRef<vg::Texture2D>("sprite.png", dir + "sprite.png", vg::Size(48, 48));

        for (int i = 0; i < 300; ++i) {
            vg::DrawQuad quad;
            quad.texture = texture;
            quad.source = vg::Rect(0, 0, 48, 48);
            quad.local = vg::Rect(0, 0, 48, 48);
            const float x = static_cast<float>((i * 37) % 900);
            const float y = static_cast<float>((i * 53) % 600);
            if (i % 3 == 0) {
                const float turn = 0.3f + i * 0.01f;
                quad.world = vg::AffineTransform{std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn), x, y};
            } else {
                quad.world = vg::AffineTransform::translation(x, y);
            }
            // Most sprites are opaque; one in ten is fading.
            if (i % 10 == 0) quad.color = vg::Color4B(255, 255, 255, 128);
            list.add(quad);
        }
        for (int i = 0; i < 50; ++i) {
            vg::DrawText text;
            text.fontName = i % 2 == 0 ? "W12_0.ttc" : "arial.ttf";
            text.fontSize = 18 + i % 3 * 4;
            text.lineHeight = text.fontSize * 1.2f;
            text.color = vg::Color4B(61, 26, 0, 255);
            text.outlineWidth = i % 5 == 0 ? 2 : 0;
            text.lines = {{"Gold " + std::to_string(1000 + i * 7919) + " 金币", vg::Vec2(0, 0), 0}};
            text.world = vg::AffineTransform::translation(static_cast<float>((i * 97) % 800), 20.0f + i * 12);
            list.add(text);
        }
    }
    // Every sprite one pixel to the side and back, frame by frame.
    void moveEverything(int frame) {
        auto& commands = const_cast<std::vector<vg::DrawCommand>&>(list.commands());
        const float step = frame % 2 == 0 ? 1.0f : -1.0f;
        for (auto& command : commands) {
            if (auto* quad = std::get_if<vg::DrawQuad>(&command)) quad->world.tx += step;
        }
    }
    ~Scene() {
        list.clear();
        backend.reset();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

void BM_SoftwareFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    scene.backend->present(scene.list, scene.metrics);  // textures and text lines made once
    int frame = 0;
    for (auto _ : state) {
        scene.moveEverything(++frame);
        scene.backend->present(scene.list, scene.metrics);
    }
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// Nothing moves: the frame is neither drawn nor shown again.
void BM_SoftwareFrameUnchanged(benchmark::State& state) {
    Scene scene;
    if (!scene.backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    scene.backend->present(scene.list, scene.metrics);
    for (auto _ : state) scene.backend->present(scene.list, scene.metrics);
}
BENCHMARK(BM_SoftwareFrameUnchanged)->Unit(benchmark::kMillisecond);

// The same with ten labels showing new text every frame (counters, timers).
void BM_SoftwareFrameChangingLabels(benchmark::State& state) {
    Scene scene;
    if (!scene.backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    int frame = 0;
    auto& commands = const_cast<std::vector<vg::DrawCommand>&>(scene.list.commands());
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 10; ++i) {
            auto& text = std::get<vg::DrawText>(commands[300 + i * 5]);
            text.lines[0].text = "Gold " + std::to_string(frame * 10 + i);
        }
        scene.backend->present(scene.list, scene.metrics);
    }
}
BENCHMARK(BM_SoftwareFrameChangingLabels)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same frame under a tutorial spotlight: a full-screen dimmer with a
// hole cut by a picture's pixels (an inverted, alpha-tested clip), which the
// renderer combines through render targets.
void BM_SoftwareFrameWithSpotlight(benchmark::State& state) {
    Scene scene;
    if (!scene.backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    const auto& first = std::get<vg::DrawQuad>(scene.list.commands().front());
    vg::DrawClipBegin begin;
    begin.inverted = true;
    begin.alphaThreshold = 0;
    scene.list.add(begin);
    vg::DrawQuad hole = first;
    hole.world = vg::AffineTransform{4, 0, 0, 4, 400, 250};
    scene.list.add(hole);
    scene.list.add(vg::DrawClipContent{});
    vg::DrawFill dimmer;
    dimmer.local = vg::Rect(0, 0, 960, 640);
    dimmer.color = vg::Color4B(0, 0, 0, 170);
    scene.list.add(dimmer);
    scene.list.add(vg::DrawClipEnd{});
    scene.backend->present(scene.list, scene.metrics);
    int frame = 0;
    for (auto _ : state) {
        scene.moveEverything(++frame);
        scene.backend->present(scene.list, scene.metrics);
    }
}
BENCHMARK(BM_SoftwareFrameWithSpotlight)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The whole frame through the engine: a scene of 300 sprites (a third of
// them turning) and 50 labels (ten of them counting), stepped by the
// director on the SDL backend: actions, layout with the TTF metrics, the
// draw list, drawing and presenting.
void BM_SoftwareFrameOfAScene(benchmark::State& state) {
    Scene pictures;  // the backend and the sprite picture
    if (!pictures.backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    vg::FileUtils::getInstance().addSearchPath(pictures.dir, true);
    vg::Director& director = vg::Director::getInstance();
    director.setBackend(pictures.backend);
    auto* scene = vg::Scene::create();
    for (int i = 0; i < 300; ++i) {
        auto* sprite = vg::Sprite::create("sprite.png");
        sprite->setPosition(static_cast<float>((i * 37) % 900 + 24), static_cast<float>((i * 53) % 600 + 24));
        if (i % 3 == 0) sprite->runAction(vg::RepeatForever::create(vg::RotateBy::create(2, 360)));
        scene->addChild(sprite);
    }
    std::vector<vg::Label*> counters;
    for (int i = 0; i < 50; ++i) {
        auto* label = vg::Label::createWithTTF("Gold " + std::to_string(1000 + i * 7919) + " 金币",
                                               i % 2 == 0 ? "W12_0.ttc" : "arial.ttf", 18.0f + i % 3 * 4);
        label->setTextColor(vg::Color4B(61, 26, 0, 255));
        if (i % 5 == 0) label->enableOutline(vg::Color4B(255, 255, 255, 255), 2);
        label->setPosition(static_cast<float>((i * 97) % 800 + 80), 20.0f + i * 12);
        scene->addChild(label);
        if (i % 5 == 1) counters.push_back(label);
    }
    director.runWithScene(scene);
    director.stepFrame(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < counters.size(); ++i) counters[i]->setString(std::to_string(frame * 10 + i));
        director.stepFrame(1.0 / 60.0);
    }
    director.clearScenes();
    director.setBackend(nullptr);
    vg::TextureCache::getInstance().removeAllTextures();
}
BENCHMARK(BM_SoftwareFrameOfAScene)->Unit(benchmark::kMillisecond);

}  // namespace
