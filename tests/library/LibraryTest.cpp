// libswipequest.so as the host activity loads it: opened with dlopen into a
// program that links none of the game (so the library's engine and
// singletons are the only ones), started and driven through its C surface.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "services/screens/LibraryEntry.h"

namespace {

namespace fs = std::filesystem;

// The library's exports, looked up once; the library stays loaded, as in a host.
struct Surface {
    void* handle = nullptr;
    std::string error;
    decltype(&swipequest_start) start = nullptr;
    decltype(&swipequest_step_frame) stepFrame = nullptr;
    decltype(&swipequest_touch_began) touchBegan = nullptr;
    decltype(&swipequest_touch_moved) touchMoved = nullptr;
    decltype(&swipequest_touch_ended) touchEnded = nullptr;
    decltype(&swipequest_back_key) backKey = nullptr;
    decltype(&swipequest_running_screen) runningScreen = nullptr;
    decltype(&swipequest_scene_dump) sceneDump = nullptr;
    decltype(&swipequest_end) end = nullptr;

    template <class F>
    void find(F& slot, const char* name) {
        slot = reinterpret_cast<F>(::dlsym(handle, name));
        if (!slot) error += std::string(" ") + name;
    }
};

Surface& surface() {
    static Surface s = [] {
        // The development settings unless told otherwise, by ctest or by hand.
        ::setenv("SWIPEQUEST_SETTINGS", SWIPEQUEST_SOURCE_DIR "/config/development.json", 0);
        Surface loaded;
        loaded.handle = ::dlopen(SWIPEQUEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!loaded.handle) {
            loaded.error = ::dlerror();
            return loaded;
        }
        loaded.find(loaded.start, "swipequest_start");
        loaded.find(loaded.stepFrame, "swipequest_step_frame");
        loaded.find(loaded.touchBegan, "swipequest_touch_began");
        loaded.find(loaded.touchMoved, "swipequest_touch_moved");
        loaded.find(loaded.touchEnded, "swipequest_touch_ended");
        loaded.find(loaded.backKey, "swipequest_back_key");
        loaded.find(loaded.runningScreen, "swipequest_running_screen");
        loaded.find(loaded.sceneDump, "swipequest_scene_dump");
        loaded.find(loaded.end, "swipequest_end");
        if (!loaded.error.empty()) loaded.error = "missing exports:" + loaded.error;
        return loaded;
    }();
    return s;
}

// A query's text through a buffer of the size its first call reports.
std::string textOf(const std::function<int(char*, int)>& query) {
    std::string text(static_cast<std::size_t>(query(nullptr, 0)), '\0');
    query(text.data(), static_cast<int>(text.size()) + 1);
    return text;
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(surface().error.empty()) << surface().error;
        std::string pattern = (fs::temp_directory_path() / "swipequest-library-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern + "/";
    }
    void TearDown() override {
        if (surface().end) surface().end();
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    int start(const char* backend = "headless", const char* resources = SWIPEQUEST_ART_ROOT) {
        return surface().start(backend, resources, home_.c_str(), sdkScript_.empty() ? nullptr : sdkScript_.c_str());
    }
    std::string screen() const { return textOf(surface().runningScreen); }
    std::string dump() const { return textOf(surface().sceneDump); }
    // Frames of 1/60 s until the screen runs (false after `frames`).
    bool stepUntil(const std::string& wanted, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            surface().stepFrame(1.0 / 60.0);
            if (screen() == wanted) return true;
        }
        return false;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) surface().stepFrame(1.0 / 60.0);
    }

    std::string home_;
    std::string sdkScript_ = std::string(SWIPEQUEST_SOURCE_DIR) + "/data/standin-sdk.json";
};

TEST_F(LibraryTest, ShowsItsSurfaceAndTheSdkEntryPointsOnly) {
    for (const char* name : {"JNI_OnLoad", "Java_com_marlix_sdk_vorel_VorelCall_handleMethodResult"}) {
        EXPECT_NE(::dlsym(surface().handle, name), nullptr) << name;
    }
    // The engine's director, the configuration and the application object stay inside.
    for (const char* name : {"_ZN2vg8Director11getInstanceEv", "_ZN10ConfigData11getInstanceEv",
                             "_ZN15GameApplication29applicationDidFinishLaunchingEv"}) {
        EXPECT_EQ(::dlsym(surface().handle, name), nullptr) << name;
    }
}

TEST_F(LibraryTest, StartsOnTheHeadlessBackendAndReachesTheLoginPage) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(screen(), "StartMenu");
    EXPECT_TRUE(stepUntil("LoginPage")) << screen() << "\n" << dump();
    EXPECT_EQ(surface().stepFrame(1.0 / 60.0), 1);
}

TEST_F(LibraryTest, TouchesAndTheBackKeyReachTheGame) {
    sdkScript_.clear();  // no SDK: the page logs in by account, with its register button
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(stepUntil("LoginPage"));
    step(60);  // the fade ends; input is off until then
    const std::string text = dump();
    const std::smatch found = [&] {
        std::smatch match;
        std::regex_search(text, match, std::regex(R"(rect=\(([-0-9.]+),([-0-9.]+) ([0-9.]+)x([0-9.]+)\)[^\n]*text="Register")"));
        return match;
    }();
    ASSERT_FALSE(found.empty()) << text;
    const float x = std::stof(found[1]) + std::stof(found[3]) / 2;
    const float y = std::stof(found[2]) + std::stof(found[4]) / 2;
    surface().touchBegan(0, x, y);
    surface().touchMoved(0, x, y);
    surface().touchEnded(0, x, y);
    EXPECT_TRUE(stepUntil("RegisterPage")) << screen();

    step(60);
    EXPECT_EQ(dump().find("ExitGameLayer"), std::string::npos);
    surface().backKey();
    step(1);
    EXPECT_NE(dump().find("ExitGameLayer"), std::string::npos) << dump();
}

TEST_F(LibraryTest, RefusesASecondGameAndBadStarts) {
    // Without a game every call is a no-op.
    EXPECT_EQ(surface().stepFrame(1.0 / 60.0), 0);
    surface().touchBegan(0, 10, 10);
    surface().backKey();
    EXPECT_EQ(surface().runningScreen(nullptr, 0), 0);

    EXPECT_EQ(start("window"), 1);
    EXPECT_EQ(start(nullptr), 1);
    EXPECT_EQ(start("headless", nullptr), 1);
    sdkScript_ = home_ + "missing.json";
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(surface().runningScreen(nullptr, 0), 0);

    sdkScript_ = std::string(SWIPEQUEST_SOURCE_DIR) + "/data/standin-sdk.json";
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(screen(), "StartMenu");
    // A cut name is still terminated; the length is the whole name's.
    char cut[6] = "xxxxx";
    EXPECT_EQ(surface().runningScreen(cut, 5), 9);
    EXPECT_STREQ(cut, "Star");
    EXPECT_EQ(surface().stepFrame(-1.0), 1);
}

// The game ended at a frame and the process left: the library's statics go
// after the engine's, and nothing the game made may outlive it.
class LibraryEndTest : public LibraryTest, public ::testing::WithParamInterface<int> {};

TEST_P(LibraryEndTest, TheProcessEndsCleanlyAfterTheGameEndsAtThatFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, its own threads
    const int frames = GetParam();
    EXPECT_EXIT(
        {
            if (start() != 0) std::_Exit(2);
            step(frames);
            surface().end();
            std::error_code ignored;
            fs::remove_all(home_, ignored);  // this process's own home
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The splash (0.5 s), the fade to the login page (0.5 s) and the page.
INSTANTIATE_TEST_SUITE_P(Frames, LibraryEndTest, ::testing::Values(0, 1, 20, 30, 31, 40, 45, 59, 60, 61, 90, 150),
                         [](const auto& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
