#pragma once
// Colour markup of interface texts: "<color=NAME>…</color>" and "<color=#RRGGBB(AA)>…</color>",
// nested. The parser is forgiving, as text renderers are:
//   - only `<color=VALUE>` with a known colour name (any case) or a 6/8-digit hex value, optionally
//     in double quotes, opens a colour; `</color>` closes the innermost open one;
//   - anything else that looks like a tag (`<b>`, `<color=nosuch>`, `<color=#12>`, a lone `<`,
//     a `</color>` with nothing open) is ordinary text and shows character for character;
//   - a colour left open runs to the end of the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace nn {

/// A stretch of text drawn in one colour.
struct TextRun {
  std::string text;
  Color color;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// The colour of a markup name (red, green, blue, white, black, grey/gray, yellow, orange, cyan/aqua,
/// magenta/fuchsia, purple, brown, lime, maroon, navy, olive, silver, teal, darkblue, lightblue,
/// darkgrey),
/// case-insensitive; none for other names.
std::optional<Color> namedColor(std::string_view name);
/// A markup colour value: a name as above, "#RRGGBB" or "#RRGGBBAA"; none when malformed.
std::optional<Color> parseMarkupColor(std::string_view value);
/// Splits marked-up text into runs; characters outside any colour get `base`. Adjacent runs of one
/// colour are merged and empty runs left out, so "" gives no runs.
std::vector<TextRun> parseRichText(const std::string& text, Color base);
/// The text as shown, with the recognised markup removed (unrecognised tags stay, see above).
std::string plainText(const std::string& text);

}  // namespace nn
