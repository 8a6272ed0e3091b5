#pragma once
// One texture for the whole interface: every sprite at a few sizes and the glyphs of both fonts
// packed side by side, so the interface draws from a single texture with no state change between
// an icon, a panel and its text. A software rasteriser pays per pixel for trilinear filtering;
// choosing the nearest ready-made size per sprite on the CPU lets it sample bilinearly instead.
#include <vector>

#include "engine/desktop/pixels.h"

namespace nn::gfx {

/// Where one image sits in the atlas, in texture coordinates 0..1 (v from the top row).
struct AtlasSlot {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  /// Maps a coordinate 0..1 across the image to the atlas.
  float u(float t) const { return u0 + (u1 - u0) * t; }
  float v(float t) const { return v0 + (v1 - v0) * t; }
};

class AtlasBuilder {
 public:
  /// Queues `image` (non-empty) for the atlas; returns its index into pack()'s slots.
  int add(PixelImage image);
  /// Packs every queued image in rows at least `width` pixels wide with a clear gap around each
  /// (transparent white, so filtering at an edge never darkens it) and returns the atlas;
  /// `slots[i]` is where image i went. The queue is empty afterwards.
  PixelImage pack(int width, std::vector<AtlasSlot>& slots);

 private:
  std::vector<PixelImage> images_;
};

/// `image` followed by `count - 1` halvings, each pixel the mean of the 2 x 2 it covers.
std::vector<PixelImage> halvings(const PixelImage& image, int count);

}  // namespace nn::gfx
