#pragma once
// Services of the host application: URLs, quitting, network reachability,
// screen size, orientation and sleep time-out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nn {

class Log;

enum class Reachability { NotReachable, CarrierData, LocalAreaNetwork };
/// "none", "carrier" or "lan".
const char* reachabilityName(Reachability r);

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
/// Sleep time-out value that keeps the screen on.
constexpr int kSleepNever = -1;

/// Opens URLs on the host; the headless one only records them.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Called with a URL already checked to be http or https.
  virtual void open(const std::string& url) = 0;
};

/// Hands each URL to the desktop's URL handler (xdg-open; open on macOS), which shows it in the
/// system's browser. Started without a shell and left to run on its own (engine/core/host_process.h).
std::unique_ptr<UrlOpener> makeDesktopUrlOpener(Log& log);

/// What the player chose for the picture. The windowed runtime applies it at the next frame;
/// headless runs only keep it.
struct DisplaySettings {
  /// Lifts (above 1) or deepens (below 1) the scene's dark tones; 1 draws it as lit. See brightnessCurve.
  float brightness = 1;
  bool fullscreen = false;
  /// Share of the window's width and height the scene is drawn at (0.25..1); 0 lets the runtime
  /// choose it so that a frame takes no longer than the display's refresh.
  float renderScale = 0.5f;
};

/// A colour channel 0..1 as drawn at `brightness`: channel ^ (1 / brightness), so black stays black
/// and white stays white while the tones between move. The renderer applies the same curve.
float brightnessCurve(float channel, float brightness);

class Application {
 public:
  explicit Application(Log& log) : log_(log) {}

  /// Opens an http or https URL; anything else is refused with a warning. Returns whether it was opened.
  bool openUrl(const std::string& url);
  /// URLs opened so far, oldest first.
  const std::vector<std::string>& openedUrls() const { return opened_; }
  /// Replaces the opener (default: record and log only).
  void setUrlOpener(std::unique_ptr<UrlOpener> opener) { opener_ = std::move(opener); }

  /// Asks the application to quit; the world runs quit callbacks and saves the preferences.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// The current reachability, from the provider (default: local-area network).
  Reachability reachability() const { return provider_ ? provider_() : Reachability::LocalAreaNetwork; }
  void setReachabilityProvider(std::function<Reachability()> provider) { provider_ = std::move(provider); }

  ScreenOrientation orientation() const { return orientation_; }
  void setOrientation(ScreenOrientation o) { orientation_ = o; }
  /// Seconds before the screen dims, or kSleepNever.
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

  /// Screen size in pixels (1280x720 headless).
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void setScreenSize(int width, int height);

  const DisplaySettings& display() const { return display_; }
  void setDisplay(const DisplaySettings& settings) { display_ = settings; }

 private:
  Log& log_;
  std::unique_ptr<UrlOpener> opener_;
  std::vector<std::string> opened_;
  std::function<Reachability()> provider_;
  bool quitRequested_ = false;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  int sleepTimeout_ = 0;
  int width_ = 1280, height_ = 720;
  DisplaySettings display_;
};

}  // namespace nn
