/*
 * Turns coloured runs into wrapped lines of glyphs and picks the ones that fit a height. Each run
 * is decoded from UTF-8 to code points, which are measured one at a time with the given metrics.
 * Colour travels with the glyph, so a line or a word may cross runs. Built-in width estimates
 * serve where there is no real font.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace nn {

namespace {

// Advances of the interface font's character classes, in font pixels; bold runs about a tenth wider.
class EstimatedMetrics : public TextMetrics {
 public:
  explicit EstimatedMetrics(float widen) : widen_(widen) {}
  float advance(char32_t cp, float fontPx) const override { return em(cp) * widen_ * fontPx; }
  float lineHeight(float fontPx) const override { return fontPx; }

 private:
  // The order matters: 'I', 'M' and 'W' must match their own classes before the general capital
  // range. The test against 0x80 comes before the cast, which could otherwise cut a larger code
  // point down to a listed character. A bold 'I' at 20 pixels is 0.26 * 1.1 * 20 = 5.72 wide.
  static float em(char32_t cp) {
    if (cp == ' ') return 0.28f;
    if (cp < 0x80 && std::string_view("iIjl!|.,:;'").find(static_cast<char>(cp)) != std::string_view::npos)
      return 0.26f;
    if (cp < 0x80 && std::string_view("frt()[]-/").find(static_cast<char>(cp)) != std::string_view::npos) return 0.34f;
    if (cp < 0x80 && std::string_view("mwMW@%").find(static_cast<char>(cp)) != std::string_view::npos) return 0.8f;
    if (cp >= 'A' && cp <= 'Z') return 0.6f;
    return 0.53f;
  }
  float widen_;
};

// U+00E9 takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

const TextMetrics& estimatedTextMetrics(bool bold) {
  static const EstimatedMetrics regular(1.0f), heavy(1.1f);
  return bold ? heavy : regular;
}

const EnumInfo& EnumTraits<TextOverflow>::info() {
  static const EnumInfo info{"TextOverflow", {{"Overflow", 0}, {"KeepLast", 1}}};
  return info;
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        ok = false;
        break;
      }
      auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (n & 0x3F);
    }
    // Only the lead byte is skipped, so the bytes after it are read afresh: E2 41 gives U+FFFD and
    // then 'A'.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string lineText(const TextLine& line) {
  std::string out;
  for (const TextGlyph& g : line) appendUtf8(out, g.codepoint);
  return out;
}

std::vector<TextLine> breakLines(const std::vector<TextRun>& runs, float width, float fontPx,
                                 const TextMetrics& metrics) {
  // Starting with one line means that empty text still yields one empty line, as does the end of a
  // text closing with '\n'.
  std::vector<TextLine> lines(1);
  float lineWidth = 0;
  size_t lastSpace = SIZE_MAX;
  for (const TextRun& run : runs) {
    for (char32_t cp : decodeUtf8(run.text)) {
      TextLine& line = lines.back();
      if (cp == '\n') {
        lines.emplace_back();
        lineWidth = 0, lastSpace = SIZE_MAX;
        continue;
      }
      // Taken before the push, so it is the index of the space itself.
      if (cp == ' ') lastSpace = line.size();
      line.push_back({cp, run.color});
      lineWidth += metrics.advance(cp, fontPx);
      // With 10-pixel characters and a width of 45, "ab cd" reaches 50 at 'd': the line is cut to
      // "ab" and "cd" starts the next one at 20. A space never triggers the wrap itself.
      if (lineWidth > width && cp != ' ' && lastSpace != SIZE_MAX && width > 0) {
        // The word after the last space moves down to a line of its own; the space goes.
        TextLine rest(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
        line.resize(lastSpace);
        lineWidth = 0;
        for (const TextGlyph& g : rest) lineWidth += metrics.advance(g.codepoint, fontPx);
        // Pushed only after `line` has been cut, because growing `lines` may invalidate that
        // reference.
        lines.push_back(std::move(rest));
        lastSpace = SIZE_MAX;
      }
    }
  }
  return lines;
}

std::vector<TextLine> shownLines(std::vector<TextLine> lines, float height, float fontPx, const TextMetrics& metrics,
                                 TextOverflow overflow) {
  if (overflow == TextOverflow::Overflow || lines.empty()) return lines;
  const float lh = metrics.lineHeight(fontPx);
  // A hair of slack, so lines that fit exactly are not lost to rounding.
  const auto fit = lh > 0 ? static_cast<size_t>(std::max(1.0f, std::floor(height / lh + 1e-3f))) : lines.size();
  // A height of 50 with 20-pixel lines fits two, so of five lines the first three go. A line
  // height of 0 or less keeps them all.
  if (lines.size() > fit) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(fit));
  return lines;
}

}  // namespace nn
