#pragma once
// What an interface draws: images (a coloured rectangle, optionally a sprite) and texts with
// colour markup. Both fill their object's rectangle (engine/ui/layout.h); an image is drawn turned
// by its object's local rotation about Z.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace nn {

class Image : public Component {
 public:
  /// Tint of the sprite, or the fill colour without one.
  Color color;
  /// Name of a generated sprite; empty draws a plain rectangle.
  std::string sprite;
  /// Catches the pointer: covers what lies behind it, or feeds the button it belongs to.
  bool raycastTarget = true;
};

/// Where a text sits in its rectangle.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumTraits<TextAlignment> {
  static const EnumInfo& info();
};

/// A text with colour markup (engine/ui/rich_text.h). Texts never catch the pointer.
class Text : public Component {
 public:
  /// The content, markup included.
  std::string text;
  /// Height of the font in reference pixels.
  int fontSize = 24;
  /// Colour of characters outside any markup colour.
  Color color;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool bold = false;
  /// What happens to lines below the rectangle's bottom (engine/ui/text_layout.h); the content
  /// itself always keeps every line.
  TextOverflow verticalOverflow = TextOverflow::Overflow;
  /// A rounded plate drawn behind the laid-out lines, so it grows and shrinks with the content and
  /// vanishes with an empty text; fully transparent draws none.
  Color backdrop{0, 0, 0, 0};
  /// Margin of the plate around the lines, in reference pixels.
  Vec2 backdropPadding{14, 10};

  /// The content split into coloured runs.
  std::vector<TextRun> runs() const { return parseRichText(text, color); }
  /// The content as shown, markup removed.
  std::string plain() const { return plainText(text); }
  /// Replaces the content (also callable by name as "setText").
  void setText(std::string value) { text = std::move(value); }
};

}  // namespace nn
