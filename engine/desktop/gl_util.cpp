/*
 * Turns shader sources, images and mesh data into OpenGL objects, and measures what they occupy.
 * The functions work on the current context and return or store plain GL names, which the caller
 * has to free. A GpuMesh is uploaded once, drawn as often as needed and then released; it has no
 * destructor, and copies share the same names. Shader failures surface as exceptions, while the
 * other calls leave GL's error state unread.
 */
#include "engine/desktop/gl_util.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace nn::gfx {
namespace {

GLuint compile(GLenum kind, const char* source, const char* name) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    // The log is cut to fit the buffer, and has to be read before the shader is deleted.
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader '") + name + "' does not compile: " + log);
  }
  return shader;
}

}  // namespace

GLuint buildProgram(const char* vs, const char* fs, const char* name) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, name), f = compile(GL_FRAGMENT_SHADER, fs, name);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + log);
  }
  return p;
}

GLuint uploadTexture(const PixelImage& image, bool repeat, bool mipmaps) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows of four-byte pixels always meet GL's default unpack alignment of 4, so no pixel-store
  // setting is needed.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL's default minifying filter expects mipmaps, so a texture without them must be given
  // GL_LINEAR or it would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  // The software driver builds mipmaps by drawing, which first compiles a shader for it: ~0.1 s of
  // start-up that a box filter on the CPU does in a millisecond.
  if (mipmaps) {
    PixelImage level = halfSize(image);
    for (GLint i = 1;; ++i) {
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
      // The mipmap filter needs the whole chain down to 1x1; stopping earlier would leave the
      // texture incomplete.
      if (level.width == 1 && level.height == 1) break;
      level = halfSize(level);
    }
  }
  return t;
}

// Expects a mesh that holds no buffers, since the names are overwritten without being freed.
void GpuMesh::upload(const MeshData& data) {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &ibo);
  // The vertex array records this binding, so it must be made while vao is bound; draw() then
  // binds vao alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo must still be
  // bound here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  count = static_cast<GLsizei>(data.indices.size());
}

size_t textureBytes(GLuint t) {
  if (!t) return 0;
  GLint w = 0, h = 0, levels = 0;
  glBindTexture(GL_TEXTURE_2D, t);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  // A level that was never specified reports width 0, which tells a texture without mipmaps.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levels);
  const size_t first = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // 1 + 1/4 + 1/16 + ... tends to 4/3: a 256x256 texture counts 262144 bytes, or 349525 with its
  // smaller levels.
  return levels > 0 ? first * 4 / 3 : first;
}

size_t GpuMesh::bytes() const {
  size_t n = 0;
  for (GLuint b : {vbo, ibo}) {
    if (!b) continue;
    GLint size = 0;
    // The index buffer is bound here as GL_ARRAY_BUFFER too, because its usual target would change
    // the bound vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, b);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    n += static_cast<size_t>(size);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return n;
}

void GpuMesh::draw() const {
  glBindVertexArray(vao);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::release() {
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
  // Zeroed names make a second release() do nothing and let upload() fill the mesh again.
  vao = vbo = ibo = 0;
}

}  // namespace nn::gfx
