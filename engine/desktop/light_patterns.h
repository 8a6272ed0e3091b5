#pragma once
// The shapes a light can be cut to (Light::pattern), drawn by code: light where the red channel
// is bright, none where it is dark. The border is always dark, so a beam ends at its frame.
#include "engine/desktop/pixels.h"
#include "engine/media/light.h"

namespace nn::gfx {

/// The pattern of `pattern` at `size` x `size` pixels (None: all light inside a dark border).
PixelImage makeLightPattern(LightPattern pattern, int size = 64);

}  // namespace nn::gfx
