/*
 * Scene draws go into an offscreen framebuffer with its own colour texture and depth/stencil
 * buffer, and the finished colour is then copied or stretched onto another framebuffer. bind comes
 * first and sets size_, which present relies on; present may run the colour through a tone pass,
 * then either blits at equal size or draws a quad. The buffers are remade when the size changes,
 * while the programs and the quad are built on first use and live until destruction. The class's
 * GL calls, the destructor's included, need the context that made the objects.
 */
#include "engine/desktop/render_target.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/desktop/gl_util.h"

namespace nn::gfx {
namespace {

// A plain textured rectangle over the whole destination: the simplest shader there is, which
// software rasterisers run fastest (no perspective to undo, nothing but the one read).
const char* kStretchVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
noperspective out vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
})";

const char* kStretchFs = R"(#version 330 core
noperspective in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv);
})";

// The tone curve, run at the scene's own size: a power per pixel costs as much as the stretch.
const char* kToneFs = R"(#version 330 core
noperspective in vec2 vUv;
uniform sampler2D uTexture;
uniform float uInvBrightness;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv);
  fragColor = vec4(pow(c.rgb, vec3(uInvBrightness)), c.a);
})";

void makeColour(GLuint& texture, TargetSize size) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Blue-first bytes, as the window's: the software rasteriser stretches only those on its fast path.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // No mipmaps exist, so the default minifying filter would leave the texture incomplete. Clamping
  // keeps linear reads at the border from blending in the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

TargetSize internalSize(int width, int height, float scale) {
  if (width <= 0 || height <= 0) return {};
  // clamp would pass NaN straight through, since comparisons with it are false, so it is caught
  // first.
  scale = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.25f, 1.0f);
  // Halves round away from zero: 1281 x 721 at 0.5 gives 640.5 and 360.5, so 641 x 361.
  auto side = [scale](int n) { return std::max(1, static_cast<int>(std::lround(static_cast<double>(n) * scale))); };
  return {side(width), side(height)};
}

RenderTarget::~RenderTarget() {
  release();
  if (stretch_) glDeleteProgram(stretch_);
  if (tone_) glDeleteProgram(tone_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

void RenderTarget::release() {
  // Zero means not made, so a target that was never used makes no GL call here.
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (toneFbo_) glDeleteFramebuffers(1, &toneFbo_);
  if (toned_) glDeleteTextures(1, &toned_);
  fbo_ = colour_ = depth_ = toneFbo_ = toned_ = 0;
  size_ = {};
}

void RenderTarget::bind(TargetSize size) {
  if (!fbo_ || !(size == size_)) {
    release();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    makeColour(colour_, size);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.width, size.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      // The names go back to zero before the throw, so the next bind starts afresh instead of
      // taking a half-built target for a usable one.
      release();
      throw std::runtime_error("the scene's offscreen target of " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + " is incomplete (status " + std::to_string(status) + ")");
    }
    size_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_.width, size_.height);
}

void RenderTarget::present(GLuint destination, int width, int height, float brightness) {
  const float b = std::clamp(std::isnan(brightness) ? 1.0f : brightness, 0.1f, 10.0f);
  GLuint source = fbo_, sourceColour = colour_;
  if (b != 1.0f) {
    if (!toneFbo_) {
      // Made at size_ and dropped by release with the other buffers, so after a size change it is
      // built again here.
      makeColour(toned_, size_);
      glGenFramebuffers(1, &toneFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, toneFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, toned_, 0);
      if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the scene's tone target is incomplete (status " + std::to_string(status) + ")");
    }
    if (!tone_) {
      tone_ = buildProgram(kStretchVs, kToneFs, "tone curve");
      glUseProgram(tone_);
      glUniform1i(glGetUniformLocation(tone_, "uTexture"), 0);
      toneInvBrightness_ = glGetUniformLocation(tone_, "uInvBrightness");
    }
    glUseProgram(tone_);
    // A brightness of 2 gives the exponent 0.5, which lifts 0.25 to 0.5; black and full white stay
    // where they are.
    glUniform1f(toneInvBrightness_, 1.0f / b);
    drawQuad(toneFbo_, colour_, size_.width, size_.height);
    source = toneFbo_, sourceColour = toned_;
  }
  if (size_.width == width && size_.height == height) {
    // The same size copies without filtering.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Reading and drawing were bound apart; this puts both on the destination, as drawQuad does on
    // the other path.
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    return;
  }
  if (!stretch_) {
    stretch_ = buildProgram(kStretchVs, kStretchFs, "present");
    glUseProgram(stretch_);
    glUniform1i(glGetUniformLocation(stretch_, "uTexture"), 0);
  }
  glUseProgram(stretch_);
  drawQuad(destination, sourceColour, width, height);
}

void RenderTarget::drawQuad(GLuint destination, GLuint texture, int width, int height) {
  if (!vao_) {
    // Two triangles cover clip space from -1 to 1, which the vertex shader maps to texture
    // coordinates 0 to 1.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The call records the bound buffer in the vertex array, so later draws bind vao_ alone.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  glViewport(0, 0, width, height);
  // These states stay off and the viewport keeps the destination's size afterwards, so whoever
  // draws next must set what it needs. The caller has already chosen the program.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
}

}  // namespace nn::gfx
