#pragma once
// RGBA8 images in memory, and PNG files of them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace nn::gfx {

/// Rows from the top, 4 bytes per pixel (red, green, blue, alpha).
struct PixelImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  PixelImage() = default;
  PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
  std::uint8_t* at(int x, int y) {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
  /// Writes a colour with channels 0..1 (clamped).
  void set(int x, int y, Color c);
};

/// Half the width and height (at least 1): each pixel the mean of the (up to) 2 x 2 it covers, as a
/// mipmap level is made.
PixelImage halfSize(const PixelImage& src);

/// Writes `image` as a PNG; false with `error` naming the file when that fails.
bool savePng(const std::filesystem::path& file, const PixelImage& image, std::string& error);
/// Reads a PNG (or any format stb_image knows) as RGBA; false with `error` when it cannot.
bool loadPng(const std::filesystem::path& file, PixelImage& image, std::string& error);

}  // namespace nn::gfx
