/*
 * Opens an SDL window and renderer, turns SDL events into the game's input events and shows the
 * game's draw lists as frames. create makes the session, window, renderer, fonts and drawer in
 * that order, because each later one needs an earlier one. pollEvents passes queued events through
 * translate, whose mouse, background and text input flags keep a touch or a change of state from
 * being reported twice. present draws into a texture of the frame's size, limited to the regions
 * SdlFrameCache finds changed, and copies that texture to the window. Screenshots read the same
 * texture back.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlScreenshot.h"
#include "platform/render/PictureHeader.h"

namespace vg {

namespace {

KeyCode keyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        default:
            // Other keys keep their low 16 bits as an offset from Other: SDLK_a is 97 and gives
            // Other + 97. SDL sets bit 30 on keys that have no character, and the mask drops it,
            // so F1 (0x4000003A) gives Other + 58.
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Other) + static_cast<int>(key & 0xFFFF));
    }
}

// The GL_RENDERER text of the renderer's OpenGL context, or the empty text
// when it draws with something else.
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
    // Six letters are compared so that "opengles" and "opengles2" pass as well as "opengl".
    // Renderers such as "direct3d" or "software" give the empty text.
    if (std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so nothing here links to an OpenGL library. glGetString answers only
    // while a context is current, which is why create asks right after making the renderer.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// The name may stand anywhere in the text, as drivers put details around it, and case counts. The
// empty text matches nothing, so a renderer that doesn't use OpenGL is kept.
bool SdlBackend::isSoftwareGl(const std::string& glRenderer) {
    // Mesa's rasterisers and the generic software fallbacks.
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"};
    for (const char* name : kSoftware) {
        if (glRenderer.find(name) != std::string::npos) return true;
    }
    return false;
}

// Works on a copy, in which a variable that is set wins over the option. Unset and empty variables
// are treated alike and leave the option as it was.
SdlBackend::Options SdlBackend::Options::withEnvironment() const {
    Options options = *this;
    const auto env = [](const char* name) {
        const char* value = SDL_getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    if (!env("SWIPEQUEST_SCREENSHOT").empty()) options.screenshotPath = env("SWIPEQUEST_SCREENSHOT");
    const std::string frame = env("SWIPEQUEST_SCREENSHOT_FRAME");
    if (!frame.empty()) {
        char* end = nullptr;
        const long n = std::strtol(frame.c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so the check on end refuses "12a".
        // The range refuses 0 and the clamped result of an overflow. A refused value leaves the
        // earlier frame number in place.
        if (end != nullptr && *end == '\0' && n >= 1 && n <= 1000000) {
            options.screenshotFrame = static_cast<int>(n);
        } else {
            Log::print("SDL: SWIPEQUEST_SCREENSHOT_FRAME is not a frame number: %s", frame.c_str());
        }
    }
    const bool noDisplay = env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty();
    // screenshotPath already holds the environment's value here, so a screenshot asked for either
    // way counts.
    if (env("SWIPEQUEST_OFFSCREEN") == "1" || env("SDL_VIDEODRIVER") == "offscreen" ||
        (!options.screenshotPath.empty() && noDisplay)) {
        options.offscreen = true;
    }
    return options;
}

SDL_Event SdlBackend::mouseEvent(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        // Motion events carry a mask of the held buttons, not a button number: button 1 becomes 1
        // and button 3 becomes 4.
        event.motion.state = SDL_BUTTON(button);
    } else {
        // The fields not set stay zero, including the button's state. translate tells press from
        // release by the event type alone.
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

std::shared_ptr<SdlBackend> SdlBackend::create(const Options& options) {
    // The constructor is private, so make_shared cannot be used. From here on an early return
    // frees whatever has been made, through the destructor.
    std::shared_ptr<SdlBackend> backend(new SdlBackend());
    backend->session_ = SdlSession::open({options.offscreen});
    if (!backend->session_) return nullptr;

    // With high density allowed, the renderer's output can have more pixels than the window has
    // units. getFrameSize reports the pixels and mouseToDesign converts between the two.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.offscreen ? SDL_WINDOW_HIDDEN : 0);
    // Called a second time if the first window has to be replaced. Width and height are raised to
    // at least 1.
    const auto openWindow = [&] {
        backend->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                                                std::max(options.height, 1), flags));
        if (!backend->window_) Log::print("SDL: cannot open a window: %s", SDL_GetError());
        return backend->window_ != nullptr;
    };
    if (!openWindow()) return nullptr;
    // The session is asked rather than the options, so its own answer decides how to draw.
    bool software = options.software || backend->session_->isOffscreen();
    Uint32 rendererFlags = SDL_RENDERER_TARGETTEXTURE;
    rendererFlags |= software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync && !software) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    backend->renderer_.reset(SDL_CreateRenderer(backend->window_.get(), -1, rendererFlags));
    if (backend->renderer_ && !software) {
        const std::string gl = glRendererOf(backend->renderer_.get());
        if (isSoftwareGl(gl)) {
            // A window made for OpenGL keeps it for its framebuffer: a new
            // plain window for the software renderer.
            Log::print("SDL: OpenGL draws in software here (%s); using SDL's software renderer", gl.c_str());
            // The renderer goes before its window, as it draws into it.
            backend->renderer_.reset();
            backend->window_.reset();
            if (!openWindow()) return nullptr;
            software = true;
        }
    }
    // After the swap above there is a new window but no renderer, and this makes one for it.
    if (software && !backend->renderer_) {
        backend->renderer_.reset(
            SDL_CreateRenderer(backend->window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    // Here the accelerated attempt failed. The window is kept, and SDL_GetError is read before the
    // next attempt can replace its text.
    if (!backend->renderer_ && !software) {
        Log::print("SDL: no accelerated renderer (%s), drawing in software", SDL_GetError());
        backend->renderer_.reset(
            SDL_CreateRenderer(backend->window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!backend->renderer_) {
        Log::print("SDL: cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    FontMap fonts;
    // A mapping that cannot be read does not stop the start: loadFile logs the reason and fonts
    // stays without mapped names.
    if (!options.fontMapPath.empty()) fonts.loadFile(options.fontMapPath);
    backend->fonts_ = std::make_unique<TtfFontCache>(std::move(fonts));
    backend->metrics_ = std::make_unique<TtfFontMetrics>(*backend->fonts_);
    backend->drawer_ = std::make_unique<SdlRenderer>(backend->renderer_.get(), *backend->fonts_);
    // Desktop SDL starts with text input on; only a text field turns it on.
    SDL_StopTextInput();
    backend->screenshotPath_ = options.screenshotPath;
    // Compared with presents_, which is 1 during the first present, so 0 and negative numbers are
    // raised to 1.
    backend->screenshotFrame_ = static_cast<std::size_t>(std::max(options.screenshotFrame, 1));
    backend->quitAfterScreenshot_ = options.quitAfterScreenshot;
    backend->reuseFrames_ = options.reuseFrames;
    return backend;
}

// session_ is not reset here. As the first member declared it is destroyed last, after everything
// that needs SDL running.
SdlBackend::~SdlBackend() {
    // Before the renderer, whose textures these are.
    frame_.reset();
    drawer_.reset();
    metrics_.reset();
    fonts_.reset();
    renderer_.reset();
    window_.reset();
}

Size SdlBackend::getFrameSize() const {
    int width = 0;
    int height = 0;
    // In pixels, not window units. If SDL cannot tell, the default window size stands in, so
    // callers still get a size above zero.
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return Size(960, 640);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

Vec2 SdlBackend::mouseToDesign(int x, int y, const ScreenMetrics& metrics) const {
    // Mouse positions are in window units, which a high-density screen
    // makes smaller than pixels.
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    const Size pixels = getFrameSize();
    // A window 960 units wide with 1920 pixels of output gives 2, so x = 100 becomes pixel 200
    // before frameToDesign. A window size of zero leaves the factor at 1.
    const float sx = windowWidth > 0 ? pixels.width / windowWidth : 1;
    const float sy = windowHeight > 0 ? pixels.height / windowHeight : 1;
    return metrics.frameToDesign(Vec2(x * sx, y * sy));
}

void SdlBackend::toBackground(std::vector<InputEvent>& out) {
    // Minimising and the system's own background event both lead here, and just the first is
    // reported.
    if (background_) return;
    background_ = true;
    // The touch is cancelled before EnterBackground goes out, so the game isn't left with a finger
    // down. With mouseDown_ cleared, the later button release is ignored.
    if (mouseDown_) {
        mouseDown_ = false;
        out.push_back(InputEvent::touch(InputEventType::TouchCancelled, 0, Vec2()));
    }
    out.push_back(InputEvent::simple(InputEventType::EnterBackground));
}

void SdlBackend::toForeground(std::vector<InputEvent>& out) {
    // Showing, restoring and maximising all lead here. The first showing of a new window finds
    // background_ false and reports nothing.
    if (!background_) return;
    background_ = false;
    out.push_back(InputEvent::simple(InputEventType::EnterForeground));
}

void SdlBackend::pollEvents(const ScreenMetrics& metrics, std::vector<InputEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(event, metrics, out);
    // One sample for each poll, placed after the queued events, and none in the background.
    if (accelerometer_ && !background_) {
        // No accelerometer on the desktop: at rest face up, and holding S shakes.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        double x = 0;
        if (keys != nullptr && keys[SDL_SCANCODE_S] != 0) {
            // The sign flips with each poll while S is held, so x goes 1.6, -1.6, 1.6: a swing of
            // 3.2 between neighbouring samples.
            shakeSign_ = !shakeSign_;
            x = shakeSign_ ? 1.6 : -1.6;
        }
        out.push_back(InputEvent::acceleration(x, 0, -1, clock_->now()));
    }
}

void SdlBackend::translate(const SDL_Event& event, const ScreenMetrics& metrics, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // mouseDown_ is the whole state of touch 0. Moves and releases count only while it is
            // set, so hovering, other buttons and a release after a cancelled touch send nothing.
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                out.push_back(InputEvent::touch(InputEventType::TouchBegan, 0,
                                                mouseToDesign(event.button.x, event.button.y, metrics)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                out.push_back(InputEvent::touch(InputEventType::TouchMoved, 0,
                                                mouseToDesign(event.motion.x, event.motion.y, metrics)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                out.push_back(InputEvent::touch(InputEventType::TouchEnded, 0,
                                                mouseToDesign(event.button.x, event.button.y, metrics)));
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (textInput_ && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                // A line feed is a chunk of its own; the field closes on it.
                out.push_back(InputEvent::textInput("\n"));
                break;
            }
            // Held keys repeat only for deleting.
            if (event.key.repeat == 0 || key == SDLK_BACKSPACE) {
                out.push_back(InputEvent::keyEvent(InputEventType::KeyPressed, keyOf(key)));
            }
            break;
        }
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            // While a field has the keyboard, Backspace edits the field and is
            // never the game's back key.
            if (key == SDLK_BACKSPACE && textInput_) break;
            // Enter's press went to the field as text and not as KeyPressed, so its release is
            // dropped too while the field is active.
            if (textInput_ && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) break;
            out.push_back(InputEvent::keyEvent(InputEventType::KeyReleased, keyOf(key)));
            break;
        }
        case SDL_TEXTINPUT:
            // Text outside a field is ignored, and so are empty chunks.
            if (textInput_ && event.text.text[0] != '\0') out.push_back(InputEvent::textInput(event.text.text));
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Makes the next present copy frame_ to the window even if no command changed.
                    showAgain_ = true;
                    break;
                // Only minimising: X11 hides and shows a new window once
                // while mapping it, which must not look like leaving.
                case SDL_WINDOWEVENT_MINIMIZED:
                    toBackground(out);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    toForeground(out);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                // Leaving alone cancels nothing, so a drag may go outside the window and come
                // back.
                case SDL_WINDOWEVENT_LEAVE:
                    // A press that leaves with the window never ends over a button.
                    if (mouseDown_ && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        mouseDown_ = false;
                        out.push_back(InputEvent::touch(InputEventType::TouchCancelled, 0, Vec2()));
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground(out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground(out);
            break;
        case SDL_QUIT:
            out.push_back(InputEvent::simple(InputEventType::Quit));
            break;
        default:
            break;
    }
}

void SdlBackend::present(const DrawList& list, const ScreenMetrics& metrics) {
    const Size size = getFrameSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (!frame_ || width != frameWidth_ || height != frameHeight_) {
        // SDL refuses textures without area, hence at least 1 by 1 for a frame of size zero.
        frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       std::max(width, 1), std::max(height, 1)));
        frameWidth_ = width;
        frameHeight_ = height;
        // The new texture holds none of the old frame's pixels, so there is nothing to build on
        // and the frame must be drawn whole.
        frames_.forget();
        if (!frame_) Log::print("SDL: no frame target (%s); drawing straight to the window", SDL_GetError());
    }
    // Without a frame target the window is drawn on directly, every frame.
    if (!reuseFrames_ || !frame_) frames_.forget();
    // A null frame_ makes the window itself the target, so the same calls serve both cases.
    SDL_SetRenderTarget(renderer_.get(), frame_.get());
    const auto bounds = [this, &metrics](const DrawList& commands, std::size_t from, std::size_t to) {
        return drawer_->pixelBounds(commands, metrics, from, to);
    };
    // compare also stores this list as the one to measure the next against. Call it once for each
    // present, and draw what it returns, or the texture and the stored list drift apart.
    const std::vector<SDL_Rect> changed = frames_.compare(list, size, metrics, bounds);
    const bool draw = !changed.empty();
    if (draw) drawFrame(list, metrics, changed);
    // Counts calls, not drawn frames, so the screenshot's frame is reached even when the picture
    // stands still.
    ++presents_;
    if (!screenshotPath_.empty() && presents_ == screenshotFrame_) {
        // Read before SDL_RenderPresent, after which a window's back buffer is no longer defined.
        // This matters when there is no frame_.
        SDL_SetRenderTarget(renderer_.get(), frame_.get());
        screenshotWritten_ = SdlScreenshot::writePng(renderer_.get(), screenshotPath_);
        if (screenshotWritten_) Log::print("Screenshot of frame %zu: %s", presents_, screenshotPath_.c_str());
        if (quitAfterScreenshot_) {
            SDL_Event quit{};
            // Goes through SDL's queue, so the game gets Quit from a later pollEvents. It is sent
            // even if writing failed; screenshotWritten_ tells the two apart.
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    // With nothing new to show the call ends here without waiting for vsync, so a caller cannot
    // rely on present to pace its loop.
    if (!draw && !showAgain_) return;
    showAgain_ = false;
    if (frame_) {
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        // Copies the pixels as they are. Blending would mix translucent ones with whatever the
        // window held.
        SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_.get());
    ++shown_;
}

void SdlBackend::drawFrame(const DrawList& list, const ScreenMetrics& metrics, const std::vector<SDL_Rect>& changed) {
    ++drawn_;
    // Each region is drawn with the whole list again, so a few of them.
    constexpr std::size_t kMostRegions = 4;
    const std::vector<SDL_Rect> regions = SdlFrameCache::joined(changed, kMostRegions);
    long long area = 0;
    // Added up in 64 bits. For 960 x 640 the frame is 614400 pixels, so regions of 307200 or more
    // in total are drawn as a whole frame.
    for (const SDL_Rect& region : regions) area += static_cast<long long>(region.w) * region.h;
    SDL_SetRenderTarget(renderer_.get(), frame_.get());
    // Most of the frame changed: drawn whole, as it comes.
    if (2 * area >= static_cast<long long>(frameWidth_) * frameHeight_) {
        drawer_->draw(list, metrics);
        return;
    }
    for (const SDL_Rect& region : regions) {
        // A pixel of margin for what rounding may spread.
        const SDL_Rect wider{region.x - 1, region.y - 1, region.w + 2, region.h + 2};
        const SDL_Rect frame{0, 0, frameWidth_, frameHeight_};
        SDL_Rect inside{};
        if (SDL_IntersectRect(&wider, &frame, &inside)) drawer_->drawRegion(list, metrics, inside);
    }
    // Called once after the last region, not after each.
    drawer_->endFrame();
}

bool SdlBackend::saveScreenshot(const std::string& pngPath) {
    // frame_ keeps the last picture after it was shown, which the window's buffer need not do.
    // Without that texture there is nothing dependable to read.
    if (presents_ == 0 || !frame_) {
        Log::write("Screenshot: no frame drawn yet");
        return false;
    }
    SDL_SetRenderTarget(renderer_.get(), frame_.get());
    const bool written = SdlScreenshot::writePng(renderer_.get(), pngPath);
    // Leaves the window as the target, and present sets its own again.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return written;
}

std::optional<Size> SdlBackend::readPictureSize(const std::string& fullPath) {
    return PictureHeader::readSize(fullPath);
}

void SdlBackend::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) Log::print("SDL: clipboard: %s", SDL_GetError());
}

std::string SdlBackend::getClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    // SDL hands the text over to the caller, so it is copied first and then freed with SDL's own
    // function. Null is fine here.
    SDL_free(text);
    return result;
}

void SdlBackend::setTextInputActive(bool active) {
    // translate reads this flag to decide whether Enter, Backspace and typed text belong to a
    // field or to the game.
    textInput_ = active;
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace vg
