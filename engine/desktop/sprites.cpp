#include "engine/desktop/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace nn::gfx {
namespace {

// Grey of the outlines: dark enough to read over a bright wall, not pure black so a tint still shows.
constexpr float kOutline = 0.08f;

float cover(float d, float px) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }

float roundBox(float u, float v, float cx, float cy, float hx, float hy, float r) {
  const float qx = std::fabs(u - cx) - (hx - r), qy = std::fabs(v - cy) - (hy - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segment(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

// Distance to the line through a and b, positive on the right of a->b (outside for clockwise
// corners in image rows, which run downwards).
float halfPlane(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  return ((u - ax) * dy - (v - ay) * dx) / len;
}

float ellipse(float u, float v, float cx, float cy, float rx, float ry) {
  return (std::hypot((u - cx) / rx, (v - cy) / ry) - 1) * std::min(rx, ry);
}

using Shape = std::function<Color(float u, float v, float px)>;

PixelImage paint(int size, const Shape& f) {
  PixelImage img(size, size);
  const float px = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.set(x, y, f((static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px, px));
  return img;
}

// A filled shape of distance `d` with a dark outline `width` wide; `face` is where the white face
// shows (a keyhole is inside the shape but not its face).
Color outlined(float d, float face, float width, float px) {
  const float g = kOutline + (1 - kOutline) * cover(face, px);
  return {g, g, g, cover(d - width, px)};
}

Color plain(float d, float px, float shade = 1) { return {shade, shade, shade, cover(d, px)}; }

float arrowShape(float u, float v) {
  // The outline grows the sharp tip by more than its width, so the tip stays well inside.
  const float head =
      std::max({halfPlane(u, v, 0.44f, 0.18f, 0.86f, 0.5f), halfPlane(u, v, 0.86f, 0.5f, 0.44f, 0.82f), 0.44f - u});
  const float shaft = roundBox(u, v, 0.32f, 0.5f, 0.18f, 0.1f, 0.03f);
  return std::min(head, shaft);
}

float lockShape(float u, float v, bool open) {
  const float body = roundBox(u, v, 0.5f, 0.69f, 0.29f, 0.2f, 0.06f);
  // Open, the shackle stands raised with its right leg clear of the body.
  const float cy = open ? 0.28f : 0.42f, r = 0.15f, half = 0.05f;
  float ring = v <= cy ? std::fabs(std::hypot(u - 0.5f, v - cy) - r) - half
                       : std::min(segment(u, v, 0.5f - r, cy, 0.5f - r, 0.52f),
                                  segment(u, v, 0.5f + r, cy, 0.5f + r, open ? cy + 0.04f : 0.52f)) -
                             half;
  return std::min(body, ring);
}

float keyhole(float u, float v) {
  return std::min(std::hypot(u - 0.5f, v - 0.65f) - 0.05f, roundBox(u, v, 0.5f, 0.73f, 0.022f, 0.06f, 0.01f));
}

float footprintShape(float u, float v) {
  // Toes toward +x like every directional sprite.
  float d = std::min(ellipse(u, v, 0.46f, 0.5f, 0.27f, 0.16f), ellipse(u, v, 0.17f, 0.5f, 0.1f, 0.12f));
  const float toes[5][3] = {{0.8f, 0.38f, 0.055f},
                            {0.84f, 0.47f, 0.045f},
                            {0.84f, 0.55f, 0.04f},
                            {0.82f, 0.62f, 0.035f},
                            {0.78f, 0.68f, 0.03f}};
  for (const auto& t : toes) d = std::min(d, std::hypot(u - t[0], v - t[1]) - t[2]);
  return d;
}

// Panels and buttons share one rounded outline so the rim sits exactly on their edge.
float frameShape(float u, float v, float px) {
  return roundBox(u, v, 0.5f, 0.5f, 0.5f - 1.5f * px, 0.5f - 1.5f * px, 0.25f);
}

// Transparent pixels of white shapes stay white, so filtering at the edge never darkens them.
Color whiteEdge(Color c) { return c.a > 0 ? c : Color{1, 1, 1, 0}; }

}  // namespace

std::optional<Sprite> generateSprite(const std::string& name, int size) {
  if (size < 8) return std::nullopt;
  Sprite s;
  if (name == "arrow") {
    s.image = paint(size, [](float u, float v, float px) {
      const float d = arrowShape(u, v) - 0.01f;
      return outlined(d, d, 0.045f, px);
    });
  } else if (name == "lock" || name == "unlock") {
    const bool open = name == "unlock";
    s.image = paint(size, [open](float u, float v, float px) {
      const float d = lockShape(u, v, open);
      return outlined(d, std::max(d, -keyhole(u, v)), 0.04f, px);
    });
  } else if (name == "pause") {
    s.image = paint(size, [](float u, float v, float px) {
      const float d =
          std::min(roundBox(u, v, 0.36f, 0.5f, 0.09f, 0.3f, 0.035f), roundBox(u, v, 0.64f, 0.5f, 0.09f, 0.3f, 0.035f));
      return outlined(d, d, 0.04f, px);
    });
  } else if (name == "footprint") {
    s.image =
        paint(size, [](float u, float v, float px) { return whiteEdge(plain(footprintShape(u, v), px * 1.5f, 1)); });
  } else if (name == "circle") {
    s.image = paint(
        size, [](float u, float v, float px) { return whiteEdge(plain(std::hypot(u - 0.5f, v - 0.5f) - 0.47f, px)); });
  } else if (name == "knob") {
    s.image = paint(size, [](float u, float v, float px) {
      const float d = std::hypot(u - 0.5f, v - 0.5f) - 0.4f;
      return outlined(d, d, 0.07f, px);
    });
  } else if (name == "panel" || name == "button") {
    const bool shaded = name == "button";
    s.image = paint(size, [shaded](float u, float v, float px) {
      // A button is lit from above: its face darkens towards the bottom.
      return whiteEdge(plain(frameShape(u, v, px), px, shaded ? 1.0f - 0.22f * v : 1.0f));
    });
    s.border = 0.3f;
    s.borderRef = 14;
    s.rim = "panel_rim";
    s.flatMiddle = !shaded;
  } else if (name == "panel_rim") {
    s.image = paint(size, [](float u, float v, float px) {
      return whiteEdge(plain(std::fabs(frameShape(u, v, px) + 0.03f) - 0.018f, px));
    });
    s.border = 0.3f;
    s.borderRef = 14;
    s.hollow = true;
  } else if (name == "pill") {
    s.image = paint(size, [](float u, float v, float px) {
      return whiteEdge(plain(std::hypot(u - 0.5f, v - 0.5f) - (0.5f - 1.5f * px), px));
    });
    s.border = 0.5f;
    s.borderRef = 1e6f;  // always half the shorter side: round ends
  } else if (name == "white") {
    s.image = paint(size, [](float, float, float) { return Color{1, 1, 1, 1}; });
  } else {
    return std::nullopt;
  }
  return s;
}

std::vector<SpriteQuad> spriteQuads(const Sprite& sprite, const Rect& rect, float scale) {
  if (sprite.border <= 0) return {{rect, 0, 0, 1, 1, false}};
  const float corner = std::min({sprite.borderRef * scale, rect.width / 2, rect.height / 2});
  const float b = sprite.border;
  const float xs[4] = {rect.xMin(), rect.xMin() + corner, rect.xMax() - corner, rect.xMax()};
  // Rows from the top of the rectangle, as image rows run.
  const float ys[4] = {rect.yMax(), rect.yMax() - corner, rect.yMin() + corner, rect.yMin()};
  const float ts[4] = {0, b, 1 - b, 1};
  std::vector<SpriteQuad> out;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Rect piece{xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]};
      if (piece.width <= 0 || piece.height <= 0) continue;
      const bool middle = i == 1 && j == 1;
      if (middle && sprite.hollow) continue;
      out.push_back({piece, ts[i], ts[j], ts[i + 1], ts[j + 1], middle});
    }
  return out;
}

std::vector<std::string> generatedSpriteNames() {
  return {"arrow", "lock",  "unlock", "pause", "footprint", "circle",
          "knob",  "panel", "button", "pill",  "white",     "panel_rim"};
}

}  // namespace nn::gfx
