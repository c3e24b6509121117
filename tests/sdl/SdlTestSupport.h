#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/backend/sdl/SdlHandles.h"
#include "platform/backend/sdl/SdlSession.h"

// The colour of one pixel of a surface.
inline SDL_Color pixelAt(SDL_Surface* surface, int x, int y) {
    Uint32 value = 0;
    SDL_LockSurface(surface);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, sizeof value);
    SDL_UnlockSurface(surface);
    SDL_Color colour{};
    SDL_GetRGBA(value, surface->format, &colour.r, &colour.g, &colour.b, &colour.a);
    return colour;
}

// A fresh folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/swipequest-sdl-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made != nullptr) path_ = std::string(made) + "/";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Ends with '/'; empty when the folder could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One offscreen SDL session per test and a folder for the pictures it makes.
class SdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = vg::SdlSession::open({/*offscreen=*/true});
        ASSERT_NE(session_, nullptr);
        temp_ = std::make_unique<TempDir>();
        dir_ = temp_->path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        temp_.reset();
        session_.reset();
    }

    // A software renderer drawing into a fresh RGBA surface.
    vg::SdlRendererPtr surfaceRenderer(int width, int height) {
        target_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
        if (!target_) return nullptr;
        return vg::SdlRendererPtr(SDL_CreateSoftwareRenderer(target_.get()));
    }

    // Writes a picture of one colour (with a different 1-pixel left column,
    // so orientation can be checked) and returns its path.
    std::string writePicture(const std::string& name, int width, int height, SDL_Color fill,
                             SDL_Color edge = {0, 0, 0, 255}) {
        vg::SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
        SDL_Rect column{0, 0, 1, height};
        SDL_FillRect(surface.get(), &column, SDL_MapRGBA(surface->format, edge.r, edge.g, edge.b, edge.a));
        const std::string path = dir_ + name;
        EXPECT_EQ(IMG_SavePNG(surface.get(), path.c_str()), 0);
        return path;
    }

    static SDL_Color pixelOf(SDL_Surface* surface, int x, int y) { return pixelAt(surface, x, y); }

    std::unique_ptr<vg::SdlSession> session_;
    std::unique_ptr<TempDir> temp_;
    vg::SdlSurfacePtr target_;
    std::string dir_;
};
