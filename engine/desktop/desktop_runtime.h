#pragma once
// The windowed game: an SDL2 window with an OpenGL 3.3 core context, the scene and interface
// renderers in the world's render phase, SDL input and audio, and a real-time loop that can also
// take console commands from a script (one per frame). The only part of the engine that knows
// SDL or OpenGL; nothing of either shows in this header.
#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/desktop/pixels.h"

namespace nn {

class World;
class Console;
struct UiDrawItem;
struct MemoryBreakdown;

struct DesktopOptions {
  /// The window's title; the game names itself.
  std::string title;
  /// Window size in screen coordinates; the drawable may be larger on dense displays. 0 fits the
  /// window to the main screen (window_placement.h); attach() then restores the size and place the
  /// world's preference store remembers.
  int width = 0, height = 0;
  bool fullscreen = false;
  /// Wait for the display's refresh at each frame.
  bool vsync = true;
  /// Sleep between frames so they come no faster than the display's refresh (60 Hz when unknown),
  /// for when the swap does not wait; off, frames run as fast as they can (benchmarks).
  bool frameCap = true;
  /// What the window shows from the moment it opens until the first scene draws over it.
  Color backdrop{0, 0, 0, 1};
};

struct DesktopRunOptions {
  /// Console commands, one run per frame; the run ends after the last. Null plays without a script.
  std::istream* script = nullptr;
  /// Where each command's reply line goes (needed with a script).
  std::ostream* replies = nullptr;
  /// Stop after this many frames (0: until the game quits or the window closes).
  long frames = 0;
  /// Print the frame-time percentiles (one JSON line) to `replies` at the end.
  bool frameStats = false;
  /// Called before every frame (after the script's command of that frame); returning false ends the run.
  std::function<bool()> beforeFrame;
};

/// What the game uses of the windowed runtime, all virtual and defined in this header, so the game
/// can load the runtime from the window module (window_module.h) for a windowed run without linking
/// any of it, and a headless run never loads SDL or OpenGL.
class WindowedGame {
 public:
  virtual ~WindowedGame() = default;
  /// Connects to `world`: the window's remembered size and place, screen size, render hook, input
  /// and the audio back end, then shows the window. Call once, before the first scene loads; the
  /// world must outlive this runtime or be detached first.
  virtual void attach(World& world) = 0;
  /// Undoes attach (the render hook and the audio back end go).
  virtual void detach() = 0;
  /// Adds the window's console commands: `screenshot FILE`, `wait SECONDS` in real time and
  /// `hold_key KEY SECONDS` (a key held down for that long, through the event queue).
  virtual void addCommands(Console& console) = 0;
  /// Runs frames in real time until the game quits, the window closes, the frame limit is reached
  /// or (with a script) the commands end. Returns 1 when a script command failed, else 0.
  virtual int run(Console& console, const DesktopRunOptions& options) = 0;
};

class DesktopRuntime : public WindowedGame {
 public:
  /// Opens the window and the GL context and makes the renderers. Null with `error` saying what is
  /// missing (no display, no OpenGL 3.3 core, no font) when the game cannot be shown.
  static std::unique_ptr<DesktopRuntime> open(const DesktopOptions& options, std::string& error);
  ~DesktopRuntime() override;
  DesktopRuntime(const DesktopRuntime&) = delete;
  DesktopRuntime& operator=(const DesktopRuntime&) = delete;

  void attach(World& world) override;
  void detach() override;
  void addCommands(Console& console) override;
  int run(Console& console, const DesktopRunOptions& options) override;

  /// Draws the current state again and reads it back (rows from the top).
  gfx::PixelImage capture();
  /// capture() written as a PNG; false with `error` when it cannot be written.
  bool screenshot(const std::filesystem::path& file, std::string& error);
  /// Where the memory goes now (attached; printed with the frame statistics).
  MemoryBreakdown memory() const;
  /// Drawable size in pixels.
  int width() const;
  int height() const;

 private:
  DesktopRuntime();
  struct Impl;
  void renderFrame();
  /// Takes up the application's display settings (brightness, fullscreen, scene resolution).
  void applyDisplay();
  /// The interface's draw list with any overlay card over it.
  std::vector<UiDrawItem> interfaceItems(int width, int height);
  /// The scene, then `items` over it.
  void drawWorld(int width, int height, const std::vector<UiDrawItem>& items);
  void frameRealtime();
  /// Puts the window where the preference store remembers it, kept on a screen that exists.
  void restoreWindow();
  /// Remembers the window's size and place while it is a window (not fullscreen or maximised).
  void rememberWindow();
  /// Notes a window event (SDL's number) that may mean the player left or came back.
  void windowEvent(int event);
  /// Sends the game to the background or brings it back once a departure or return has settled.
  void followPresence();
  std::unique_ptr<Impl> impl_;
};

}  // namespace nn
