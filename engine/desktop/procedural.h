#pragma once
// Textures and interface sprites made by code: nothing is loaded from image files.
//   surfaces: "wood", "wallpaper", "tiles", "plaster", "fabric", "white"
//   sprites:  "arrow", "lock", "unlock", "footprint", "panel", "circle", "white"
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/pixels.h"

namespace nn::gfx {

/// The surface texture of that name (tiling, opaque), or none for an unknown name.
std::optional<PixelImage> makeSurfaceTexture(const std::string& name, int size = 256);
/// The interface sprite of that name (white on transparent, tinted when drawn), or none.
std::optional<PixelImage> makeSprite(const std::string& name, int size = 128);
/// Names makeSurfaceTexture and makeSprite know.
std::vector<std::string> surfaceTextureNames();
std::vector<std::string> spriteNames();

}  // namespace nn::gfx
