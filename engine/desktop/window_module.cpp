#include "engine/desktop/window_module.h"

extern "C" nn::WindowedGame* nn_window_module_open(const nn::DesktopOptions& options, std::string& error) {
  // The entry point must match the loader's type exactly; this fails to build when it drifts.
  [[maybe_unused]] constexpr nn::WindowModuleOpen kChecked = &nn_window_module_open;
  return nn::DesktopRuntime::open(options, error).release();
}
