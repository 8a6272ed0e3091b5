/*
 * Opens an SDL window with an OpenGL 3.3 core context and runs a World in it in real time. open
 * builds the window and renderers, attach ties them to a world, and run loops until the world, the
 * console, the window or a limit ends it. Each pass may execute one script line and then steps the
 * world through frameRealtime; renderFrame, installed as the world's render hook, polls events,
 * applies display settings, draws and swaps. detach undoes attach and has to happen while the
 * world still exists. The console commands advance frames through the same frameRealtime.
 */
#include "engine/desktop/desktop_runtime.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <optional>
#include <ostream>

#include "engine/console/console.h"
#include "engine/console/tokenizer.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/desktop/audio_device.h"
#include "engine/desktop/font.h"
#include "engine/desktop/frame_stats.h"
#include "engine/desktop/input_driver.h"
#include "engine/desktop/key_names.h"
#include "engine/desktop/overlay_input.h"
#include "engine/desktop/resolution_governor.h"
#include "engine/desktop/scene_renderer.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/desktop/window_placement.h"
#include "engine/ui/overlay_card.h"
#include "engine/ui/ui_system.h"

namespace nn {
namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point t) { return std::chrono::duration<double>(SteadyClock::now() - t).count(); }

// The usable area of every display, the main one first.
std::vector<desktop::WindowBox> screens() {
  std::vector<desktop::WindowBox> out;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    // Displays that fail the query or report an empty area are left out, so the list can be empty
    // and callers must allow for that.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

}  // namespace

struct DesktopRuntime::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<gfx::SceneRenderer> scene;
  std::unique_ptr<gfx::UiRenderer> ui;
  std::unique_ptr<desktop::InputDriver> input;
  std::unique_ptr<audio::AudioDevice> audio;
  // Borrowed, and null except between attach() and detach().
  World* world = nullptr;
  bool closeRequested = false;
  bool fullscreen = false;
  // The display settings' fullscreen as last acted on; unset before the first frame.
  std::optional<bool> settingsFullscreen;
  desktop::ResolutionGovernor governor;
  bool automaticScale = false;
  // When the current frame's work began; the automatic resolution scale is steered by the time
  // since then.
  SteadyClock::time_point frameStart = SteadyClock::now();
  // The time-out last passed on to SDL, kept so that SDL is called only on a change.
  int sleepTimeout = 0;
  SteadyClock::time_point lastRender = SteadyClock::now(), lastFrame = SteadyClock::now();
  // Milliseconds per frame for the closing statistics; run() clears it at the start.
  std::vector<double> frameMs;
  std::int64_t firstFrameNs = 0;
};

DesktopRuntime::DesktopRuntime() : impl_(std::make_unique<Impl>()) {}

// The order matters: the world lets go of the fonts and the hook first, the renderers go while
// their GL context still exists, then the context, the window and SDL itself.
DesktopRuntime::~DesktopRuntime() {
  detach();
  impl_->ui.reset();
  impl_->scene.reset();
  impl_->input.reset();
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

std::unique_ptr<DesktopRuntime> DesktopRuntime::open(const DesktopOptions& o, std::string& error) {
  // Stops SDL from turning touches into mouse events and the reverse, which would deliver one
  // press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    // The message is put together before SDL_Quit, while SDL's error text still belongs to this
    // failure.
    error = std::string("no display to open a window on (") + SDL_GetError() + "); use --headless to run without one";
    SDL_Quit();
    return nullptr;
  }
  // SDL falls back to drivers that show nothing; a player needs a real display unless one of
  // those was asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    error = "no display to open a window on (SDL found only the '" + driver +
            "' video driver); use --headless to run without one";
    SDL_Quit();
    return nullptr;
  }
  // From here on a failed step can simply return: the destructor frees whatever has been created
  // and shuts SDL down.
  std::unique_ptr<DesktopRuntime> rt(new DesktopRuntime);
  Impl& im = *rt->impl_;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene has its own depth and stencil offscreen; a window without them lets a software
  // rasteriser take its fast path for the upscale and the interface drawn over it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // Hidden until attach() has put it where the player left it.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  desktop::WindowBox box{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height};
  SDL_Rect display;
  if (o.fullscreen && SDL_GetDisplayBounds(0, &display) == 0) {
    // The whole screen from the start: without a window manager nothing would resize it later.
    box = {display.x, display.y, display.w, display.h};
  } else if (o.width <= 0 || o.height <= 0) {
    const std::vector<desktop::WindowBox> all = screens();
    // Without a requested size the window is fitted to the first screen, or is 1280 x 720 where no
    // screen reports a usable area.
    box = all.empty() ? desktop::WindowBox{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720}
                      : desktop::fittedWindow(all.front());
  }
  im.window = SDL_CreateWindow(o.title.c_str(), box.x, box.y, std::max(box.width, 64), std::max(box.height, 64), flags);
  if (!im.window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  im.fullscreen = o.fullscreen;
  im.context = SDL_GL_CreateContext(im.window);
  // epoxy gives the version as ten times the major number plus the minor, so 33 is 3.3. It needs a
  // current context, which SDL_GL_CreateContext has just provided.
  if (!im.context || epoxy_gl_version() < 33) {
    error =
        std::string("no OpenGL 3.3 core context (") + (im.context ? "the driver offers less" : SDL_GetError()) + ")";
    return nullptr;
  }
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  // The renderers come after the context check because they work with GL. An exception from either
  // becomes the error text, and the one already built goes with rt.
  try {
    im.scene = std::make_unique<gfx::SceneRenderer>();
    im.ui = std::make_unique<gfx::UiRenderer>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  im.input = std::make_unique<desktop::InputDriver>(im.window);
  return rt;
}

// Counts drawable pixels, not window units: on a high-density display a window 1280 units wide may
// be 2560 pixels wide.
int DesktopRuntime::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int DesktopRuntime::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// The window is placed while still hidden, so the player does not see it jump, and its pixel size
// is read after it is shown. The world then holds pointers to this runtime's fonts and a hook that
// captures `this`, so detach() must run before the runtime goes away.
void DesktopRuntime::attach(World& world) {
  Impl& im = *impl_;
  im.world = &world;
  restoreWindow();
  SDL_SetWindowMinimumSize(im.window, desktop::kMinWindowWidth, desktop::kMinWindowHeight);
  SDL_ShowWindow(im.window);
  world.app().setScreenSize(width(), height());
  // Lines break where the window's font will draw them.
  world.ui().setTextMetrics(&im.ui->font(false), &im.ui->font(true));
  world.setRenderHook([this] { renderFrame(); });
  im.audio = audio::AudioDevice::open(world);
}

void DesktopRuntime::restoreWindow() {
  Impl& im = *impl_;
  // A fullscreen start has no use for the remembered box.
  if (im.fullscreen) return;
  const std::optional<desktop::WindowBox> saved = desktop::rememberedWindow(im.world->prefs());
  if (!saved) return;  // a first start keeps the window fitted to the main screen
  // Checked against the screens connected now, which may differ from those of the last session.
  const std::optional<desktop::WindowBox> box = desktop::placeWindow(saved, screens());
  if (!box) return;
  SDL_SetWindowSize(im.window, box->width, box->height);
  SDL_SetWindowPosition(im.window, box->x, box->y);
}

void DesktopRuntime::rememberWindow() {
  Impl& im = *impl_;
  const Uint32 flags = SDL_GetWindowFlags(im.window);
  // In these states the geometry is not one the player chose for a normal window. Saving it would
  // overwrite the box to return to.
  if (!im.world || im.fullscreen || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) return;
  desktop::WindowBox box;
  SDL_GetWindowPosition(im.window, &box.x, &box.y);
  SDL_GetWindowSize(im.window, &box.width, &box.height);
  // Moving and resizing send many events; the preferences are written only when the box has really
  // changed.
  if (desktop::rememberedWindow(im.world->prefs()) != box) desktop::rememberWindow(im.world->prefs(), box);
}

void DesktopRuntime::detach() {
  Impl& im = *impl_;
  // Makes a second call harmless, which the destructor relies on when the owner has already
  // detached.
  if (!im.world) return;
  im.world->setRenderHook(nullptr);
  im.world->ui().setTextMetrics(nullptr, nullptr);
  im.audio.reset();
  im.world = nullptr;
}

void DesktopRuntime::renderFrame() {
  Impl& im = *impl_;
  World& world = *im.world;
  // Capped at a quarter of a second, so a long stall does not reach the input as one huge step.
  const double dt = std::min(secondsSince(im.lastRender), 0.25);
  im.lastRender = SteadyClock::now();
  // A card up over the game takes the viewer's presses; the game gets none of them.
  OverlayCardHost* cards = world.findSystem<OverlayCardHost>();
  // Told before the events are polled, so that this frame's presses already meet the right state.
  im.input->setCovered(world, cards && cards->card());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The card is looked up anew for each event, so once it is gone the later events of the same
    // frame no longer press it.
    if (cards && cards->card() && pressesOverlayCard(e, layoutOverlayCard(width(), height()), im.input->geometry()))
      cards->press();
    // Only noted here; the frame is finished and the loops in run(), hold_key and wait stop on the
    // flag.
    if (e.type == SDL_QUIT) im.closeRequested = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      world.app().setScreenSize(width(), height());
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED))
      rememberWindow();
    // Key repeats are ignored, otherwise holding F11 would flip the window back and forth.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
      im.fullscreen = !im.fullscreen;
      SDL_SetWindowFullscreen(im.window, im.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    im.input->handle(world, e);
  }
  im.input->update(world, dt);
  // "Never" keeps the screen awake; any other time-out lets the desktop's screen saver run.
  if (world.app().sleepTimeout() != im.sleepTimeout) {
    im.sleepTimeout = world.app().sleepTimeout();
    if (im.sleepTimeout == kSleepNever)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  // Comes before the size is read, since it may switch the window to or from fullscreen.
  applyDisplay();
  const int w = width(), h = height();
  // Catches a size change that no event in this frame has reported.
  if (w != world.app().screenWidth() || h != world.app().screenHeight()) world.app().setScreenSize(w, h);
  drawWorld(w, h);
  if (im.automaticScale) {
    // The frame's whole work, drawing finished, against the display's refresh.
    glFinish();
    // The time is taken before the swap, so waiting for vertical sync does not count as work. The
    // refresh rate is asked for each frame because the window may have moved to another display;
    // 60 stands in if the query fails.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(im.window);
    const double hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 60;
    im.scene->setResolutionScale(im.governor.update(secondsSince(im.frameStart), hz));
  }
  SDL_GL_SwapWindow(im.window);
  // Zero means that no frame has been shown yet, so only the first swap sets the time.
  if (!im.firstFrameNs) im.firstFrameNs = monotonicNs();
}

void DesktopRuntime::applyDisplay() {
  Impl& im = *impl_;
  const DisplaySettings& d = im.world->app().display();
  im.scene->setBrightness(d.brightness);
  // Acted on when the setting changes (and on the first frame only towards fullscreen), so that
  // F11 and --fullscreen keep working beside it.
  if (!im.settingsFullscreen ? d.fullscreen && !im.fullscreen : *im.settingsFullscreen != d.fullscreen) {
    im.fullscreen = d.fullscreen;
    SDL_SetWindowFullscreen(im.window, im.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  // Stores the setting, not the window's state. If F11 makes the window fullscreen while the
  // setting stays false, the next frame compares false with false and leaves the window alone.
  im.settingsFullscreen = d.fullscreen;
  // A render scale of zero or less means automatic. The governor is reset only on the change to
  // automatic, starting from the scale in use, so that later frames keep what it has measured.
  const bool automatic = d.renderScale <= 0;
  if (automatic && !im.automaticScale) im.governor.reset(im.scene->resolutionScale());
  im.automaticScale = automatic;
  if (!automatic) im.scene->setResolutionScale(d.renderScale);
}

void DesktopRuntime::drawWorld(int w, int h) {
  Impl& im = *impl_;
  World& world = *im.world;
  im.scene->draw(world, w, h);
  std::vector<UiDrawItem> items = world.ui().drawList();
  if (const OverlayCardHost* cards = world.findSystem<OverlayCardHost>(); cards && cards->card()) {
    // The card's items are appended last and so are drawn over the rest of the interface. They are
    // laid out with the same two fonts that draw them.
    std::vector<UiDrawItem> card = overlayCardDrawList(*cards->card(), w, h, im.ui->font(false), im.ui->font(true));
    items.insert(items.end(), std::make_move_iterator(card.begin()), std::make_move_iterator(card.end()));
  }
  im.ui->draw(items, w, h);
}

gfx::PixelImage DesktopRuntime::capture() {
  Impl& im = *impl_;
  const int w = width(), h = height();
  // Drawn afresh because the back buffer's content is undefined after a swap. With a world
  // attached, the picture shows its state at this moment.
  if (im.world) drawWorld(w, h);
  glFinish();
  gfx::PixelImage image(w, h);
  std::vector<std::uint8_t> rows(image.rgba.size());
  // Rows are read without padding, which the stride of w * 4 below counts on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(w) * 4;
  // For h = 720, image row 0 is copied from GL row 719 and row 719 from row 0.
  for (int y = 0; y < h; ++y)  // GL reads bottom-up
    std::copy_n(&rows[static_cast<size_t>(h - 1 - y) * stride], stride, &image.rgba[static_cast<size_t>(y) * stride]);
  // Alpha is forced to opaque, or whatever blending left there would show as transparency in the
  // saved picture.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool DesktopRuntime::screenshot(const std::filesystem::path& file, std::string& error) {
  return gfx::savePng(file, capture(), error);
}

// Steps the attached world once by the real time since the previous step began. The limits keep
// the step above zero and turn a two-second stall into 0.25 s.
void DesktopRuntime::frameRealtime() {
  Impl& im = *impl_;
  const double dt = std::clamp(secondsSince(im.lastFrame), 1e-4, 0.25);
  const auto start = SteadyClock::now();
  im.lastFrame = start;
  im.frameStart = start;
  im.world->frame(dt);
  im.frameMs.push_back(secondsSince(start) * 1000.0);
}

// The commands capture `this`, so the console must not execute them once the runtime is gone.
void DesktopRuntime::addCommands(Console& console) {
  console.addCommand("screenshot", "FILE", [this](CommandContext&, const Console::Args& args) -> json {
    std::string error;
    if (!screenshot(args[0].text, error)) throw CommandError(error);
    return {{"file", args[0].text}, {"width", width()}, {"height", height()}};
  });
  console.addCommand("hold_key", "KEY SECONDS", [this](CommandContext& ctx, const Console::Args& args) -> json {
    const SDL_Scancode key = desktop::keyOfName(args[0].text);
    if (key == SDL_SCANCODE_UNKNOWN)
      throw CommandError("KEY expects a key name such as E or Space, got '" + args[0].text + "'");
    char* end = nullptr;
    const double seconds = std::strtod(args[1].text.c_str(), &end);
    // Rejects text without a number, text after the number and, through the negated comparison,
    // NaN, which a plain `seconds < 0` would let through.
    if (end == args[1].text.c_str() || *end != '\0' || !(seconds >= 0) || seconds > 600)
      throw CommandError("SECONDS expects a number from 0 to 600, got '" + args[1].text + "'");
    // Through the event queue, so the key goes the way a real one does.
    auto send = [key](bool down) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.type = e.type;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = key;
      SDL_PushEvent(&e);
    };
    // The loop below tests its condition at the end, so even 0 seconds gives one frame with the
    // key down. The frame after the release lets the world see the key come up.
    send(true);
    const auto start = SteadyClock::now();
    do frameRealtime();
    while (secondsSince(start) < seconds && !ctx.world().quitting() && !impl_->closeRequested);
    send(false);
    frameRealtime();
    return nullptr;
  });
  console.addCommand("wait", "SECONDS", [this](CommandContext& ctx, const Console::Args& args) -> json {
    char* end = nullptr;
    const double seconds = std::strtod(args[0].text.c_str(), &end);
    if (end == args[0].text.c_str() || *end != '\0' || !(seconds >= 0) || seconds > 1e6)
      throw CommandError("SECONDS expects a number from 0 to 1000000, got '" + args[0].text + "'");
    const auto start = SteadyClock::now();
    while (secondsSince(start) < seconds && !ctx.world().quitting() && !impl_->closeRequested) frameRealtime();
    return nullptr;
  });
}

// Needs an attached world. Returns 1 if a script command failed, even when later ones succeeded,
// and 0 otherwise.
int DesktopRuntime::run(Console& console, const DesktopRunOptions& o) {
  Impl& im = *impl_;
  World& world = *im.world;
  bool failed = false, scriptDone = o.script == nullptr;
  im.frameMs.clear();
  // Time spent before the run, such as loading, is kept out of the first step.
  im.lastFrame = SteadyClock::now();
  long frames = 0;
  while (!world.quitting() && !console.finished() && !im.closeRequested) {
    if (!scriptDone) {
      std::string line;
      if (std::getline(*o.script, line)) {
        // Scripts with Windows line ends leave a carriage return behind, which would become part
        // of the last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        json reply = console.execute(line);
        if (!reply.is_null()) {
          // A reply without an "ok" field counts as a failure. The run goes on, and only the exit
          // code remembers it.
          if (!reply.value("ok", false)) failed = true;
          if (o.replies) *o.replies << replyLine(reply) << '\n' << std::flush;
        }
        if (console.finished()) break;
      } else {
        // As headless: the end of the commands ends the run.
        break;
      }
    }
    if (o.beforeFrame && !o.beforeFrame()) break;
    frameRealtime();
    // A limit of zero or less means none. Frames run inside hold_key or wait do not count towards
    // it, though their times go into the statistics.
    if (o.frames > 0 && ++frames >= o.frames) break;
  }
  if (o.frameStats && o.replies) {
    FrameTimeSummary stats = summarizeFrameTimes(im.frameMs);
    stats.firstFrameNs = im.firstFrameNs;
    auto glText = [](GLenum name) {
      // glGetString returns null on an error, and a std::string must not be built from that.
      const GLubyte* text = glGetString(name);
      return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    };
    stats.renderer = glText(GL_RENDERER);
    stats.glVersion = glText(GL_VERSION);
    *o.replies << frameStatsLine(stats) << '\n' << std::flush;
  }
  // The loop can also end through the window, the script or the frame limit; the world is then
  // still running and is told to quit here.
  if (!world.quitting()) world.quit();
  return failed ? 1 : 0;
}

}  // namespace nn
