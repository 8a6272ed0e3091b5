/*
 * Renders scene depth from a spot light into a square texture that the lit shader compares
 * against. The constructor makes the texture, framebuffer and program; each render pass then runs
 * begin, one drawShape before each mesh's draw, and end. lookup must be given the same
 * view-projection as that pass, or the shadows will not line up.
 */
#include "engine/desktop/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/desktop/gl_util.h"
#include "engine/desktop/scene_shaders.h"

namespace nn::gfx {

// The clamp keeps the angle well short of 180 degrees, where a perspective's tangent has no finite
// value. The far plane is at least 0.1, so it stays beyond the 0.05 near plane even for range 0.
Mat4 spotViewProj(Vec3 position, Quat rotation, float spotAngle, float range) {
  const float angle = std::clamp(spotAngle, 1.0f, 170.0f);
  return perspective(angle, 1.0f, 0.05f, std::max(range, 0.1f)) * inversePose(position, rotation);
}

ShadowMap::ShadowMap(int size) : size_(size) {
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear compare: four samples blended, so the shadow's edge is not a staircase of map pixels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float lit[] = {1, 1, 1, 1};  // outside the map nothing is in shadow
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);
  // A shadow sampler needs compare mode; with LEQUAL it yields 1 (lit) where the point is no
  // further than the stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so colour drawing and reading are switched off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the shadow map of " + std::to_string(size_) + "x" + std::to_string(size_) +
                             " is incomplete (status " + std::to_string(status) + ")");
  program_ = buildProgram(depthVertexShader(), depthFragmentShader(), "shadow depth");
  model_ = glGetUniformLocation(program_, "uModel");
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
}

ShadowMap::~ShadowMap() {
  glDeleteProgram(program_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &depth_);
}

void ShadowMap::begin(const Mat4& viewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the depth mask, so a mask left off by an earlier pass would keep the old depths.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides, pushed back a little: thin walls still cast, and lit faces do not shadow themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj.m);
}

void ShadowMap::drawShape(const Mat4& model) { glUniformMatrix4fv(model_, 1, GL_FALSE, model.m); }

// The viewport, program and depth function stay as begin set them; the caller sets its own.
void ShadowMap::end() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The 0.5 offsets sit in the w column, so they hold after textureProj's divide: x -2 with w 4
// becomes 1, then 0.25.
Mat4 ShadowMap::lookup(const Mat4& viewProj) const {
  Mat4 bias;  // clip space -1..1 to texture space 0..1, depth included
  for (int i = 0; i < 3; ++i) {
    bias.at(i, i) = 0.5f;
    bias.at(i, 3) = 0.5f;
  }
  return bias * viewProj;
}

}  // namespace nn::gfx
