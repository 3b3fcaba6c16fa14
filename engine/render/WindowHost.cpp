/*
 * Opens an SDL window with an OpenGL 3.3 core context, turns SDL events into runtime input and
 * drives the frame loop. runWindowed() loads the scene if one is named, then calls open() and,
 * only if that succeeds, run(), which uses the window and renderer without testing them. Each turn
 * of the loop pumps events, picks a time step, runs and presents a frame and, outside screenshot
 * runs, waits in pace(). Window events, Escape and AppQuit meet in quit_, which ends the loop.
 * With a screenshot path set, the last frame is read back and written as a PNG.
 */
#include "engine/render/WindowHost.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AppQuit.h"
#include "engine/platform/Gamepads.h"
#include "engine/render/DebugText.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WindowRenderer.h"

namespace engine {
namespace {

// Letters, digits and function keys are mapped by their offset, so these runs of Key must stay
// contiguous and in order: SDLK_c is Key::A plus 2. Keys not listed become Key::None, which
// handle() does not pass on.
Key keyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_AC_BACK:
            return Key::Back;
        default:
            return Key::None;
    }
}

// The counter has no meaningful zero point, so only the difference between two readings says
// anything.
double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

WindowHost::WindowHost(Runtime& runtime, WindowOptions options)
    : runtime_(runtime), options_(std::move(options)) {}

// Also runs after an open() that failed halfway, which is why the context, the window and the SDL
// flag are each tested first. The runtime must outlive the host, since it is used here.
WindowHost::~WindowHost() {
    // Without this the WindowRenderer would keep a pointer to a destroyed renderer. The comparison
    // leaves a renderer attached by somebody else in place.
    if (auto* w = runtime_.findSystem<WindowRenderer>(); w && renderer_ && w->renderer() == renderer_.get())
        w->attach(nullptr);
    if (context_) {
        // GL objects go while their context is still current.
        renderer_.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    Gamepads::instance().stop();
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowHost::open(std::string& error) {
    // Touch is read as touch; without this SDL would also report each touch as a mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    // Set only after success, so the destructor does not shut down a subsystem this host never
    // started.
    sdlInit_ = true;
    // These attributes must be set before the window is created, because SDL chooses the window's
    // pixel format and the context version from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = std::max(1, options_.width), h = std::max(1, options_.height);
    SDL_Rect usable;
    // A portrait window taller than a laptop screen is shrunk to fit, keeping its shape; a
    // screenshot keeps the size it was asked for.
    if (options_.screenshotPath.empty() && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        (h > usable.h || w > usable.w)) {
        // The tighter side sets the scale and 0.95 leaves a margin: 1080 x 1920 on a usable 1440 x
        // 810 gives about 0.4008, so the window becomes 432 x 769.
        float k = std::min(static_cast<float>(usable.w) / static_cast<float>(w),
                           static_cast<float>(usable.h) / static_cast<float>(h)) *
                  0.95f;
        w = std::max(1, static_cast<int>(static_cast<float>(w) * k));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * k));
    }
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    // Error returns from here on release nothing themselves; the destructor frees whatever was
    // already created.
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(window_);
    if (!ctx) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    context_ = ctx;
    // An interval of -1 asks for adaptive vsync, which some drivers refuse, so 1 is tried next. If
    // both fail, vsync_ is false and pace() does the waiting.
    vsync_ = options_.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!options_.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it is unknown, which pace() allows for.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0)
        refreshRate_ = mode.refresh_rate;

    GlRenderer::Settings rs;
    rs.shadowMapSize = options_.shadowMapSize;
    // GL calls need a current context, and SDL_GL_CreateContext has just made one current, so the
    // renderer cannot be built any earlier.
    renderer_ = std::make_unique<GlRenderer>(rs);
    if (!renderer_->ready()) {
        error = "renderer: " + renderer_->error();
        return false;
    }
    runtime_.system<RenderWorld>().setDevelopmentView(options_.developmentView);
    runtime_.system<WindowRenderer>().attach(renderer_.get());
    Log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (vsync_ ? ", vsync" : ""));
    updateDrawableSize();
    std::string padError;
    if (!Gamepads::instance().start(padError)) Log::warning(padError + "; playing without a gamepad");
    return true;
}

// On a high-density display the drawable can have more pixels than the window has units. Both
// sizes are kept, because handle() scales mouse positions by their ratio.
void WindowHost::updateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // At least one pixel each way, so Screen is not given a zero size.
    drawableW_ = std::max(1, drawableW_);
    drawableH_ = std::max(1, drawableH_);
    if (Screen::width() != drawableW_ || Screen::height() != drawableH_)
        Screen::setSize(drawableW_, drawableH_);
}

void WindowHost::toggleFullscreen() {
    if (!window_) return;
    // The desktop flag contains the plain fullscreen bit, so either kind of fullscreen counts and
    // is switched back to a window.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateDrawableSize();
}

void WindowHost::handle(const SDL_Event& e) {
    Input& in = runtime_.input();
    // Window coordinates (top-left origin) to drawable pixels with the origin at the bottom-left.
    auto toPixels = [&](float x, float y) {
        // With an 800 x 600 window and a 1600 x 1200 drawable, the mouse at (100, 50) becomes
        // (200, 1100).
        float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1;
        float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1;
        return vec2(x * sx, static_cast<float>(drawableH_) - y * sy);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                updateDrawableSize();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are skipped, since the finger cases
            // already move the pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.setPointer(e.type == SDL_MOUSEBUTTONDOWN,
                          toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.movePointer(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touch positions are 0..1 of the window; only the first finger down is the pointer.
            vec2 p(e.tfinger.x * static_cast<float>(drawableW_),
                   (1 - e.tfinger.y) * static_cast<float>(drawableH_));
            auto id = static_cast<long long>(e.tfinger.fingerId);
            // A negative primaryFinger_ means no finger is tracked. Further fingers are ignored
            // until the tracked one lifts, and one still resting then does not take over: only a
            // new touch does.
            if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) {
                primaryFinger_ = id;
                in.setPointer(true, p);
            } else if (id == primaryFinger_) {
                if (e.type == SDL_FINGERUP) {
                    in.setPointer(false, p);
                    primaryFinger_ = -1;
                } else {
                    in.movePointer(p);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            Key k = keyFromSdl(e.key.keysym.sym);
            // Key repeat is filtered out, otherwise holding F11 or F3 would keep switching back
            // and forth. These keys still reach the input below like others.
            if (down && !e.key.repeat) {
                if (k == Key::F11) toggleFullscreen();
                if (k == Key::F3) {
                    auto& world = runtime_.system<RenderWorld>();
                    world.setDevelopmentView(!world.developmentView());
                }
                if (k == Key::Escape && options_.escapeQuits) quit_ = true;
            }
            if (k != Key::None && !e.key.repeat) in.setKey(k, down);
            break;
        }
        default:
            Gamepads::instance().handle(e, in);
            break;
    }
}

bool WindowHost::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Asked after the queue is drained, so a quit requested while handling events takes effect
    // before the next frame.
    if (AppQuit::requested()) quit_ = true;
    return !quit_;
}

void WindowHost::frame(float dt, bool capture) {
    // Refreshed before the frame runs, so drawing and the read-back below work with the same size.
    updateDrawableSize();
    runtime_.makeCurrent();
    // The frame is drawn inside the runtime's frame, in its render step (WindowRenderer); what is left
    // here is to read it back and present it.
    runtime_.system<WindowRenderer>().attach(renderer_.get());
    runtime_.frame(dt);
    // Must come before the swap, after which the contents of the back buffer are undefined.
    if (capture) capture_ = renderer_->readPixels(drawableW_, drawableH_);
    SDL_GL_SwapWindow(window_);
}

// Waits until one frame time after frameStart. With vsync on a 60 Hz display, a target of 60
// returns at once and a target of 30 waits for about 33.3 ms; without vsync, a target of 0 or less
// counts as 60.
void WindowHost::pace(double frameStart) {
    int target = runtime_.timeState().targetFrameRate;
    // Vsync already holds the frame to the display; wait only for a target below its rate.
    bool vsyncPaces = vsync_ && (target <= 0 || (refreshRate_ > 0 && target >= refreshRate_));
    if (vsyncPaces) return;
    if (target <= 0) target = 60;
    double frameTime = 1.0 / std::min(target, 1000);
    double wake = frameStart + frameTime;
    for (double now = nowSeconds(); now < wake; now = nowSeconds()) {
        double left = wake - now;
        // Sleeping can overshoot, so it stops short and the loop spins through the rest: with 10.5
        // ms left it sleeps 9 ms and spins about 1.5 ms.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
}

int WindowHost::run() {
    bool shooting = !options_.screenshotPath.empty();
    // A count of 0 or less means no limit, except for a screenshot, which needs at least one
    // frame.
    long long frames = shooting ? std::max(1LL, options_.frames) : options_.frames;
    // A step given in the options wins, a screenshot falls back to 1/60 s so its timing does not
    // depend on the machine, and 0 means measured time.
    float fixed = options_.fixedDeltaTime > 0 ? options_.fixedDeltaTime : (shooting ? 1.0f / 60.0f : 0.0f);
    double last = nowSeconds();
    for (long long i = 0; frames <= 0 || i < frames; ++i) {
        double start = nowSeconds();
        if (!pumpEvents()) break;
        // Measured from start to start, so the wait in pace() is included. After a stall of 3 s
        // the game advances by only 0.25 s.
        float dt = fixed > 0 ? fixed : static_cast<float>(std::clamp(start - last, 0.0, 0.25));
        last = start;
        bool lastFrame = frames > 0 && i + 1 == frames;
        if (options_.beforeFrame) options_.beforeFrame(i + 1);
        frame(dt, shooting && lastFrame);
        // A screenshot run is about the picture, not about real time.
        if (!shooting) pace(start);
    }
    if (shooting) {
        std::string error;
        if (!capture_.writePng(options_.screenshotPath, &error)) {
            Log::error("screenshot: " + error);
            return 2;
        }
        const RenderStats& st = runtime_.system<RenderWorld>().lastFrameStats();
        Log::info("screenshot written: " + options_.screenshotPath + " (" + std::to_string(st.drawCalls) +
                  " draw calls, " + std::to_string(st.shadowDrawCalls) + " for shadows, " +
                  std::to_string(st.opaqueBatches) + " opaque batches, " + std::to_string(st.instances) +
                  " instances)");
    }
    return 0;
}

// Returns 0 on success, 1 when the scene or the window cannot be opened, and 2 from run() when the
// screenshot cannot be written.
int runWindowed(Runtime& runtime, const WindowOptions& options) {
    if (!options.scene.empty()) {
        std::string error;
        // A name the runtime knows goes through loadScene(), anything else through loadSceneNow().
        // Only the latter fills in error, hence the test for an empty reason below.
        bool ok = runtime.sceneByName(options.scene) ? runtime.loadScene(options.scene)
                                                     : runtime.loadSceneNow(options.scene, error);
        if (!ok) {
            Log::error("cannot load scene " + options.scene + (error.empty() ? "" : ": " + error));
            return 1;
        }
    }
    WindowHost host(runtime, options);
    std::string error;
    if (!host.open(error)) {
        Log::error(error);
        return 1;
    }
    return host.run();
}

}  // namespace engine
