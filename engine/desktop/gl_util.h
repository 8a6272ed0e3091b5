#pragma once
// OpenGL helpers shared by the renderers (internal to the desktop runtime).
#include <epoxy/gl.h>

#include <string>

#include "engine/desktop/meshes.h"
#include "engine/desktop/pixels.h"

namespace nn::gfx {

/// Compiles and links a program; throws std::runtime_error with the driver's log on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, const char* name);
/// Bytes the driver holds for texture `t` (RGBA8): its first level, plus a third for the smaller
/// levels when it has them.
size_t textureBytes(GLuint t);
/// A texture of `image` (rows from the top become t = 0 upwards), repeating and mipmapped when asked.
GLuint uploadTexture(const PixelImage& image, bool repeat, bool mipmaps);

/// A mesh in GPU buffers (position 0, normal 1, uv 2).
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  void upload(const MeshData& data);
  void draw() const;
  /// Bytes of its vertex and index buffers.
  size_t bytes() const;
  void release();
};

}  // namespace nn::gfx
