#include "engine/desktop/light_patterns.h"

#include <algorithm>
#include <cmath>

namespace nn::gfx {

PixelImage makeLightPattern(LightPattern pattern, int size) {
  PixelImage img(size, size);
  const float n = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
      const float edge = std::min({u, v, 1 - u, 1 - v});
      float k = edge < 1.5f / n ? 0.0f : 1.0f;
      if (pattern == LightPattern::Panes) {
        // The frame and the cross of a window of four panes; rain runs down the glass.
        const bool frame = edge < 0.08f || std::fabs(u - 0.5f) < 0.035f || std::fabs(v - 0.5f) < 0.035f;
        const float rain = 0.85f + 0.15f * std::sin(u * 97.0f + std::sin(v * 13.0f + u * 41.0f) * 2.0f);
        k = frame ? 0.0f : rain;
      }
      img.set(x, y, {k, k, k, 1});
    }
  return img;
}

}  // namespace nn::gfx
