/*
 * Gives each test a fresh SDL window that needs no display, and a battle scene inside it. A test
 * calls start first, lets time pass with frames, takes a screenshot and compares single pixels of
 * the surface it gets back. Time moves only when a test steps the Director, so a test decides how
 * far the game has run. The Director, the autorelease pool and ConfigData are shared by the whole
 * process, so TearDown clears what a test put there before the next one runs.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "battle/GamePlay.h"
#include "model/Engine.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "platform/TempWritableDir.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlHandles.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/GameApplication.h"

// The battle scene in an offscreen SDL window (real fonts, software
// drawing), the real model and data, the generated art and a fresh account.
class WindowFixture : public ::testing::Test {
public:
    void SetUp() override {
        vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
        CurrentLanguage::getInstance()->setLanguageType();
        ConfigData::getInstance()->notInBattle = true;
        vg::SdlBackend::Options options;
        options.offscreen = true;
        options.fontMapPath = SWIPEQUEST_SOURCE_DIR "/config/fonts.json";
        window_ = vg::SdlBackend::create(options);
        // A failed assertion leaves SetUp here, so the Director gets no backend. GoogleTest then
        // skips the test body but still runs TearDown.
        ASSERT_NE(window_, nullptr);
        vg::Director::getInstance().setBackend(window_);
    }
    // Scenes go first and the backend last, so that nodes released on the way, by the scene stack
    // or by the pool, still have their backend set.
    void TearDown() override {
        vg::Director::getInstance().clearScenes();
        vg::AutoreleasePool::getInstance().clear();
        AuthSupport::instance()->authEvent.clearResultHandler();
        vg::Director::getInstance().setBackend(nullptr);
        ConfigData::getInstance()->notInBattle = true;
    }

    // The battle scene of a new player, drawn once.
    GamePlay* start() {
        GamePlay::Wiring wiring;
        wiring.panels = std::make_shared<GamePanels>();
        wiring.popups = std::make_shared<GamePopups>();
        wiring.server = Engine::ServerFactory{};
        vg::Scene* scene = GamePlay::scene(std::move(wiring));
        vg::Director& director = vg::Director::getInstance();
        director.runWithScene(scene);
        // A step of zero seconds lets the Director take up the scene without moving the clock.
        director.stepFrame(0);
        play_ = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
        if (!play_) return nullptr;
        const std::string id = "4242";
        ConfigData::getInstance()->userId = id;
        // Hands the engine the answer for an account without saved data. The same id stands in
        // userId, the reply and the check value, so the three agree.
        play_->engine->getCheckData("{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"" + id + "\"}", "NoData",
                                    0, Engine::localCheckValue(id));
        frames(0.2);
        return play_;
    }
    static void frames(double seconds) {
        // The sum of sixtieths is rounded, so the step count can be one above seconds * 60. Zero
        // runs no step.
        for (double t = 0; t < seconds; t += 1.0 / 60.0) vg::Director::getInstance().stepFrame(1.0 / 60.0);
    }
    // What the window shows now, drawn again with the clock stopped (nothing moves).
    vg::SdlSurfacePtr screenshot(const std::string& name) {
        vg::Director::getInstance().stepFrame(0);
        const std::string path = home_.path() + name + ".png";
        if (!window_->saveScreenshot(path)) return nullptr;
        // The extra copy is for looking at later; if it can't be written, the result stays the
        // same.
        if (const char* keep = std::getenv("SWIPEQUEST_TEST_SHOTS")) {
            window_->saveScreenshot(std::string(keep) + "/" + name + ".png");
        }
        return vg::SdlSurfacePtr(IMG_Load(path.c_str()));
    }

    static SDL_Color pixel(SDL_Surface* surface, int x, int y) {
        Uint32 value = 0;
        SDL_LockSurface(surface);
        // Rows may be padded, so the offset uses pitch: with 4 bytes per pixel and a pitch of
        // 2560, pixel (3, 2) starts at 5120 + 12 = 5132. The point must lie inside the surface.
        std::memcpy(
            &value,
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
            surface->format->BytesPerPixel);
        SDL_UnlockSurface(surface);
        SDL_Color colour{};
        SDL_GetRGBA(value, surface->format, &colour.r, &colour.g, &colour.b, &colour.a);
        return colour;
    }

    TempWritableDir home_;
    std::shared_ptr<vg::SdlBackend> window_;
    GamePlay* play_ = nullptr;
};
