/*
 * Finds the window module in the folder of the running executable, loads it and calls its entry
 * point for a window. A failure before that call gives null with the reason in `error`; the entry
 * point gets the same `error` for its own.
 */
#include "app/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "engine/desktop/window_module.h"

namespace nn {

std::unique_ptr<WindowedGame> openWindowModule(const DesktopOptions& options, std::string& error) {
  std::error_code ec;
  // The link names the running binary, so the working directory does not matter.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the game's own folder: " + ec.message();
    return nullptr;
  }
  const std::filesystem::path file = self.parent_path() / kWindowModuleFile;
  // Never closed: the runtime's code, SDL's threads and its exit handlers stay until the process ends.
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // dlerror clears its message when read, so it is called once and kept.
    const char* why = ::dlerror();
    error = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto open = reinterpret_cast<WindowModuleOpen>(::dlsym(module, kWindowModuleEntry));
  if (!open) {
    error = file.string() + " has no " + kWindowModuleEntry;
    return nullptr;
  }
  return std::unique_ptr<WindowedGame>(open(options, error));
}

}  // namespace nn
