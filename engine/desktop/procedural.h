#pragma once
// Surface textures made by code: nothing is loaded from image files (sprites: sprites.h).
//   surfaces: "wood", "wallpaper", "tiles", "plaster", "fabric", "checker", "dots", "carpet", "white"
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/pixels.h"

namespace nn::gfx {

/// The surface texture of that name (tiling, opaque), or none for an unknown name.
std::optional<PixelImage> makeSurfaceTexture(const std::string& name, int size = 256);
/// Names makeSurfaceTexture knows.
std::vector<std::string> surfaceTextureNames();

}  // namespace nn::gfx
