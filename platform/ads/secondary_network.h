#pragma once
// The secondary ad network: placements (an interstitial and a rewarded video, set up on the
// network's side) are loaded and then shown by placement id, each call with its listener.
//
//   network.initialize(gameId, testMode, {.complete = ..., .failed = ...});
//   network.load(placement, {.loaded = ..., .failedToLoad = ...});
//   network.show(placement, {.start = ..., .complete = ...});  // after loaded
//
// Listeners are copied and kept until their call has run; threads as in primary_network.h.
// A show of a placement that has not loaded fails with NotReady.
#include <functional>
#include <string>

namespace nn::adnet {

enum class SecondaryInitError { InternalError, InvalidArgument };
enum class SecondaryLoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class SecondaryShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Timeout
};
/// How the viewer left a shown placement.
enum class CompletionState { Completed, Skipped, Unknown };

/// The error names the game writes into its log lines, e.g. "NO_FILL".
const char* errorName(SecondaryInitError e);
const char* errorName(SecondaryLoadError e);
const char* errorName(SecondaryShowError e);
/// "COMPLETED", "SKIPPED", "UNKNOWN".
const char* completionName(CompletionState s);

struct SecondaryInitListener {
  std::function<void()> complete{};
  std::function<void(SecondaryInitError, const std::string& message)> failed{};
};

struct SecondaryLoadListener {
  std::function<void(const std::string& placement)> loaded{};
  std::function<void(const std::string& placement, SecondaryLoadError, const std::string& message)> failedToLoad{};
};

struct SecondaryShowListener {
  std::function<void(const std::string& placement, SecondaryShowError, const std::string& message)> failure{};
  std::function<void(const std::string& placement)> start{};
  std::function<void(const std::string& placement)> click{};
  std::function<void(const std::string& placement, CompletionState)> complete{};
};

class SecondaryNetwork {
 public:
  virtual ~SecondaryNetwork() = default;
  /// Starts the network for `gameId`; test mode serves test ads only.
  virtual void initialize(const std::string& gameId, bool testMode, SecondaryInitListener listener) = 0;
  /// Loads `placement`; the listener may be empty (nothing is told).
  virtual void load(const std::string& placement, SecondaryLoadListener listener) = 0;
  /// Shows a loaded `placement`; it is used up by the show.
  virtual void show(const std::string& placement, SecondaryShowListener listener) = 0;
};

}  // namespace nn::adnet
