/*
 * Implements the host services that need more than an accessor: opening URLs, the brightness curve
 * and the screen size. openUrl checks the address, records and logs it, and only then passes it to
 * the opener, if one is set. The desktop opener starts the platform's handler program and logs a
 * failure to start.
 */
#include "engine/core/application.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/host_process.h"
#include "engine/core/log.h"

namespace nn {

const char* reachabilityName(Reachability r) {
  switch (r) {
    case Reachability::NotReachable:
      return "none";
    case Reachability::CarrierData:
      return "carrier";
    case Reachability::LocalAreaNetwork:
      return "lan";
  }
  return "none";
}

float brightnessCurve(float channel, float brightness) {
  // The lower clamp keeps the division away from zero. With channel 0.25, brightness 2 gives
  // 0.25^(1/2) = 0.5 and brightness 0.5 gives 0.25^2 = 0.0625.
  const float b = std::clamp(brightness, 0.1f, 10.0f);
  return std::pow(std::clamp(channel, 0.0f, 1.0f), 1.0f / b);
}

namespace {

bool isWebUrl(const std::string& url) {
  auto lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  // Control characters and spaces have no place in a URL handed to another program.
  bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
  std::size_t hostStart = url.find("//") + 2;
  return scheme && clean && url.size() > hostStart && url[hostStart] != '/';
}

// A refused address goes to the log as one line: control characters are written as \xNN.
std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

class DesktopUrlOpener : public UrlOpener {
 public:
  explicit DesktopUrlOpener(Log& log) : log_(log) {}
  void open(const std::string& url) override {
#if defined(__APPLE__)
    const std::string handler = "open";
#else
    const std::string handler = "xdg-open";
#endif
    // A nonzero result is an errno value. The failure is only logged: openUrl has already recorded
    // the URL and still returns true.
    if (int error = startDetached({handler, url}))
      log_.warning("could not start " + handler + " for " + url + ": " + std::strerror(error));
  }

 private:
  Log& log_;
};

}  // namespace

std::unique_ptr<UrlOpener> makeDesktopUrlOpener(Log& log) { return std::make_unique<DesktopUrlOpener>(log); }

bool Application::openUrl(const std::string& url) {
  if (!isWebUrl(url)) {
    log_.warning("refused to open '" + printable(url) + "': only http and https addresses are opened");
    return false;
  }
  opened_.push_back(url);
  log_.info("open URL " + url);
  if (opener_) opener_->open(url);
  return true;
}

void Application::setScreenSize(int width, int height) {
  // A size with either side zero or negative is ignored whole, keeping the previous pair.
  if (width > 0 && height > 0) {
    width_ = width;
    height_ = height;
  }
}

}  // namespace nn
