#pragma once
// TrueType text: a glyph atlas baked from a font file with stb_truetype, its metrics for the
// interface's line breaking (engine/ui/text_layout.h), and the placing of lines as glyph quads
// inside a rectangle (the nine alignments).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/pixels.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace nn::gfx {

/// One glyph to draw: screen pixels (origin bottom-left) and atlas coordinates 0..1 (v from the top).
struct GlyphQuad {
  Rect screen;
  float u0, v0, u1, v1;
  Color color;
  char32_t codepoint;
};

class FontAtlas : public TextMetrics {
 public:
  /// Bakes the font in `file` at `bakePx` pixels; null with `error` naming the file when it cannot.
  static std::unique_ptr<FontAtlas> load(const std::filesystem::path& file, float bakePx, std::string& error);
  ~FontAtlas() override;

  /// Coverage of every baked glyph, white with the coverage as alpha. Made on each call (for the
  /// texture upload): only the one-byte coverage is kept.
  PixelImage atlas() const;
  float advance(char32_t codepoint, float fontPx) const override;
  float lineHeight(float fontPx) const override;
  /// Bytes this font keeps: its glyph coverage and metrics.
  size_t bytes() const;
  /// Advance width of `text` (UTF-8, one line) at `fontPx` pixels.
  float measure(const std::string& text, float fontPx) const;
  /// The glyph quads of `lines` placed in `rect`, one below the other. Characters the font lacks
  /// draw as '?'.
  std::vector<GlyphQuad> place(const std::vector<TextLine>& lines, const Rect& rect, float fontPx,
                               TextAlignment alignment) const;
  /// `runs` broken into lines by this font's widths (breakLines), then placed.
  std::vector<GlyphQuad> layout(const std::vector<TextRun>& runs, const Rect& rect, float fontPx,
                                TextAlignment alignment) const;

 private:
  FontAtlas() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::uint8_t> coverage_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
};

/// The interface font on this system (DejaVu Sans from the Debian fonts package, or NN_FONT), or none.
std::optional<std::filesystem::path> findSystemFont(bool bold);

}  // namespace nn::gfx
