#pragma once
// Draws the interface's draw list (UiSystem::drawList) over the scene: coloured rectangles,
// generated sprites (engine/desktop/sprites.h) tinted by their colour, turned by their rotation,
// panels in nine slices with a lighter rim, and TrueType text with its colour runs, a drop shadow
// and an optional plate fitted behind it. Everything comes from one atlas texture (ui_atlas.h) and
// one vertex upload per frame, so a software rasteriser spends its time on pixels, not state.
// Needs a current OpenGL 3.3 core context for its whole life.
#include <memory>
#include <vector>

#include "engine/ui/ui_system.h"

namespace nn::gfx {

class FontAtlas;

class UiRenderer {
 public:
  /// Bakes the system font (regular and bold); throws std::runtime_error when none is found.
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Draws `items` in order on a framebuffer of `width` x `height` pixels.
  void draw(const std::vector<UiDrawItem>& items, int width, int height);
  const FontAtlas& font(bool bold) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nn::gfx
