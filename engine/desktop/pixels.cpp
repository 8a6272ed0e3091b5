#include "engine/desktop/pixels.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace nn::gfx {

void PixelImage::set(int x, int y, Color c) {
  std::uint8_t* p = at(x, y);
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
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
