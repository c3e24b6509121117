/*
 * Tests the SDL backend with no display: events pushed into SDL's queue are read back as engine
 * events, draw lists are presented and read back from PNG files, and start-up options are taken
 * from the environment. The fixture makes one offscreen backend for each test, with metrics for a
 * design area of 960 x 640, and poll() is the way its input comes out. The option tests make their
 * own backends, because they change the environment or need a chosen screenshot frame.
 */
#include <gtest/gtest.h>

#include <optional>

#include "SdlTestSupport.h"
#include "platform/base/Log.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace {

using vg::InputEvent;
using vg::InputEventType;
using vg::KeyCode;

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        vg::SdlBackend::Options options;
        options.offscreen = true;
        options.fontMapPath = SWIPEQUEST_SOURCE_DIR "/config/fonts.json";
        backend_ = vg::SdlBackend::create(options);
        ASSERT_NE(backend_, nullptr);
        // Needed before the first poll, which uses the metrics to turn pixels into design points.
        metrics_ = vg::ScreenMetrics(backend_->getFrameSize(), vg::Size(960, 640), vg::ResolutionPolicy::NoBorder);
        poll();  // whatever the new window reported
    }

    // Returns only what this call took from the queue, in order. Polled events are gone, so
    // calling it and dropping the result gives a test a fresh start.
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> out;
        backend_->pollEvents(metrics_, out);
        return out;
    }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        return vg::SdlBackend::mouseEvent(type, x, y, button);
    }
    // SDL_Event is a union, so it is zeroed before the few fields that matter are set. A repeat
    // other than 0 marks the presses that a held key goes on sending.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::shared_ptr<vg::SdlBackend> backend_;
    vg::ScreenMetrics metrics_;
};

TEST_F(SdlBackendTest, WindowIsTheDesignSizeWithARealClock) {
    EXPECT_EQ(backend_->getFrameSize(), vg::Size(960, 640));
    EXPECT_TRUE(backend_->isOffscreen());
    EXPECT_STREQ(backend_->getName(), "sdl");
    EXPECT_DOUBLE_EQ(backend_->getMaxFrameDelta(), 0.25);
    const double t0 = backend_->getClock()->now();
    SDL_Delay(5);
    EXPECT_GT(backend_->getClock()->now(), t0);
    // Real glyph widths: not the headless 0.5 x size per ASCII character.
    auto& metrics = backend_->getFontMetrics();
    const float wide = metrics.measureWidth("arial.ttf", 20, "WWWW");
    const float narrow = metrics.measureWidth("arial.ttf", 20, "iiii");
    // With a fixed width per character both texts would be equally wide, 4 x 0.5 x 20 = 40, and
    // this would fail.
    EXPECT_GT(wide, narrow * 2);
    EXPECT_GT(metrics.measureWidth("W12_0.ttc", 20, "默认"), 30);
    EXPECT_EQ(metrics.measureWidth("arial.ttf", 20, ""), 0);
    // The byte 0xff is not valid UTF-8. It must still take up room, and not make the whole text
    // fail or vanish.
    EXPECT_GT(metrics.measureWidth("arial.ttf", 20, "a\xff"), metrics.measureWidth("arial.ttf", 20, "a"));
    EXPECT_GE(metrics.lineHeight("arial.ttf", 20), 20);
}

TEST_F(SdlBackendTest, ResizedWindowDrawsAndMapsTouchesAtItsNewSize) {
    SDL_SetWindowSize(backend_->sdlWindow(), 1280, 640);
    // Lets the backend handle the window's own resize events before its size is read.
    poll();
    ASSERT_EQ(backend_->getFrameSize(), vg::Size(1280, 640));
    // Wider than 3:2 under NoBorder: the width fills the window, the top and
    // bottom of the design area are cut off.
    const vg::ScreenMetrics wide(backend_->getFrameSize(), vg::Size(960, 640), vg::ResolutionPolicy::NoBorder);
    // poll() maps with this member, so it has to change with the window. The scale is the larger
    // of 1280 / 960 and 640 / 640, which is 4/3, and pixel 640 becomes 480; with the old metrics
    // it would stay 640.
    metrics_ = wide;
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, 640, 320);
    SDL_PushEvent(&down);
    const auto events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].point, vg::Vec2(480, 320));  // the window's centre is the design centre

    const TempDir temp;
    vg::DrawList list;
    vg::DrawFill fill;
    fill.local = vg::Rect(0, 0, 960, 640);
    fill.color = {0, 255, 0, 255};
    list.add(fill);
    backend_->present(list, wide);
    ASSERT_TRUE(backend_->saveScreenshot(temp.path() + "wide.png"));
    vg::SdlSurfacePtr shot(IMG_Load((temp.path() + "wide.png").c_str()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(pixelAt(shot.get(), 640, 320).g, 255);
}

TEST_F(SdlBackendTest, MouseKeysAndWindowBecomeEngineEvents) {
    // The steps run on one backend and build on each other: whether a touch is down and whether
    // the window is minimised carries over from row to row, so their order matters.
    struct Step {
        SDL_Event event;
        std::vector<InputEventType> expected;
    };
    const Step steps[] = {
        {mouse(SDL_MOUSEMOTION, 10, 10), {}},  // no button: no touch
        {mouse(SDL_MOUSEBUTTONDOWN, 100, 40, SDL_BUTTON_RIGHT), {}},
        {mouse(SDL_MOUSEBUTTONDOWN, 100, 40), {InputEventType::TouchBegan}},
        {mouse(SDL_MOUSEBUTTONDOWN, 100, 40), {}},  // one touch at a time
        {mouse(SDL_MOUSEMOTION, 200, 40), {InputEventType::TouchMoved}},
        {mouse(SDL_MOUSEBUTTONUP, 300, 40), {InputEventType::TouchEnded}},
        {mouse(SDL_MOUSEBUTTONUP, 300, 40), {}},
        {key(SDL_KEYDOWN, SDLK_ESCAPE), {InputEventType::KeyPressed}},
        {key(SDL_KEYDOWN, SDLK_ESCAPE, 1), {}},  // held keys do not repeat
        {key(SDL_KEYUP, SDLK_ESCAPE), {InputEventType::KeyReleased}},
        {key(SDL_KEYUP, SDLK_BACKSPACE), {InputEventType::KeyReleased}},
        {window(SDL_WINDOWEVENT_HIDDEN), {}},  // a window being mapped, not minimised
        {window(SDL_WINDOWEVENT_SHOWN), {}},
        {mouse(SDL_MOUSEBUTTONDOWN, 5, 5), {InputEventType::TouchBegan}},
        {window(SDL_WINDOWEVENT_MINIMIZED), {InputEventType::TouchCancelled, InputEventType::EnterBackground}},
        {window(SDL_WINDOWEVENT_HIDDEN), {}},
        {window(SDL_WINDOWEVENT_RESTORED), {InputEventType::EnterForeground}},
        {window(SDL_WINDOWEVENT_RESTORED), {}},
        {[] { SDL_Event e{}; e.type = SDL_QUIT; return e; }(), {InputEventType::Quit}},
    };
    int index = 0;
    // Counting from 0, step 14 minimises the window while the touch of step 13 is down, so the
    // touch is cancelled before the game goes to the background. The second restore, at step 17,
    // finds the game in the foreground already and gives nothing.
    for (const auto& step : steps) {
        // The table is const and SDL_PushEvent wants a pointer it could write to. It returns 1
        // when the event was queued and 0 when a filter dropped it.
        SDL_Event copy = step.event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
        std::vector<InputEventType> got;
        // Polling after each push ties the events to their step, and comparing whole lists also
        // catches one too many.
        for (const auto& e : poll()) got.push_back(e.type);
        EXPECT_EQ(got, step.expected) << "step " << index;
        ++index;
    }
}

TEST_F(SdlBackendTest, TouchPointsAndKeyCodes) {
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    SDL_Event up = mouse(SDL_MOUSEBUTTONUP, 480, 640);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    const auto touches = poll();
    ASSERT_EQ(touches.size(), 2u);
    // Pixels y down from the top-left; design points y up.
    EXPECT_EQ(touches[0].touchId, 0);
    // The height minus the pixel's y: 640 - 0 = 640 for the press and 640 - 640 = 0 for the
    // release.
    EXPECT_EQ(touches[0].point, vg::Vec2(0, 640));
    EXPECT_EQ(touches[1].point, vg::Vec2(480, 0));

    struct Case {
        SDL_Keycode sym;
        KeyCode code;
    };
    // The letter stands for keys without a name of their own here: 1000 plus SDL's key code, so a
    // is 1097.
    const Case cases[] = {{SDLK_ESCAPE, KeyCode::Back},     {SDLK_AC_BACK, KeyCode::Back},
                          {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_RETURN, KeyCode::Enter},
                          {SDLK_a, static_cast<KeyCode>(1000 + 'a')}};
    for (const auto& c : cases) {
        SDL_Event e = key(SDL_KEYUP, c.sym);
        SDL_PushEvent(&e);
        const auto got = poll();
        ASSERT_EQ(got.size(), 1u) << c.sym;
        EXPECT_EQ(got[0].key, c.code) << c.sym;
    }
    // The numbers are pinned as well as the names, so a new value put in before them in the enum
    // is noticed.
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    EXPECT_EQ(static_cast<int>(KeyCode::Backspace), 7);
}

TEST_F(SdlBackendTest, BackspaceNeverReachesTheGameWhileAFieldHasTheKeyboard) {
    backend_->setTextInputActive(true);
    SDL_Event events[] = {key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_BACKSPACE, 1),
                          key(SDL_KEYUP, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN),
                          key(SDL_KEYUP, SDLK_ESCAPE)};
    // Six keys give four events: both Backspace presses come through but not its release, the
    // press of Return turns into a line feed and its release into nothing, and the release of
    // Escape is kept. The typed text is the fifth.
    for (auto& e : events) SDL_PushEvent(&e);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // SDL's text field is a small fixed array. This character takes three bytes in UTF-8, plus the
    // closing zero.
    std::strcpy(typed.text.text, "发");
    SDL_PushEvent(&typed);
    std::vector<std::pair<InputEventType, std::string>> got;
    // The text is compared for TextInput only; for other kinds an empty one stands in.
    for (const auto& e : poll()) got.emplace_back(e.type, e.type == InputEventType::TextInput ? e.text : "");
    const std::vector<std::pair<InputEventType, std::string>> expected = {
        {InputEventType::KeyPressed, ""},   // deleting, held
        {InputEventType::KeyPressed, ""},
        {InputEventType::TextInput, "\n"},  // the line feed closes the field
        {InputEventType::KeyReleased, ""},  // Escape still is the back key
        {InputEventType::TextInput, "发"},
    };
    EXPECT_EQ(got, expected);

    backend_->setTextInputActive(false);
    // The same release that was held back above must come through once no field is active. The
    // typed event can be pushed again because SDL queued a copy of it.
    SDL_Event release = key(SDL_KEYUP, SDLK_BACKSPACE);
    SDL_PushEvent(&release);
    SDL_PushEvent(&typed);  // typing without a field goes nowhere
    const auto after = poll();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].type, InputEventType::KeyReleased);
    EXPECT_EQ(after[0].key, KeyCode::Backspace);
}

TEST_F(SdlBackendTest, AccelerometerSamplesOnlyWhileOn) {
    EXPECT_TRUE(poll().empty());
    backend_->setAccelerometerEnabled(true);
    // One poll gives one sample while the sensor is on. After it is switched off the next poll
    // must bring none, not even a late one.
    const auto samples = poll();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].type, InputEventType::Acceleration);
    EXPECT_EQ(samples[0].accelZ, -1);
    backend_->setAccelerometerEnabled(false);
    EXPECT_TRUE(poll().empty());
}

TEST_F(SdlBackendTest, ClipboardAndScreenshots) {
    // ASCII and Chinese are mixed to show that UTF-8 comes back unchanged.
    backend_->setClipboardText("wx-account 微信");
    EXPECT_EQ(backend_->getClipboardText(), "wx-account 微信");

    const TempDir temp;
    const std::string& dir = temp.path();
    ASSERT_FALSE(dir.empty());
    EXPECT_FALSE(backend_->saveScreenshot(dir + "early.png"));  // nothing drawn yet

    vg::DrawList list;
    vg::DrawFill fill;
    fill.local = vg::Rect(0, 0, 480, 320);  // the bottom-left quarter
    fill.color = {255, 128, 0, 255};
    list.add(fill);
    backend_->present(list, metrics_);
    ASSERT_TRUE(backend_->saveScreenshot(dir + "shot.png"));
    vg::SdlSurfacePtr shot(IMG_Load((dir + "shot.png").c_str()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 960);
    EXPECT_EQ(shot->h, 640);
    // The fill is at the bottom in design points, so in the PNG it covers x below 480 and y from
    // 320 on. (100, 600) lies inside it and (700, 100) in the opposite quarter, where nothing was
    // drawn.
    const SDL_Color inside = pixelAt(shot.get(), 100, 600);
    const SDL_Color outside = pixelAt(shot.get(), 700, 100);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 128);
    EXPECT_EQ(outside.r, 0);
}

}  // namespace

namespace {

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
public:
    // A null value removes the variable, which lets a test ask for its absence. Each name should
    // be listed once: for a repeated one, the value saved second would be the one just set here,
    // and it would be restored last.
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied before the change, because setenv may overwrite the text
            // that getenv points to. An empty optional means the variable was not set, which is
            // not the same as set to an empty text.
            saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SdlBackendOptionsTest, EnvironmentAsksForScreenshotsAndOffscreenDrawing) {
    struct Case {
        const char* shot;
        const char* frame;
        const char* display;
        const char* offscreen;
        std::string path;
        int frameNumber;
        bool isOffscreen;
    };
    const Case cases[] = {
        {nullptr, nullptr, ":0", nullptr, "", 1, false},
        {"/tmp/a.png", nullptr, ":0", nullptr, "/tmp/a.png", 1, false},
        {"/tmp/a.png", "30", nullptr, nullptr, "/tmp/a.png", 30, true},  // no display
        {nullptr, "abc", ":0", nullptr, "", 1, false},                    // not a number: ignored
        {nullptr, "0", ":0", nullptr, "", 1, false},
        {nullptr, nullptr, ":0", "1", "", 1, true},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so no row sees the values of another. The two variables that are
        // null in all rows are removed so that the machine's own settings cannot decide the
        // result; with DISPLAY gone too, as in the third row, drawing goes offscreen.
        ScopedEnv env({{"SWIPEQUEST_SCREENSHOT", c.shot},
                       {"SWIPEQUEST_SCREENSHOT_FRAME", c.frame},
                       {"DISPLAY", c.display},
                       {"WAYLAND_DISPLAY", nullptr},
                       {"SWIPEQUEST_OFFSCREEN", c.offscreen},
                       {"SDL_VIDEODRIVER", nullptr}});
        const auto options = vg::SdlBackend::Options().withEnvironment();
        EXPECT_EQ(options.screenshotPath, c.path) << c.path;
        // Only a number from 1 up replaces the default of 1: 30 is taken, while abc and 0 leave it
        // as it was.
        EXPECT_EQ(options.screenshotFrame, c.frameNumber) << c.path;
        EXPECT_EQ(options.offscreen, c.isOffscreen) << c.path;
    }
}

TEST(SdlBackendOptionsTest, NoVideoGivesNoBackendAndSaysWhy) {
    std::vector<std::string> lines;
    vg::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    vg::SdlBackend::Options offscreen;
    offscreen.offscreen = true;
    {
        ScopedEnv env({{"SDL_VIDEODRIVER", "no-such-driver"}});
        // SDL knows no driver of this name, so video cannot start and create returns null after
        // logging the reason.
        EXPECT_EQ(vg::SdlBackend::create(vg::SdlBackend::Options()), nullptr);
        // Asked for in the options, offscreen wins over the environment.
        auto backend = vg::SdlBackend::create(offscreen);
        ASSERT_NE(backend, nullptr);
        EXPECT_TRUE(backend->isOffscreen());
    }
    // The sink holds a reference to the local list, so it is taken out once both backends have
    // been tried.
    vg::Log::setSink({});
    ASSERT_FALSE(lines.empty());
    // The failed start came first, so its message is the first line; the second backend may have
    // logged more after it.
    EXPECT_NE(lines.front().find("cannot start video"), std::string::npos) << lines.front();
}

TEST(SdlBackendOptionsTest, ChosenFrameIsWrittenThenTheProgramIsAskedToQuit) {
    const TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string path = temp.path() + "frame3.png";
    vg::SdlBackend::Options options;
    options.offscreen = true;
    options.screenshotPath = path;
    options.screenshotFrame = 3;
    auto backend = vg::SdlBackend::create(options);
    ASSERT_NE(backend, nullptr);
    const vg::ScreenMetrics metrics(backend->getFrameSize(), vg::Size(960, 640), vg::ResolutionPolicy::NoBorder);
    std::vector<InputEvent> events;
    // Takes away what the new window reported, before any frame is presented.
    backend->pollEvents(metrics, events);
    // Frames count from 1, one for each present. Each has a red of its own, 50, 100, 150 and 200,
    // so the saved picture shows which frame it came from.
    for (int frame = 1; frame <= 4; ++frame) {
        vg::DrawList list;
        vg::DrawFill fill;
        fill.local = vg::Rect(0, 0, 960, 640);
        fill.color = {static_cast<std::uint8_t>(frame * 50), 0, 0, 255};
        list.add(fill);
        backend->present(list, metrics);
        events.clear();
        backend->pollEvents(metrics, events);
        const bool quit = !events.empty() && events.back().type == InputEventType::Quit;
        // The request to quit comes in the poll right after the third frame and is not repeated
        // after the fourth, while the written flag stays set.
        EXPECT_EQ(quit, frame == 3) << frame;
        EXPECT_EQ(backend->screenshotWritten(), frame >= 3) << frame;
    }
    // Read after a fourth frame was presented: had that one overwritten the file, red would be
    // 200.
    vg::SdlSurfacePtr shot(IMG_Load(path.c_str()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(pixelAt(shot.get(), 10, 10).r, 150);  // the third frame's colour
}

}  // namespace
