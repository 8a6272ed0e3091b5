/*
 * Turns a font file into a one-byte coverage atlas plus per-glyph metrics, and turns broken lines
 * of text into textured quads. The load reads and checks the whole file, packs and rasterises the
 * glyphs at one bake size, then drops the file. Later calls read only the metrics table and scale
 * it by fontPx / bakePx, so one atlas serves different text sizes. Measuring, line breaking and
 * placing share the same advances, which keeps the widths used for wrapping equal to the widths
 * drawn.
 */
#include "engine/desktop/font.h"

// The packer's rectangles must be the ones the stb library was built with.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace nn::gfx {
namespace {

// The atlas is this wide and only as tall as the glyphs need (at most this, too).
constexpr int kAtlasSize = 1024;
// Printable ASCII and Latin-1: what the game's texts use.
constexpr int kFirst = 32, kCount = 224;

// Reads four big-endian bytes, the order TrueType files use; the caller must make sure that at + 3
// is inside `d`.
std::uint32_t be32(const std::vector<unsigned char>& d, size_t at) {
  return static_cast<std::uint32_t>(d[at]) << 24 | static_cast<std::uint32_t>(d[at + 1]) << 16 |
         static_cast<std::uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// stb_truetype trusts its input: check the table directory lies inside the file before it reads.
bool looksLikeFont(const std::vector<unsigned char>& d) {
  // The header is 12 bytes; without them the tag and the table count below could not be read.
  if (d.size() < 12) return false;
  const std::uint32_t tag = be32(d, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const size_t tables = static_cast<size_t>(d[4]) << 8 | d[5];
  // Each directory entry takes 16 bytes after the header, so 10 tables need at least 172 bytes.
  if (tables == 0 || 12 + tables * 16 > d.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + i * 16;
    // Held in 64 bits so the sum cannot wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10 in 32 bits
    // and pass the test.
    const std::uint64_t offset = be32(d, entry + 8), length = be32(d, entry + 12);
    if (offset + length > d.size()) return false;
  }
  return true;
}

}  // namespace

struct FontAtlas::Impl {
  stbtt_packedchar chars[kCount]{};
  float bakePx = 0;
  float ascent = 0, descent = 0, gap = 0;  // at bakePx

  // Slot in `chars`: 'A' (65) gives 33. A code point outside 32..255 takes the slot of '?', 31, so
  // the result is always a valid index.
  int index(char32_t cp) const {
    if (cp >= static_cast<char32_t>(kFirst) && cp < static_cast<char32_t>(kFirst + kCount))
      return static_cast<int>(cp) - kFirst;
    return '?' - kFirst;
  }
  float advance(char32_t cp, float scale) const { return chars[index(cp)].xadvance * scale; }
};

std::unique_ptr<FontAtlas> FontAtlas::load(const std::filesystem::path& path, float bakePx, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the font '" + path.string() + "'";
    return nullptr;
  }
  std::unique_ptr<FontAtlas> font(new FontAtlas);
  font->impl_ = std::make_unique<Impl>();
  Impl& f = *font->impl_;
  // Only the glyphs are kept: the file is not needed once they are baked.
  std::vector<unsigned char> file;
  in.seekg(0, std::ios::end);
  // tellg() gives -1 on failure; clamping to 0 keeps that from turning into a huge size.
  file.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
  stbtt_fontinfo info{};
  // The order matters: a failed or short read leaves `in` false, and the directory is checked
  // before stb_truetype parses the bytes.
  if (!in || !looksLikeFont(file) || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
    error = "'" + path.string() + "' is not a TrueType font";
    return nullptr;
  }
  // Place the glyphs first, then rasterise them into an atlas cut to the height they take.
  stbtt_pack_context pack;
  // No pixels yet, since the height is unknown until the glyphs are placed. Stride 0 means rows of
  // exactly kAtlasSize bytes, which the buffer allocated below must match; the 1 is the padding
  // between glyphs.
  if (!stbtt_PackBegin(&pack, nullptr, kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    error = "cannot bake the font '" + path.string() + "'";
    return nullptr;
  }
  // Must come before the rectangles are gathered, as their sizes include the oversampling. The
  // stored offsets and advances stay in bake pixels.
  stbtt_PackSetOversampling(&pack, 2, 2);
  stbtt_pack_range range{};
  range.font_size = bakePx;
  range.first_unicode_codepoint_in_range = kFirst;
  range.num_chars = kCount;
  range.chardata_for_range = f.chars;
  std::vector<stbrp_rect> rects(kCount);
  const int n = stbtt_PackFontRangesGatherRects(&pack, &info, &range, 1, rects.data());
  stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
  int height = 1;
  for (int i = 0; i < n; ++i)
    if (rects[static_cast<size_t>(i)].was_packed)
      height = std::max(height, rects[static_cast<size_t>(i)].y + rects[static_cast<size_t>(i)].h);
  // Rounded up to a multiple of 4: 301 becomes 304, and 300 stays.
  height = std::min(kAtlasSize, (height + 3) / 4 * 4);
  std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasSize) * static_cast<size_t>(height));
  pack.pixels = alpha.data();
  pack.height = height;
  // Returns 0 when a glyph found no room, which becomes the error below. The packer is ended first
  // so that both outcomes release it.
  const int packed = stbtt_PackFontRangesRenderIntoRects(&pack, &info, &range, 1, rects.data());
  stbtt_PackEnd(&pack);
  if (!packed) {
    error = "the glyphs of '" + path.string() + "' do not fit the atlas at " + std::to_string(bakePx) + " px";
    return nullptr;
  }
  f.bakePx = bakePx;
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  // This scale makes ascent minus descent equal bakePx, the same sizing the packer uses for a
  // positive font size.
  float s = stbtt_ScaleForPixelHeight(&info, bakePx);
  f.ascent = static_cast<float>(a) * s, f.descent = static_cast<float>(d) * s, f.gap = static_cast<float>(g) * s;
  font->coverage_ = std::move(alpha);
  font->atlasWidth_ = kAtlasSize, font->atlasHeight_ = height;
  return font;
}

// Defined here because destroying impl_ needs the complete Impl.
FontAtlas::~FontAtlas() = default;

PixelImage FontAtlas::atlas() const {
  PixelImage image(atlasWidth_, atlasHeight_);
  for (size_t i = 0; i < coverage_.size(); ++i) {
    std::uint8_t* p = &image.rgba[i * 4];
    p[0] = p[1] = p[2] = 255;
    p[3] = coverage_[i];
  }
  return image;
}

size_t FontAtlas::bytes() const { return coverage_.capacity() + sizeof(Impl); }

// Descent is negative below the baseline, hence the subtraction: ascent 24, descent -8 and no gap
// at bake size 32 give a 16 px line at fontPx 16.
float FontAtlas::lineHeight(float fontPx) const {
  const Impl& f = *impl_;
  return (f.ascent - f.descent + f.gap) * fontPx / f.bakePx;
}

float FontAtlas::advance(char32_t codepoint, float fontPx) const {
  return impl_->advance(codepoint, fontPx / impl_->bakePx);
}

// Sums plain advances without kerning or line breaks, so a line feed would count as a '?'.
float FontAtlas::measure(const std::string& text, float fontPx) const {
  float w = 0, scale = fontPx / impl_->bakePx;
  for (char32_t cp : decodeUtf8(text)) w += impl_->advance(cp, scale);
  return w;
}

// Only the rectangle's width affects the breaking; lines that exceed its height are still placed.
std::vector<GlyphQuad> FontAtlas::layout(const std::vector<TextRun>& runs, const Rect& rect, float fontPx,
                                         TextAlignment alignment) const {
  return place(breakLines(runs, rect.width, fontPx, *this), rect, fontPx, alignment);
}

std::vector<GlyphQuad> FontAtlas::place(const std::vector<TextLine>& lines, const Rect& rect, float fontPx,
                                        TextAlignment alignment) const {
  const Impl& f = *impl_;
  const float scale = fontPx / f.bakePx;
  const float lh = lineHeight(fontPx);
  const float blockHeight = lh * static_cast<float>(lines.size());
  // Relies on the nine alignments being numbered row by row from the upper left: 5 gives column 2,
  // row 1, which is right and middle.
  const int a = static_cast<int>(alignment);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Three 20 px lines centred in a height of 100 start at 20. A block taller than the rectangle
  // gets a negative top and spills out instead of being cut.
  float top = row == 0 ? 0 : row == 1 ? (rect.height - blockHeight) * 0.5f : rect.height - blockHeight;
  std::vector<GlyphQuad> quads;
  for (size_t li = 0; li < lines.size(); ++li) {
    const TextLine& line = lines[li];
    float lineWidth = 0;
    for (const TextGlyph& g : line) lineWidth += f.advance(g.codepoint, scale);
    float x = column == 0 ? 0 : column == 1 ? (rect.width - lineWidth) * 0.5f : rect.width - lineWidth;
    const float baseline = top + static_cast<float>(li) * lh + f.ascent * scale;  // from the rect's top, downwards
    for (const TextGlyph& g : line) {
      const stbtt_packedchar& pc = f.chars[f.index(g.codepoint)];
      // Spaces and glyphs without pixels make no quad, but the pen below still moves on by their
      // advance.
      if (g.codepoint != ' ' && pc.x1 > pc.x0) {
        const float x0 = x + pc.xoff * scale, x1 = x + pc.xoff2 * scale;
        const float y0 = baseline + pc.yoff * scale, y1 = baseline + pc.yoff2 * scale;
        GlyphQuad q;
        // Layout runs downwards and the screen upwards, so y is flipped: with yMax 200, y0 = 12
        // and y1 = 30 the quad covers 170 to 188.
        q.screen = {rect.x + x0, rect.yMax() - y1, x1 - x0, y1 - y0};
        const auto w = static_cast<float>(atlasWidth_), h = static_cast<float>(atlasHeight_);
        q.u0 = static_cast<float>(pc.x0) / w, q.u1 = static_cast<float>(pc.x1) / w;
        q.v0 = static_cast<float>(pc.y0) / h, q.v1 = static_cast<float>(pc.y1) / h;
        q.color = g.color;
        q.codepoint = g.codepoint;
        quads.push_back(q);
      }
      x += pc.xadvance * scale;
    }
  }
  return quads;
}

// Tries the environment's path first, then the usual directories. An override that is not a
// regular file falls through to the next candidate.
std::optional<std::filesystem::path> findSystemFont(bool bold) {
  std::vector<std::filesystem::path> candidates;
  if (const char* env = std::getenv(bold ? "NN_FONT_BOLD" : "NN_FONT"); env && *env) candidates.emplace_back(env);
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                          "/usr/local/share/fonts"})
    candidates.push_back(std::filesystem::path(dir) / file);
  for (const auto& c : candidates) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return std::nullopt;
}

}  // namespace nn::gfx
