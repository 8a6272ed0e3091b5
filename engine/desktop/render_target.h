#pragma once
// An offscreen colour + depth/stencil target the scene is drawn into at a lower resolution than the
// window, then stretched onto the window with linear filtering. A software rasteriser pays per
// pixel, so halving each side makes the scene about four times cheaper while the interface, drawn
// afterwards straight onto the window, stays sharp.
#include <epoxy/gl.h>

namespace nn::gfx {

struct TargetSize {
  int width = 0, height = 0;
  friend bool operator==(TargetSize, TargetSize) = default;
};

/// The internal size for a window of `width` x `height` pixels at `scale` (clamped to 0.25..1):
/// each side rounded to the nearest pixel, at least 1; none (0 x 0) for an empty window.
TargetSize internalSize(int width, int height, float scale);

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// Makes (or remakes, on a size change) the buffers and binds the target for drawing; needs a
  /// current GL context. Throws std::runtime_error when the driver refuses the buffers.
  void bind(TargetSize size);
  /// Stretches the colour onto framebuffer `destination` (0: the window) of that size, linearly
  /// filtered, through brightnessCurve at `brightness` (engine/core/application.h); the curve is
  /// worked out at the target's own size, and not at all at 1.
  void present(GLuint destination, int width, int height, float brightness = 1);
  TargetSize size() const { return size_; }

 private:
  void release();
  void drawQuad(GLuint destination, GLuint texture, int width, int height);
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  // The colour through the tone curve, made when the brightness is not 1.
  GLuint toneFbo_ = 0, toned_ = 0;
  GLuint stretch_ = 0, tone_ = 0, vao_ = 0, vbo_ = 0;
  GLint toneInvBrightness_ = -1;
  TargetSize size_;
};

}  // namespace nn::gfx
