/*
 * Holds the pixel work on RGBA8 images: storing colours as bytes, averaging an image down to half
 * size, and moving images to and from PNG files through stb. The file functions report failure by
 * returning false with a message.
 */
#include "engine/desktop/pixels.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace nn::gfx {

void PixelImage::set(int x, int y, Color c) {
  std::uint8_t* p = at(x, y);
  // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, not 127.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
}

PixelImage halfSize(const PixelImage& src) {
  PixelImage dst(std::max(1, src.width / 2), std::max(1, src.height / 2));
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) {
      // The limits matter when a side is 1 pixel long: both samples then fall on the same one.
      // With an odd width of 5 the result is 2 wide and the last column is not read.
      const int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
      const int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
      const std::uint8_t *a = src.at(x0, y0), *b = src.at(x1, y0), *c = src.at(x0, y1), *d = src.at(x1, y1);
      std::uint8_t* out = dst.at(x, y);
      // Adding 2 rounds the mean: a sum of 10 gives 3.
      for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  return dst;
}

bool savePng(const std::filesystem::path& file, const PixelImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = "cannot write '" + file.string() + "': the image is empty";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write '" + file.string() + "'";
    return false;
  }
  return true;
}

bool loadPng(const std::filesystem::path& file, PixelImage& image, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for four channels whatever the file holds, so the data matches the size of
  // the image copied into below.
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = "cannot read '" + file.string() + "': " + (why ? why : "unknown error");
    return false;
  }
  image = PixelImage(w, h);
  std::memcpy(image.rgba.data(), data, image.rgba.size());
  stbi_image_free(data);
  return true;
}

}  // namespace nn::gfx
