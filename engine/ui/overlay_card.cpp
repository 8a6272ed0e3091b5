/*
 * Lays out a card over the whole screen, turns it into draw items, and keeps which card is up and
 * which button has the focus. Drawing takes its rectangles from layoutOverlayCard(), so code that
 * needs the buttons' places should ask there too and will agree with the picture. The host knows
 * nothing of drawing: the focus reaches the draw list as a plain argument.
 */
#include "engine/ui/overlay_card.h"

#include <algorithm>
#include <climits>

#include "engine/ui/text_layout.h"

namespace nn {

namespace {

// Opaque: the card stands for something that covers the game, not a panel of it.
constexpr Color kBackdrop{0.04f, 0.05f, 0.08f, 1};
constexpr Color kCard{0.15f, 0.19f, 0.28f, 1};
constexpr Color kHeading{1, 0.82f, 0.25f, 1};
constexpr Color kLines{0.92f, 0.93f, 0.96f, 1};
constexpr Color kNotice{0.7f, 0.73f, 0.8f, 1};
constexpr Color kAccent{0.45f, 1, 0.5f, 1};
constexpr Color kButtonOn{0.22f, 0.52f, 0.95f, 1};
constexpr Color kButtonOff{0.28f, 0.29f, 0.33f, 1};
constexpr Color kLabelOn{1, 1, 1, 1};
constexpr Color kLabelOff{0.6f, 0.61f, 0.65f, 1};

// Font sizes for a screen 720 px high; the draw list multiplies them by the layout's scale.
constexpr float kHeadingPx = 54, kLinesPx = 28, kNoticePx = 32, kButtonPx = 30;

UiDrawItem image(const Rect& r, Color c, const std::string& sprite, float scale) {
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Image;
  item.rect = r;
  item.color = c;
  item.sprite = sprite;
  item.scale = scale;
  // Host views use INT_MAX - 1, so the card stays above them.
  item.sortOrder = INT_MAX;
  return item;
}

// `metrics` must belong to the face that `bold` selects, or the line breaks will not match the
// glyphs drawn.
UiDrawItem text(const std::string& content, const Rect& r, Color c, float fontPx, bool bold, TextAlignment alignment,
                const TextMetrics& metrics) {
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Text;
  item.rect = r;
  item.color = c;
  item.fontPx = fontPx;
  item.bold = bold;
  item.alignment = alignment;
  // Plain text: what the card says is shown as written, markup and all.
  item.lines = breakLines({TextRun{content, c}}, r.width, fontPx, metrics);
  item.sortOrder = INT_MAX;
  return item;
}

}  // namespace

OverlayCardLayout layoutOverlayCard(const OverlayCard& card, int width, int height) {
  return layoutOverlayCard(width, height, !card.secondButton.empty());
}

OverlayCardLayout layoutOverlayCard(int width, int height, bool twoButtons) {
  OverlayCardLayout l;
  // A zero or negative size counts as 1 px, which keeps the scale above zero.
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  l.scale = h / 720;
  const float s = l.scale;
  l.screen = {0, 0, w, h};
  // At 1280x720 the caps win: 820 x 520. At 720x1280 the scale is about 1.78 and the width cap
  // about 1458, so the card takes 86% of the width, about 619.
  const float cw = std::min(w * 0.86f, 820 * s), ch = std::min(h * 0.84f, 520 * s);
  l.card = {(w - cw) / 2, (h - ch) / 2, cw, ch};
  const float pad = 32 * s, inner = cw - 2 * pad;
  const float top = l.card.yMax() - pad;
  l.heading = {l.card.x + pad, top - 70 * s, inner, 70 * s};
  l.lines = {l.card.x + pad, l.heading.y - 170 * s, inner, 160 * s};
  const float bw = 260 * s, bh = 68 * s;
  l.button = {l.card.x + (cw - bw) / 2, l.card.y + pad, bw, bh};
  if (twoButtons) {
    const float gap = 40 * s;
    // The pair is centred as one block: 260 + 40 + 260 = 560, which leaves 130 on either side in
    // an 820 card.
    l.button.x = l.card.x + cw / 2 - gap / 2 - bw;
    l.secondButton = {l.card.x + cw / 2 + gap / 2, l.button.y, bw, bh};
  }
  l.notice = {l.card.x + pad, l.button.yMax() + 16 * s, inner, 50 * s};
  return l;
}

std::vector<UiDrawItem> overlayCardDrawList(const OverlayCard& card, int width, int height, const TextMetrics& regular,
                                            const TextMetrics& bold, int focused) {
  const OverlayCardLayout l = layoutOverlayCard(card, width, height);
  const float s = l.scale;
  std::string lines;
  // The separator depends on the text so far, so empty entries at the start vanish while later
  // ones leave a blank line.
  for (const std::string& line : card.lines) lines += (lines.empty() ? "" : "\n") + line;
  std::vector<UiDrawItem> items;
  items.push_back(image(l.screen, kBackdrop, "", s));
  items.push_back(image(l.card, kCard, "panel", s));
  items.push_back(text(card.heading, l.heading, kHeading, kHeadingPx * s, true, TextAlignment::MiddleCenter, bold));
  if (!lines.empty())
    items.push_back(text(lines, l.lines, kLines, kLinesPx * s, false, TextAlignment::UpperCenter, regular));
  if (!card.notice.empty())
    items.push_back(text(card.notice, l.notice, card.noticeHighlighted ? kAccent : kNotice, kNoticePx * s, true,
                         TextAlignment::MiddleCenter, bold));
  auto button = [&](const std::string& label, const Rect& r, bool chosen) {
    if (chosen) {
      // The keyboard's and the gamepad's choice, framed.
      const float f = 5 * s;
      // Pushed before the button and larger by `f` on each side, so only a rim shows around it.
      items.push_back(image({r.x - f, r.y - f, r.width + 2 * f, r.height + 2 * f}, kAccent, "button", s));
    }
    items.push_back(image(r, card.buttonEnabled ? kButtonOn : kButtonOff, "button", s));
    items.push_back(text(label, r, card.buttonEnabled ? kLabelOn : kLabelOff, kButtonPx * s, true,
                         TextAlignment::MiddleCenter, bold));
  };
  const bool two = !card.secondButton.empty();
  // A lone button gets no frame, as there is nothing to choose between.
  if (!card.button.empty()) button(card.button, l.button, two && focused == 0);
  if (two) button(card.secondButton, l.secondButton, focused == 1);
  return items;
}

void OverlayCardHost::show(OverlayCard card) {
  // Compared before the old card is replaced. Showing the card again with the same labels, say
  // with a new notice, keeps the player's choice; changed labels put the focus back on the first
  // button.
  if (!card_ || card_->button != card.button || card_->secondButton != card.secondButton) focus_ = 0;
  card_ = std::move(card);
}

// Returns true only when an action ran. Any `which` other than 1 means the first button.
bool OverlayCardHost::press(int which) {
  if (!card_ || !card_->buttonEnabled) return false;
  if (which == 1 && card_->secondButton.empty()) return false;
  // The action may put up another card or take this one down.
  const std::function<void()> action = which == 1 ? card_->onSecondPress : card_->onPress;
  if (!action) return false;
  action();
  return true;
}

void OverlayCardHost::moveFocus() {
  // Swaps 0 and 1; with a single button the focus stays where it is.
  if (card_ && !card_->secondButton.empty()) focus_ = 1 - focus_;
}

}  // namespace nn
