#include "engine/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/desktop/font.h"
#include "engine/desktop/gfx_math.h"
#include "engine/desktop/gl_util.h"
#include "engine/desktop/sprites.h"
#include "engine/desktop/ui_atlas.h"

namespace nn::gfx {
namespace {

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
// Flat on the screen: nothing to correct for perspective, which a software rasteriser would pay
// for per pixel.
noperspective out vec2 vUv;
noperspective out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 330 core
noperspective in vec2 vUv;
noperspective in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; })";

// Flat rectangles (the dim behind a panel, a plain Image) skip the texture fetch, which is most of
// a pixel's cost on a software rasteriser.
const char* kFlatFs = R"(#version 330 core
noperspective in vec2 vUv;
noperspective in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// Bake size of the atlas: texts are drawn at any size from it, sharpest near this one.
constexpr float kBakePx = 40;
// Resolution the sprites are drawn at once, and how many halvings of it the atlas holds for
// sprites drawn smaller.
constexpr int kSpritePx = 128;
constexpr int kSpriteLevels = 4;
// The fonts' own width, so glyphs keep their texel grid in the atlas.
constexpr int kAtlasWidth = 1024;

// The rim of a panel: the same hue, lighter, so a tinted panel keeps a visible edge on any backdrop.
Color rimOf(Color c) {
  auto lift = [](float v) { return std::min(1.0f, v * 1.6f + 0.12f); };
  return {lift(c.r), lift(c.g), lift(c.b), c.a};
}

// The ready-made size nearest to what the sprite covers on screen, as mipmapping would pick it.
int levelFor(const Sprite& s, const Rect& r, float scale) {
  float texelsPerPixel = 0;
  if (s.border > 0) {
    const float corner = std::min({s.borderRef * scale, r.width / 2, r.height / 2});
    texelsPerPixel = s.border * kSpritePx / std::max(corner, 1e-3f);
  } else {
    texelsPerPixel = kSpritePx / std::max(std::min(r.width, r.height), 1e-3f);
  }
  if (!(texelsPerPixel > 1)) return 0;
  return std::clamp(static_cast<int>(std::floor(std::log2(texelsPerPixel) + 0.5f)), 0, kSpriteLevels - 1);
}

// The atlas in blue-first bytes, as the window's: the software rasteriser samples only those on
// its fast path for axis-aligned rectangles. Filtered linearly, no mipmaps (see levelFor).
GLuint uploadBlueFirst(PixelImage image) {
  for (size_t i = 0; i < image.rgba.size(); i += 4) std::swap(image.rgba[i], image.rgba[i + 2]);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  return t;
}

}  // namespace

struct UiRenderer::Impl {
  struct Loaded {
    Sprite shape;  // its metrics; the pixels live in the atlas
    AtlasSlot levels[kSpriteLevels];
  };
  enum class Fill { Textured, Flat };
  // Consecutive quads of one fill and blending, drawn with one call.
  struct Run {
    Fill fill;
    bool blend;
    GLint first;
    GLsizei count;
  };
  GLuint textured = 0, flat = 0, vao = 0, vbo = 0, atlas = 0;
  std::unique_ptr<FontAtlas> regular, bold;
  AtlasSlot regularSlot, boldSlot;
  std::map<std::string, Loaded, std::less<>> sprites;
  std::vector<UiVertex> vertices;
  std::vector<Run> runs;

  void push(Fill fill, bool blend, std::initializer_list<UiVertex> quad) {
    if (runs.empty() || runs.back().fill != fill || runs.back().blend != blend)
      runs.push_back({fill, blend, static_cast<GLint>(vertices.size()), 0});
    vertices.insert(vertices.end(), quad);
    runs.back().count += static_cast<GLsizei>(quad.size());
  }
  /// `turn` (radians, counter-clockwise) spins the quad about `pivot`; u and v are atlas coordinates.
  void quad(Fill fill, const Rect& r, float u0, float v0, float u1, float v1, Color c, float turn = 0,
            Vec2 pivot = {}) {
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
    // Only what shows through needs the read-modify-write of blending.
    push(fill, fill == Fill::Textured || c.a < 1, {a, d, b, b, d, e});
  }
  void flatQuad(const Rect& r, Color c, float turn = 0, Vec2 pivot = {}) {
    quad(Fill::Flat, r, 0, 0, 0, 0, c, turn, pivot);
  }
  void image(const std::string& name, const Rect& r, Color c, float scale, float turnDeg = 0) {
    const float turn = turnDeg * std::numbers::pi_v<float> / 180.0f;
    auto it = sprites.find(name);
    // An unknown name draws a plain rectangle rather than nothing, so a typo still shows its place.
    if (it == sprites.end()) return flatQuad(r, c, turn, r.center());
    const Loaded& l = it->second;
    const AtlasSlot& slot = l.levels[levelFor(l.shape, r, scale)];
    for (const SpriteQuad& q : spriteQuads(l.shape, r, scale)) {
      if (q.middle && l.shape.flatMiddle)
        flatQuad(q.screen, c, turn, r.center());
      else
        quad(Fill::Textured, q.screen, slot.u(q.u0), slot.v(q.v0), slot.u(q.u1), slot.v(q.v1), c, turn, r.center());
    }
    if (!l.shape.rim.empty()) image(l.shape.rim, r, rimOf(c), scale, turnDeg);
  }
  void text(const UiDrawItem& item, const FontAtlas& f, const AtlasSlot& slot) {
    const std::vector<GlyphQuad> glyphs = f.place(item.lines, item.rect, item.fontPx, item.alignment);
    if (glyphs.empty()) return;
    if (item.backdrop.a > 0) {
      float x0 = glyphs[0].screen.xMin(), y0 = glyphs[0].screen.yMin(), x1 = glyphs[0].screen.xMax(),
            y1 = glyphs[0].screen.yMax();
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
      quad(Fill::Textured, r, slot.u(g.u0), slot.v(g.v0), slot.u(g.u1), slot.v(g.v1), Color{0, 0, 0, 0.6f * g.color.a});
    }
    for (const GlyphQuad& g : glyphs)
      quad(Fill::Textured, g.screen, slot.u(g.u0), slot.v(g.v0), slot.u(g.u1), slot.v(g.v1), g.color);
  }
  // The whole frame's vertices go up in one upload; the runs then only pick program and blending.
  void submit(const Mat4& proj) {
    if (vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Fresh storage each frame: the driver never waits for last frame's draws to let go of it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    for (GLuint p : {textured, flat}) {
      glUseProgram(p);
      glUniformMatrix4fv(glGetUniformLocation(p, "uProj"), 1, GL_FALSE, proj.m);
    }
    GLuint program = flat;
    bool blending = false;
    glDisable(GL_BLEND);
    for (const Run& run : runs) {
      const GLuint want = run.fill == Fill::Flat ? flat : textured;
      if (want != program) glUseProgram(program = want);
      if (run.blend != blending) {
        blending = run.blend;
        blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      }
      glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
  }
};

UiArtwork::UiArtwork() = default;
UiArtwork::~UiArtwork() = default;
UiArtwork::UiArtwork(UiArtwork&&) noexcept = default;
UiArtwork& UiArtwork::operator=(UiArtwork&&) noexcept = default;

UiArtwork UiArtwork::bake() {
  UiArtwork art;
  for (bool isBold : {false, true}) {
    auto file = findSystemFont(isBold);
    if (!file) file = findSystemFont(false);
    if (!file) throw std::runtime_error("no interface font: install the fonts-dejavu-core package or set NN_FONT");
    std::string error;
    auto font = FontAtlas::load(*file, kBakePx, error);
    if (!font) throw std::runtime_error(error);
    (isBold ? art.bold : art.regular) = std::move(font);
  }
  AtlasBuilder builder;
  const int regularIndex = builder.add(art.regular->atlas());
  const int boldIndex = builder.add(art.bold->atlas());
  std::vector<std::pair<std::string, int>> firstLevel;
  for (const std::string& name : generatedSpriteNames()) {
    std::optional<Sprite> made = generateSprite(name, kSpritePx);
    if (!made) continue;
    int first = -1;
    for (PixelImage& level : halvings(made->image, kSpriteLevels)) {
      const int i = builder.add(std::move(level));
      if (first < 0) first = i;
    }
    made->image = PixelImage();
    firstLevel.emplace_back(name, first);
    art.sprites[name].shape = std::move(*made);
  }
  std::vector<AtlasSlot> slots;
  art.atlas = builder.pack(kAtlasWidth, slots);
  art.regularSlot = slots[static_cast<size_t>(regularIndex)];
  art.boldSlot = slots[static_cast<size_t>(boldIndex)];
  for (const auto& [name, first] : firstLevel)
    art.sprites[name].levels.assign(slots.begin() + first, slots.begin() + first + kSpriteLevels);
  return art;
}

UiRenderer::UiRenderer() : UiRenderer(UiArtwork::bake()) {}

UiRenderer::UiRenderer(UiArtwork art) : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  im.regular = std::move(art.regular);
  im.bold = std::move(art.bold);
  im.regularSlot = art.regularSlot;
  im.boldSlot = art.boldSlot;
  for (auto& [name, made] : art.sprites) {
    Impl::Loaded& loaded = im.sprites[name];
    loaded.shape = std::move(made.shape);
    std::copy_n(made.levels.begin(), kSpriteLevels, loaded.levels);
  }
  im.atlas = uploadBlueFirst(std::move(art.atlas));

  im.textured = buildProgram(kUiVs, kUiFs, "interface");
  im.flat = buildProgram(kUiVs, kFlatFs, "interface flat");
  glUseProgram(im.textured);
  glUniform1i(glGetUniformLocation(im.textured, "uTexture"), 0);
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
  glDeleteProgram(im.textured);
  glDeleteProgram(im.flat);
  glDeleteBuffers(1, &im.vbo);
  glDeleteVertexArrays(1, &im.vao);
  glDeleteTextures(1, &im.atlas);
}

size_t UiRenderer::textureBytes() const { return gfx::textureBytes(impl_->atlas); }

const FontAtlas& UiRenderer::font(bool bold) const { return bold ? *impl_->bold : *impl_->regular; }

void UiRenderer::draw(const std::vector<UiDrawItem>& items, int width, int height) {
  Impl& im = *impl_;
  if (width <= 0 || height <= 0) return;
  im.vertices.clear();
  im.runs.clear();
  for (const UiDrawItem& item : items) {
    if (item.kind == UiDrawItem::Kind::Image) {
      // Invisible panels (a faded-out cover, a hit area) would still cost a blend per pixel.
      if (item.color.a <= 0) continue;
      if (item.sprite.empty())
        im.flatQuad(item.rect, item.color);
      else
        im.image(item.sprite, item.rect, item.color, item.scale, item.rotation);
      continue;
    }
    im.text(item, font(item.bold), item.bold ? im.boldSlot : im.regularSlot);
  }
  if (im.vertices.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, im.atlas);
  glBindVertexArray(im.vao);
  im.submit(ortho(static_cast<float>(width), static_cast<float>(height)));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace nn::gfx
