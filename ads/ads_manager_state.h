#pragma once
// Process-wide state of the ads manager that other parts of the ads module
// read: the debug-log switch, the live manager and the app-open manager.
#include <atomic>

#include "engine/core/handle.h"

namespace nn {

class AdHandler;
class Component;

struct AdsManagerState {
  AdsManagerState() = delete;

  /// Switch of the module's debug log: true silences Logging::Log. False until an ads manager,
  /// when created, copies its DisableDebugLogs here. Written on the main thread, read anywhere.
  static inline std::atomic<bool> Logs{false};

  /// The live ads manager, or none; the ads manager stores itself here when created.
  static inline Ref<AdHandler> _instance;
  /// The app-open ad manager of the run, or none; it stores itself here when created. The facade
  /// calls its operation "ShowAppOpenAd" by name.
  static inline Ref<Component> appOpenInstance;

  /// The live ads manager: `_instance`, else the first ad component in the game world, which is
  /// then stored and kept across scene loads. Null when there is none. Main thread.
  static AdHandler* instance();

  /// Back to the start of a run: Logs false, no managers.
  static void resetForTests();
};

}  // namespace nn
