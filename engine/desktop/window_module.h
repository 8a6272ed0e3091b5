#pragma once
// The windowed runtime as a module the game loads at run time: a headless run then never maps SDL,
// OpenGL and the libraries they pull in, which costs a start-up of its own. The module exports one
// function with C linkage; the engine it calls into is the game's own, exported by the executable.
#include <memory>
#include <string>

#include "engine/desktop/desktop_runtime.h"

namespace nn {

/// The module's file name, looked for beside the executable.
constexpr const char* kWindowModuleFile = "nightnursery-window.so";
/// The name of its entry point, a WindowModuleOpen.
constexpr const char* kWindowModuleEntry = "nn_window_module_open";
/// DesktopRuntime::open across the module boundary: the runtime (owned by the caller) or null with
/// `error` set.
using WindowModuleOpen = WindowedGame* (*)(const DesktopOptions& options, std::string& error);

}  // namespace nn
