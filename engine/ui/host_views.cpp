/*
 * Turns host views into draw items: a border rectangle, a fill rectangle over it, then one centred
 * text item per line. All items share one sort order, so views and their parts stack by their
 * place in the list. The font is fitted once per view, before its lines are placed.
 */
#include "engine/ui/host_views.h"

#include <algorithm>
#include <climits>

#include "engine/ui/text_layout.h"

namespace nn {

namespace {

// Above every canvas, below an overlay card (INT_MAX).
constexpr int kLayer = INT_MAX - 1;
// The margin is a fraction of the view's size on each side, unlike the pixel values beside it:
// 0.06 leaves 88% for text.
constexpr float kBorderPx = 2, kLargestFontPx = 22, kMargin = 0.06f;

UiDrawItem rectItem(const Rect& r, Color c, float scale) {
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Image;
  item.rect = r;
  item.color = c;
  item.scale = scale;
  item.sortOrder = kLayer;
  return item;
}

float lineWidth(const std::string& line, float fontPx, const TextMetrics& metrics) {
  float w = 0;
  for (char32_t c : decodeUtf8(line)) w += metrics.advance(c, fontPx);
  return w;
}

// The largest font, up to the view's largest, at which every line fits inside the margins.
float fittingFont(const HostView& v, const TextMetrics& regular, const TextMetrics& bold) {
  const float width = v.rect.width * (1 - 2 * kMargin), height = v.rect.height * (1 - 2 * kMargin);
  float font = kLargestFontPx * v.scale;
  const float lines = static_cast<float>(v.lines.size());
  // A 50 px high view leaves 44 px; two lines at a line height of 1.2 per font pixel allow 44 / 2
  // / 1.2, about 18.3 px. The small term keeps the division finite for a zero line height.
  if (lines > 0) font = std::min(font, height / lines / (regular.lineHeight(1) + 0.0001f));
  for (size_t i = 0; i < v.lines.size(); ++i) {
    const float w = lineWidth(v.lines[i], font, i == 0 ? bold : regular);
    if (w > width && w > 0) font *= width / w;
  }
  // The 1 px floor wins over fitting, so text in a tiny view may still stick out.
  return std::max(font, 1.0f);
}

}  // namespace

std::vector<UiDrawItem> hostViewDrawList(const std::vector<HostView>& views, const TextMetrics& regular,
                                         const TextMetrics& bold) {
  std::vector<UiDrawItem> items;
  for (const HostView& v : views) {
    const float b = kBorderPx * v.scale;
    items.push_back(rectItem(v.rect, v.border, v.scale));
    items.push_back(
        rectItem({v.rect.x + b, v.rect.y + b, v.rect.width - 2 * b, v.rect.height - 2 * b}, v.fill, v.scale));
    if (v.lines.empty()) continue;
    const float font = fittingFont(v, regular, bold);
    const float lineHeight = regular.lineHeight(font);
    const float block = lineHeight * static_cast<float>(v.lines.size());
    // Y grows upward: start at the top of the centred block and step down one line height per
    // line.
    float top = v.rect.center().y + block / 2;
    for (size_t i = 0; i < v.lines.size(); ++i) {
      const bool first = i == 0;
      UiDrawItem text;
      text.kind = UiDrawItem::Kind::Text;
      text.rect = {v.rect.x, top - lineHeight, v.rect.width, lineHeight};
      text.color = v.text;
      text.fontPx = font;
      text.bold = first;
      text.alignment = TextAlignment::MiddleCenter;
      text.scale = v.scale;
      // One line each, as written: no wrapping and no markup.
      text.lines = breakLines({TextRun{v.lines[i], v.text}}, 0, font, first ? bold : regular);
      text.sortOrder = kLayer;
      items.push_back(std::move(text));
      top -= lineHeight;
    }
  }
  return items;
}

}  // namespace nn
