// The overlay card: where its parts sit, what it draws, and its button's press.
#include "engine/ui/overlay_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/ui/text_layout.h"

namespace nn {
namespace {

// Shared edges count as inside, so a part may touch the border of the card.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
         inner.yMax() <= outer.yMax();
}

// Gives one string per text item in drawing order, its lines joined by "|". Images are skipped, so
// the result can be compared without knowing how the card is decorated. An empty first line adds
// no bar.
std::vector<std::string> texts(const std::vector<UiDrawItem>& items) {
  std::vector<std::string> out;
  for (const UiDrawItem& i : items) {
    if (i.kind != UiDrawItem::Kind::Text) continue;
    std::string all;
    for (const TextLine& l : i.lines) all += (all.empty() ? "" : "|") + lineText(l);
    out.push_back(all);
  }
  return out;
}

TEST(OverlayCard, ItsPartsStayOnTheCardAndTheCardOnScreenAtAnySize) {
  // Writing out the first pair fixes the element type for the other braces. The sizes include a
  // portrait screen and one of half the usual reference size.
  for (auto [w, h] : {std::pair{1280, 720}, {2560, 1440}, {800, 1000}, {640, 360}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const OverlayCardLayout l = layoutOverlayCard(w, h);
    EXPECT_TRUE(inside(l.card, l.screen));
    for (const Rect& part : {l.heading, l.lines, l.notice, l.button}) EXPECT_TRUE(inside(part, l.card));
    // y grows upwards, so "above" means that the lower edge of one part is at or over the upper
    // edge of the next.
    EXPECT_GE(l.notice.yMin(), l.button.yMax()) << "the notice sits above the button";
    EXPECT_GE(l.lines.yMin(), l.notice.yMax());
  }
}

TEST(OverlayCard, ItCoversTheScreenOnTopOfEverythingAndShowsItsTextsAsWritten) {
  OverlayCard card{
      .heading = "Notice", .lines = {"one", "<color=red>two</color>"}, .notice = "Close in 3 s", .button = "Close"};
  const std::vector<UiDrawItem> items =
      overlayCardDrawList(card, 1280, 720, estimatedTextMetrics(false), estimatedTextMetrics(true));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front().rect, (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(items.front().color.a, 1) << "opaque: nothing of the game shows through";
  EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](const UiDrawItem& i) { return i.sortOrder == INT_MAX; }));
  // The colour tag is expected as plain characters: a card shows its text as written, unlike a
  // Text component, which reads the markup.
  EXPECT_EQ(texts(items), (std::vector<std::string>{"Notice", "one|<color=red>two</color>", "Close in 3 s", "Close"}));

  // An emptied part must vanish from the list altogether and not stay as an empty text item.
  card.notice.clear();
  card.lines.clear();
  EXPECT_EQ(texts(overlayCardDrawList(card, 1280, 720, estimatedTextMetrics(false), estimatedTextMetrics(true))),
            (std::vector<std::string>{"Notice", "Close"}));
}

TEST(OverlayCard, AGreyedButtonLooksDifferentAndTakesNoPress) {
  int pressed = 0;
  OverlayCardHost host;
  EXPECT_FALSE(host.press()) << "no card";
  // buttonEnabled keeps its default here, and the press below is refused even though an action is
  // set.
  OverlayCard card{.heading = "Notice", .button = "Close", .onPress = [&] { ++pressed; }};
  host.show(card);
  EXPECT_FALSE(host.press());
  const auto off = overlayCardDrawList(card, 1280, 720, estimatedTextMetrics(false), estimatedTextMetrics(true));
  card.buttonEnabled = true;
  // The action may take its own card down.
  card.onPress = [&] {
    // The action counts before it clears the host, so the press must return true and leave no card
    // behind.
    ++pressed;
    host.clear();
  };
  host.show(card);
  const auto on = overlayCardDrawList(card, 1280, 720, estimatedTextMetrics(false), estimatedTextMetrics(true));
  EXPECT_TRUE(host.press());
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(host.card(), nullptr);
  // Equal sizes make the index below point at the same element in both lists: the button's face
  // comes second to last, before its caption.
  ASSERT_EQ(off.size(), on.size());
  EXPECT_NE(off[off.size() - 2].color, on[on.size() - 2].color) << "the button's face";
}

TEST(OverlayCard, ATwoButtonCardPressesTheChosenOrTheNamedButtonAndFramesTheChoice) {
  OverlayCardHost host;
  std::vector<std::string> pressed;
  OverlayCard card;
  card.heading = "Question";
  card.button = "Yes";
  card.secondButton = "No";
  card.buttonEnabled = true;
  card.onPress = [&] { pressed.push_back("yes"); };
  card.onSecondPress = [&] { pressed.push_back("no"); };
  host.show(card);
  EXPECT_EQ(host.focused(), 0);
  // Without an index, press goes to the focused button: "yes" first, then "no" once the focus has
  // moved.
  EXPECT_TRUE(host.press());
  host.moveFocus();
  EXPECT_TRUE(host.press());
  host.show(card);
  EXPECT_EQ(host.focused(), 1) << "the same card shown again keeps the choice";
  // An index overrides the focus, which is still on the second button, so "yes" is recorded again.
  EXPECT_TRUE(host.press(0));
  EXPECT_EQ(pressed, (std::vector<std::string>{"yes", "no", "yes"}));

  const OverlayCardLayout l = layoutOverlayCard(card, 1280, 720);
  EXPECT_TRUE(inside(l.button, l.card));
  EXPECT_TRUE(inside(l.secondButton, l.card));
  EXPECT_LT(l.button.xMax(), l.secondButton.xMin()) << "side by side, apart";
  // The last argument is the index of the chosen button, here the second.
  const auto items = overlayCardDrawList(card, 1280, 720, estimatedTextMetrics(false), estimatedTextMetrics(true), 1);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"Question", "Yes", "No"}));
  // The frame of the choice lies around the second button.
  const auto frame = std::find_if(items.begin(), items.end(), [&](const UiDrawItem& i) {
    return i.kind == UiDrawItem::Kind::Image && inside(l.secondButton, i.rect) && i.rect.width > l.secondButton.width;
  });
  EXPECT_NE(frame, items.end());

  // Without its caption the second button no longer exists, though onSecondPress is still set. The
  // focus then has nowhere to move, and pressing index 1 is refused.
  card.secondButton.clear();
  host.show(card);
  EXPECT_EQ(host.focused(), 0) << "another card starts at its first button";
  host.moveFocus();
  EXPECT_EQ(host.focused(), 0);
  EXPECT_FALSE(host.press(1));
}

}  // namespace
}  // namespace nn
