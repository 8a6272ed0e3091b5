#include "engine/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/desktop/font.h"
#include "engine/desktop/gfx_math.h"
#include "engine/desktop/gl_util.h"
#include "engine/desktop/sprites.h"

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
// Resolution the sprites are drawn at once; they are scaled down with mipmaps.
constexpr int kSpritePx = 128;

// The rim of a panel: the same hue, lighter, so a tinted panel keeps a visible edge on any backdrop.
Color rimOf(Color c) {
  auto lift = [](float v) { return std::min(1.0f, v * 1.6f + 0.12f); };
  return {lift(c.r), lift(c.g), lift(c.b), c.a};
}

}  // namespace

struct UiRenderer::Impl {
  struct Loaded {
    GLuint texture = 0;
    Sprite shape;  // its metrics; the pixels live on the GPU
  };
  GLuint program = 0, vao = 0, vbo = 0;
  GLuint white = 0, regularTex = 0, boldTex = 0;
  std::unique_ptr<FontAtlas> regular, bold;
  std::map<std::string, Loaded> sprites;
  std::vector<UiVertex> batch;
  GLuint batchTexture = 0;

  // An unknown name draws a plain rectangle rather than nothing, so a typo still shows its place.
  const Loaded& sprite(const std::string& name) {
    auto it = sprites.find(name);
    if (it != sprites.end()) return it->second;
    Loaded l;
    if (auto made = generateSprite(name, kSpritePx)) {
      l.texture = uploadTexture(made->image, false, true);
      l.shape = std::move(*made);
      l.shape.image = PixelImage();
    } else {
      l.texture = white;
    }
    return sprites[name] = std::move(l);
  }
  void flush() {
    if (batch.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    batch.clear();
  }
  /// `turn` (radians, counter-clockwise) spins the quad about `pivot`.
  void quad(GLuint texture, const Rect& r, float u0, float v0, float u1, float v1, Color c, float turn = 0, Vec2 pivot = {}) {
    if (texture != batchTexture) {
      flush();
      batchTexture = texture;
    }
    // v0 is the top row of the image, drawn at the rectangle's top (yMax).
    UiVertex a{r.xMin(), r.yMax(), u0, v0, c.r, c.g, c.b, c.a}, b{r.xMax(), r.yMax(), u1, v0, c.r, c.g, c.b, c.a};
    UiVertex d{r.xMin(), r.yMin(), u0, v1, c.r, c.g, c.b, c.a}, e{r.xMax(), r.yMin(), u1, v1, c.r, c.g, c.b, c.a};
    if (turn != 0) {
      const float cs = std::cos(turn), sn = std::sin(turn);
      for (UiVertex* p : {&a, &b, &d, &e}) {
        const float x = p->x - pivot.x, y = p->y - pivot.y;
        p->x = pivot.x + x * cs - y * sn;
        p->y = pivot.y + x * sn + y * cs;
      }
    }
    batch.insert(batch.end(), {a, d, b, b, d, e});
  }
  void image(const std::string& name, const Rect& r, Color c, float scale, float turnDeg = 0) {
    const Loaded& l = sprite(name);
    const float turn = turnDeg * std::numbers::pi_v<float> / 180.0f;
    for (const SpriteQuad& q : spriteQuads(l.shape, r, scale)) quad(l.texture, q.screen, q.u0, q.v0, q.u1, q.v1, c, turn, r.center());
    if (!l.shape.rim.empty()) image(l.shape.rim, r, rimOf(c), scale, turnDeg);
  }
  void text(const UiDrawItem& item, const FontAtlas& f, GLuint t) {
    const std::vector<GlyphQuad> glyphs = f.layout(item.runs, item.rect, item.fontPx, item.alignment);
    if (glyphs.empty()) return;
    if (item.backdrop.a > 0) {
      float x0 = glyphs[0].screen.xMin(), y0 = glyphs[0].screen.yMin(), x1 = glyphs[0].screen.xMax(), y1 = glyphs[0].screen.yMax();
      for (const GlyphQuad& g : glyphs) {
        x0 = std::min(x0, g.screen.xMin()), y0 = std::min(y0, g.screen.yMin());
        x1 = std::max(x1, g.screen.xMax()), y1 = std::max(y1, g.screen.yMax());
      }
      const Vec2 pad = item.backdropPadding;
      image("panel", Rect{x0 - pad.x, y0 - pad.y, x1 - x0 + 2 * pad.x, y1 - y0 + 2 * pad.y}, item.backdrop, item.scale);
    }
    // A soft drop shadow keeps text readable over a lit wall as well as a dark panel.
    const float off = std::max(1.0f, std::round(item.fontPx / 28));
    for (const GlyphQuad& g : glyphs) {
      Rect r = g.screen;
      r.x += off, r.y -= off;
      quad(t, r, g.u0, g.v0, g.u1, g.v1, Color{0, 0, 0, 0.6f * g.color.a});
    }
    for (const GlyphQuad& g : glyphs) quad(t, g.screen, g.u0, g.v0, g.u1, g.v1, g.color);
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
  im.white = uploadTexture(generateSprite("white", 8)->image, false, false);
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
  for (auto& [name, l] : im.sprites)
    if (l.texture != im.white) glDeleteTextures(1, &l.texture);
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
      if (item.sprite.empty()) im.quad(im.white, item.rect, 0, 0, 1, 1, item.color);
      else im.image(item.sprite, item.rect, item.color, item.scale, item.rotation);
      continue;
    }
    im.text(item, font(item.bold), item.bold ? im.boldTex : im.regularTex);
  }
  im.flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace nn::gfx
