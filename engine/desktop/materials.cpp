/*
 * Turns a Look into the plain values a shape is drawn with, its texture enum becoming a name.
 */
#include "engine/desktop/materials.h"

#include "engine/media/look.h"

namespace nn::gfx {

const char* surfaceTextureName(SurfaceTexture texture) {
  switch (texture) {
    case SurfaceTexture::White:
      return "white";
    case SurfaceTexture::Wood:
      return "wood";
    case SurfaceTexture::Wallpaper:
      return "wallpaper";
    case SurfaceTexture::Tiles:
      return "tiles";
    case SurfaceTexture::Plaster:
      return "plaster";
    case SurfaceTexture::Fabric:
      return "fabric";
    case SurfaceTexture::Checker:
      return "checker";
    case SurfaceTexture::Dots:
      return "dots";
    case SurfaceTexture::Carpet:
      return "carpet";
  }
  // Reached only by a value outside the cases; without a default label, compilers can warn about
  // an enumerator left out above.
  return "white";
}

SurfaceLook surfaceOf(const Look& look) {
  // Filled by position, so this order must follow the fields of SurfaceLook.
  return {look.color, surfaceTextureName(look.texture), look.emission, look.tiling};
}

}  // namespace nn::gfx
