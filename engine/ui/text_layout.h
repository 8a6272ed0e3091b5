#pragma once
// How a text's coloured runs break into lines inside its rectangle, and which of those lines are
// shown. The interface decides this without a font: it measures with the TextMetrics it is given
// (the window's real font) or, without one, with an estimate close to the interface font, so the
// headless game shows the same lines as the window within a few pixels. Renderers only place the
// lines they are handed.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/ui/rich_text.h"

namespace nn {

/// Widths and line spacing of one font face, at any pixel height.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  /// Horizontal advance of `codepoint` at `fontPx` pixels.
  virtual float advance(char32_t codepoint, float fontPx) const = 0;
  /// Distance between baselines at `fontPx` pixels.
  virtual float lineHeight(float fontPx) const = 0;
};

/// Character-class estimates of the interface font's widths (regular or bold face).
const TextMetrics& estimatedTextMetrics(bool bold);

/// What a text does with lines that do not fit the height of its rectangle.
enum class TextOverflow {
  /// They run on past the rectangle's edge.
  Overflow,
  /// The last lines that fit stay and the earlier ones scroll away, so the newest line of a
  /// growing list always shows. At least one line shows, however low the rectangle.
  KeepLast,
};

template <>
struct EnumTraits<TextOverflow> {
  static const EnumInfo& info();
};

struct TextGlyph {
  char32_t codepoint;
  Color color;
  friend bool operator==(const TextGlyph&, const TextGlyph&) = default;
};
/// One line as laid out, without its line break.
using TextLine = std::vector<TextGlyph>;

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);
/// The line's characters as UTF-8.
std::string lineText(const TextLine& line);

/// `runs` broken at '\n' and wrapped at the last space before a word would pass `width` (a word
/// longer than the width stays whole; a width of 0 or less never wraps).
std::vector<TextLine> breakLines(const std::vector<TextRun>& runs, float width, float fontPx,
                                 const TextMetrics& metrics);
/// The lines shown in a rectangle of `height` pixels.
std::vector<TextLine> shownLines(std::vector<TextLine> lines, float height, float fontPx, const TextMetrics& metrics,
                                 TextOverflow overflow);

}  // namespace nn
