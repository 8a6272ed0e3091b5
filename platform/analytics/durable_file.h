#pragma once
// Small files that must survive a crash or a power cut: written whole to a
// temporary sibling, flushed, renamed over the old one, folder flushed.
#include <filesystem>
#include <string>

namespace nn {

/// Replaces `file` with `text` durably; on failure keeps the old file and sets `error`.
bool replaceFileDurably(const std::filesystem::path& file, const std::string& text, std::string& error);

/// The whole of `file`; false (with `error`) when it cannot be read.
bool readFileText(const std::filesystem::path& file, std::string& text, std::string& error);

/// Flushes a folder's entries (creations, renames, removals) to the device.
bool syncFolder(const std::filesystem::path& folder, std::string& error);

/// "what: <errno text>" for the last failed system call.
std::string systemError(const std::string& what);

}  // namespace nn
