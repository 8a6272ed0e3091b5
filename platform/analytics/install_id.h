#pragma once
// The id of this install: random, made on first use and kept in the data folder.
#include <filesystem>
#include <string>

namespace nn {

/// The file name of the install id in the data folder.
inline constexpr const char* kInstallIdFileName = "install-id";

/// A fresh random id: 32 lower-case hexadecimal digits.
std::string newInstallId();

/// The id stored in `dataDir`, made and stored durably when absent or unreadable. When it cannot be
/// stored, returns a fresh id for this run only and sets `error`.
std::string loadInstallId(const std::filesystem::path& dataDir, std::string& error);

}  // namespace nn
