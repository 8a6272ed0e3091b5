#pragma once
// The surface a shape is drawn with: colour, generated texture, tiling and glow. An object's comes
// from its Look component; an object without one is drawn in the neutral grey below.
#include <string>

#include "engine/core/math.h"

namespace nn {
class Look;
enum class SurfaceTexture;
}  // namespace nn

namespace nn::gfx {

struct SurfaceLook {
  Color color{0.6f, 0.6f, 0.6f, 1};
  /// A name makeSurfaceTexture knows; "white" for none.
  std::string texture = "white";
  /// Added to the lit colour, linear 0..1.
  Color emission{0, 0, 0, 1};
  /// Texture repeats per unit of surface.
  float tiling = 1;
};

/// The name makeSurfaceTexture knows `texture` by.
const char* surfaceTextureName(SurfaceTexture texture);
/// The surface of `look`.
SurfaceLook surfaceOf(const Look& look);

}  // namespace nn::gfx
