#pragma once
// The windowed runtime for a windowed run, loaded from its module beside the executable.
#include <memory>
#include <string>

#include "engine/desktop/desktop_runtime.h"

namespace nn {

/// DesktopRuntime::open through the window module; null with `error` saying what failed (the
/// module missing or unloadable, or the window itself).
std::unique_ptr<WindowedGame> openWindowModule(const DesktopOptions& options, std::string& error);

}  // namespace nn
