#pragma once
// The interface's sprites, drawn by code from signed-distance shapes when the renderer starts.
// Shapes are white where the Image's colour shows and near-black where an outline keeps them
// readable over any background; transparency is in alpha. Directional sprites point along +x.
//   icons:   "arrow", "lock", "unlock", "pause", "footprint", "circle", "knob"
//   frames:  "panel", "button", "pill" (drawn in nine slices, see Sprite::border)
//   other:   "white", "panel_rim" (the rim the renderer lays over panels and buttons)
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/pixels.h"
#include "engine/ui/rect.h"

namespace nn::gfx {

struct Sprite {
  PixelImage image;
  /// Nine-slice border as a fraction of the image's side: that much of each edge keeps its size
  /// while the middle stretches. 0 stretches the whole image over the rectangle.
  float border = 0;
  /// Drawn size of that border in reference pixels (the renderer clamps it to half the rectangle).
  float borderRef = 0;
  /// A sprite drawn over this one in a lighter shade of the same colour, or empty.
  std::string rim;
  /// The middle slice is clear (a rim): it is left out rather than blended for nothing.
  bool hollow = false;
  /// The middle slice is plain opaque white: it may be drawn as a flat rectangle of the tint.
  bool flatMiddle = false;
};

/// One piece of a sprite on the screen: screen pixels (origin bottom-left) and image coordinates
/// 0..1 (v from the top row).
struct SpriteQuad {
  Rect screen;
  float u0, v0, u1, v1;
  /// The middle slice of a nine-slice sprite.
  bool middle;
};

/// The pieces that draw `sprite` over `rect` where one reference pixel is `scale` screen pixels:
/// one stretched quad, or nine slices whose corners keep their size (at most half the rectangle),
/// without the middle one for a hollow sprite.
std::vector<SpriteQuad> spriteQuads(const Sprite& sprite, const Rect& rect, float scale);

/// The sprite of that name at `size` x `size` pixels, or none for an unknown name or a size below 8.
std::optional<Sprite> generateSprite(const std::string& name, int size = 128);
/// Every name generateSprite knows.
std::vector<std::string> generatedSpriteNames();

}  // namespace nn::gfx
