#pragma once
// Draws the interface's draw list (UiSystem::drawList) over the scene: coloured rectangles,
// generated sprites (engine/desktop/sprites.h) tinted by their colour, turned by their rotation,
// panels in nine slices with a lighter rim, and TrueType text with its colour runs, a drop shadow
// and an optional plate fitted behind it. Everything comes from one atlas texture (ui_atlas.h) and
// one vertex upload per frame, so a software rasteriser spends its time on pixels, not state.
// Needs a current OpenGL 3.3 core context for its whole life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/sprites.h"
#include "engine/desktop/ui_atlas.h"
#include "engine/ui/ui_system.h"

namespace nn::gfx {

class FontAtlas;

/// What the interface draws from, made on the CPU alone so any thread can bake it while the
/// window and the driver come up: both fonts and every sprite at its sizes packed into one atlas.
struct UiArtwork {
  /// Sprite metrics (the pixels live in the atlas) and where each of its sizes went.
  struct SpriteSlots {
    Sprite shape;
    std::vector<AtlasSlot> levels;
  };
  std::unique_ptr<FontAtlas> regular, bold;
  AtlasSlot regularSlot, boldSlot;
  std::map<std::string, SpriteSlots, std::less<>> sprites;
  PixelImage atlas;

  /// Bakes the system font (regular and bold) and the sprites; throws std::runtime_error when no
  /// font is found or it cannot be read.
  static UiArtwork bake();
  UiArtwork();
  ~UiArtwork();
  UiArtwork(UiArtwork&&) noexcept;
  UiArtwork& operator=(UiArtwork&&) noexcept;
};

class UiRenderer {
 public:
  /// Bakes its artwork here; throws std::runtime_error when no font is found.
  UiRenderer();
  /// Takes artwork baked beforehand (UiArtwork::bake), which it uploads.
  explicit UiRenderer(UiArtwork artwork);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Draws `items` in order on a framebuffer of `width` x `height` pixels.
  void draw(const std::vector<UiDrawItem>& items, int width, int height);
  const FontAtlas& font(bool bold) const;
  /// Bytes the driver holds for the atlas texture.
  size_t textureBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nn::gfx
