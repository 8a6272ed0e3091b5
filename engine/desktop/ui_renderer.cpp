#include "engine/desktop/ui_renderer.h"

#include <map>
#include <stdexcept>
#include <string>

#include "engine/desktop/font.h"
#include "engine/desktop/gfx_math.h"
#include "engine/desktop/gl_util.h"
#include "engine/desktop/procedural.h"

namespace nn::gfx {
namespace {

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; })";

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// Bake size of the atlas: texts are drawn at any size from it, sharpest near this one.
constexpr float kBakePx = 40;

}  // namespace

struct UiRenderer::Impl {
  GLuint program = 0, vao = 0, vbo = 0;
  GLuint white = 0, regularTex = 0, boldTex = 0;
  std::unique_ptr<FontAtlas> regular, bold;
  std::map<std::string, GLuint> sprites;
  std::vector<UiVertex> batch;
  GLuint batchTexture = 0;

  GLuint sprite(const std::string& name) {
    auto it = sprites.find(name);
    if (it != sprites.end()) return it->second;
    auto image = makeSprite(name);
    return sprites[name] = image ? uploadTexture(*image, false, true) : white;
  }
  void flush() {
    if (batch.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    batch.clear();
  }
  void quad(GLuint texture, const Rect& r, float u0, float v0, float u1, float v1, Color c) {
    if (texture != batchTexture) {
      flush();
      batchTexture = texture;
    }
    // v0 is the top row of the image, drawn at the rectangle's top (yMax).
    UiVertex a{r.xMin(), r.yMax(), u0, v0, c.r, c.g, c.b, c.a}, b{r.xMax(), r.yMax(), u1, v0, c.r, c.g, c.b, c.a};
    UiVertex d{r.xMin(), r.yMin(), u0, v1, c.r, c.g, c.b, c.a}, e{r.xMax(), r.yMin(), u1, v1, c.r, c.g, c.b, c.a};
    batch.insert(batch.end(), {a, d, b, b, d, e});
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  for (bool isBold : {false, true}) {
    auto file = findSystemFont(isBold);
    if (!file) file = findSystemFont(false);
    if (!file) throw std::runtime_error("no interface font: install the fonts-dejavu-core package or set NN_FONT");
    std::string error;
    auto atlas = FontAtlas::load(*file, kBakePx, error);
    if (!atlas) throw std::runtime_error(error);
    (isBold ? im.bold : im.regular) = std::move(atlas);
  }
  im.program = buildProgram(kUiVs, kUiFs, "interface");
  im.white = uploadTexture(*makeSprite("white", 4), false, false);
  im.regularTex = uploadTexture(im.regular->atlas(), false, false);
  im.boldTex = uploadTexture(im.bold->atlas(), false, false);
  glGenVertexArrays(1, &im.vao);
  glBindVertexArray(im.vao);
  glGenBuffers(1, &im.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, im.vbo);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  Impl& im = *impl_;
  glDeleteProgram(im.program);
  glDeleteBuffers(1, &im.vbo);
  glDeleteVertexArrays(1, &im.vao);
  for (GLuint t : {im.white, im.regularTex, im.boldTex}) glDeleteTextures(1, &t);
  for (auto& [name, t] : im.sprites)
    if (t != im.white) glDeleteTextures(1, &t);
}

const FontAtlas& UiRenderer::font(bool bold) const { return bold ? *impl_->bold : *impl_->regular; }

void UiRenderer::draw(const std::vector<UiDrawItem>& items, int width, int height) {
  Impl& im = *impl_;
  if (width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(im.program);
  const Mat4 proj = ortho(static_cast<float>(width), static_cast<float>(height));
  glUniformMatrix4fv(glGetUniformLocation(im.program, "uProj"), 1, GL_FALSE, proj.m);
  glUniform1i(glGetUniformLocation(im.program, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(im.vao);
  im.batchTexture = 0;
  for (const UiDrawItem& item : items) {
    if (item.kind == UiDrawItem::Kind::Image) {
      // Invisible panels (a faded-out cover, a hit area) would still cost a blend per pixel.
      if (item.color.a <= 0) continue;
      GLuint t = item.sprite.empty() ? im.white : im.sprite(item.sprite);
      im.quad(t, item.rect, 0, 0, 1, 1, item.color);
      continue;
    }
    const FontAtlas& f = font(item.bold);
    const GLuint t = item.bold ? im.boldTex : im.regularTex;
    for (const GlyphQuad& g : f.layout(item.runs, item.rect, item.fontPx, item.alignment)) im.quad(t, g.screen, g.u0, g.v0, g.u1, g.v1, g.color);
  }
  im.flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace nn::gfx
