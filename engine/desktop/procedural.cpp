/*
 * Paints the named surface textures from formulas alone, without image files. makeSurfaceTexture()
 * picks a formula by name and hands it to paint(), which calls it with the centre of each pixel as
 * u and v in 0..1 and stores the colour. The formulas build on hash2() for a fixed random value
 * per cell and noise() for smooth variation, so the same name and size give the same picture,
 * however many threads paint it.
 */
#include "engine/desktop/procedural.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>

namespace nn::gfx {
namespace {

// Scrambles the cell and seed with unsigned arithmetic, which wraps on overflow. The low 24 bits
// fit a float exactly, and dividing by their maximum gives 0..1 with both ends included.
float hash2(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise that tiles every `period` cells.
float noise(float x, float y, int period, int seed) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  auto cell = [&](int cx, int cy) {
    // The second modulo brings negative cells into range: with period 8, cell -1 becomes 7 and
    // cell 8 becomes 0, so opposite edges meet.
    return hash2(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  // Eases the fractions so the slope is zero at cell borders and no creases show: 0.25 becomes
  // about 0.156.
  float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
  float a = cell(xi, yi), b = cell(xi + 1, yi), c = cell(xi, yi + 1), d = cell(xi + 1, yi + 1);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

Color mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// `f` must not change any state: large images are painted in bands on a few threads, as the
// surfaces are a noticeable part of start-up.
template <class F>
PixelImage paint(int size, const F& f) {
  PixelImage img(size, size);
  // Bands share no rows, so they write to the image without a lock. The image and `f` are captured
  // by reference, so every helper must be joined before paint() returns.
  auto rows = [&img, &f, size](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < size; ++x)
        img.set(x, y,
                f((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                  (static_cast<float>(y) + 0.5f) / static_cast<float>(size)));
  };
  // The core count may be reported as 0, so it is raised to 1; small images are not worth a
  // thread.
  const int bands = size >= 128 ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<size_t>(bands));
  int mine = size;  // rows [0, mine) are painted here: all of them when no helper can start
  // Hands out bands from the bottom up: size 256 in 4 bands gives helpers 192 to 256, 128 to 192
  // and 64 to 128, leaving 0 to 64 here. `mine` shrinks only after a helper has started, so a
  // failed start leaves its rows to this thread.
  for (int b = bands - 1; b >= 1; --b) {
    try {
      helpers.emplace_back(rows, size * b / bands, mine);
      mine = size * b / bands;
    } catch (const std::system_error&) {
      break;
    }
  }
  rows(0, mine);
  for (std::thread& t : helpers) t.join();
  return img;
}

}  // namespace

// Returns nothing for a name that has no formula.
std::optional<PixelImage> makeSurfaceTexture(const std::string& name, int size) {
  if (name == "wood")
    return paint(size, [](float u, float v) {
      // Planks along u, grain stretched along them, dark seams between.
      float plank = std::floor(v * 6);
      // The plank number shifts the lookup, so neighbouring planks do not continue each other's
      // grain.
      float grain = noise(u * 4 + plank * 7, v * 48, 4 * 48, 11) * 0.6f + noise(u * 16, v * 96, 96, 3) * 0.4f;
      float rings = 0.5f + 0.5f * std::sin((v * 6 - plank) * 20 + grain * 8);
      Color c =
          mix({0.30f, 0.18f, 0.09f}, {0.52f, 0.33f, 0.17f}, rings * 0.6f + hash2(static_cast<int>(plank), 0, 5) * 0.4f);
      // Within a plank the value runs from -0.5 to 0.5, so the outer 3% on either side darkens to
      // 45%.
      float seam = std::fabs(v * 6 - plank - 0.5f) > 0.47f ? 0.45f : 1.0f;
      return Color{c.r * seam, c.g * seam, c.b * seam, 1};
    });
  if (name == "wallpaper")
    return paint(size, [](float u, float v) {
      // Stripes with a small diamond pattern and some stains.
      float stripe = std::fmod(u * 8, 1.0f) < 0.5f ? 1.0f : 0.85f;
      // 0.25 is the middle of the bright half of a stripe, so the diamonds sit centred on it.
      float du = std::fabs(std::fmod(u * 8, 1.0f) - 0.25f), dv = std::fabs(std::fmod(v * 8, 1.0f) - 0.5f);
      float diamond = du + dv < 0.12f ? 0.75f : 1.0f;
      float stain = 0.8f + 0.2f * noise(u * 8, v * 8, 8, 21);
      Color c = mix({0.36f, 0.42f, 0.33f}, {0.55f, 0.52f, 0.40f}, stripe - 0.5f);
      float k = diamond * stain;
      return Color{c.r * k, c.g * k, c.b * k, 1};
    });
  if (name == "tiles")
    return paint(size, [](float u, float v) {
      float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
      // Grout lies on the low edges only, as the next tile supplies the other side: at size 256 a
      // tile is 64 pixels and its grout 3.
      bool grout = fu < 0.04f || fv < 0.04f;
      // An odd sum of column and row is dark: tile (1, 0) is, tile (1, 1) is not.
      bool dark = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2 == 1;
      float n = 0.9f + 0.1f * noise(u * 32, v * 32, 32, 7);
      // Two close tones: a strong checker would fight the shapes in front of it.
      Color c = grout ? Color{0.30f, 0.30f, 0.28f} : dark ? Color{0.60f, 0.63f, 0.63f} : Color{0.74f, 0.75f, 0.72f};
      return Color{c.r * n, c.g * n, c.b * n, 1};
    });
  if (name == "plaster")
    return paint(size, [](float u, float v) {
      // Ranges from 0.85 to 1.05; the brightest channel reaches about 0.65, so nothing is cut off.
      float n = 0.85f + 0.15f * noise(u * 16, v * 16, 16, 2) + 0.05f * noise(u * 64, v * 64, 64, 9);
      return Color{0.62f * n, 0.60f * n, 0.56f * n, 1};
    });
  if (name == "fabric")
    return paint(size, [](float u, float v) {
      // The product of the sines lies in -1..1, which keeps the brightness between 0.7 and 1.
      float weave = 0.85f + 0.15f * std::sin(u * 200) * std::sin(v * 200);
      return Color{weave, weave, weave, 1};
    });
  if (name == "checker")
    return paint(size, [](float u, float v) {
      // Large black and white floor tiles, worn.
      float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
      bool grout = fu < 0.03f || fv < 0.03f;
      bool dark = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2 == 1;
      float n = 0.85f + 0.15f * noise(u * 24, v * 24, 24, 13);
      float c = grout ? 0.35f : dark ? 0.16f : 0.92f;
      return Color{c * n, c * n, c * n, 1};
    });
  if (name == "dots")
    return paint(size, [](float u, float v) {
      // Pale paper with rows of soft spots and small stars between them, offset row by row.
      float row = std::floor(v * 6);
      // Measured from the cell's centre, -0.5 to 0.5. Odd rows move by half a cell, so at u = 0
      // they start in the middle of a spot.
      float fu = std::fmod(u * 6 + (static_cast<int>(row) % 2 == 1 ? 0.5f : 0.0f), 1.0f) - 0.5f;
      float fv = v * 6 - row - 0.5f;
      float d = std::sqrt(fu * fu + fv * fv);
      // The product is small only near the two axes, which leaves four short arms in the ring
      // between 0.3 and 0.45, outside the spot.
      float star = std::fabs(fu) * std::fabs(fv) < 0.004f && d > 0.3f && d < 0.45f ? 0.8f : 1.0f;
      float spot = d < 0.16f ? 0.72f : 1.0f;
      float n = 0.92f + 0.08f * noise(u * 16, v * 16, 16, 17);
      Color c = mix({0.80f, 0.76f, 0.70f}, {0.95f, 0.92f, 0.86f}, n);
      float k = spot * star;
      return Color{c.r * k, c.g * k, c.b * k, 1};
    });
  if (name == "carpet")
    return paint(size, [size](float u, float v) {
      // A deep pile: fine fibres over soft blotches.
      const float fibres = static_cast<float>(size) * 0.5f;
      float n = 0.75f + 0.15f * noise(u * 12, v * 12, 12, 31) +
                0.1f * hash2(static_cast<int>(u * fibres), static_cast<int>(v * fibres), 41);
      return Color{n, n, n, 1};
    });
  if (name == "white") return paint(size, [](float, float) { return Color{1, 1, 1, 1}; });
  return std::nullopt;
}

std::vector<std::string> surfaceTextureNames() {
  // Has to match the names tested in makeSurfaceTexture(); a new surface needs an entry in both.
  return {"wood", "wallpaper", "tiles", "plaster", "fabric", "checker", "dots", "carpet", "white"};
}

}  // namespace nn::gfx
