/*
 * Checks which elements a screen point reaches and in what order elements are drawn, on canvases
 * built afresh in each test. Hit tests list the topmost button first and the draw list runs from
 * back to front, both following sortOrder and then the hierarchy. Hit tests see changes to the
 * objects at once, while hover and press states change only when a frame handles the queued
 * pointer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace nn::uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Centre of the 1280x720 screen, where elements placed at offset {0, 0} lie.
const Vec2 kCentre{640, 360};

class UiHitTest : public UiWorldTest {};

TEST_F(UiHitTest, TopmostFirstBySortOrderThenHierarchy) {
  // The higher layer comes first in the hierarchy, so only sortOrder can put it on top.
  GameObject* high = canvas("High", 5);
  GameObject* low = canvas("Low", 0);
  // Nested around the centre: Back covers x 490 to 790, Front 540 to 740, Ok 590 to 690 and Icon
  // 620 to 660, so all four contain kCentre.
  Button* lowBack = button("Back", low, {0, 0}, {300, 300});
  Button* lowFront = button("Front", low, {0, 0}, {200, 200});
  Button* highOk = button("Ok", high, {0, 0}, {100, 100});
  Button* child = button("Icon", &lowFront->object(), {0, 0}, {40, 40});

  EXPECT_THAT(world.ui().hitTest(kCentre), ElementsAre(highOk, child, lowFront, lowBack));
  // x = 760 is past Front's edge at 740 but short of Back's at 790.
  EXPECT_THAT(world.ui().hitTest({640 + 120, 360}), ElementsAre(lowBack));
  EXPECT_THAT(world.ui().hitTest({10, 10}), IsEmpty());
  EXPECT_FALSE(world.ui().pointerOverUi({10, 10}));

  // Takes effect without a frame in between, and moves the whole canvas behind the other one.
  high->getComponent<Canvas>()->sortOrder = -1;
  EXPECT_THAT(world.ui().hitTest(kCentre), ElementsAre(child, lowFront, lowBack, highOk));
}

TEST_F(UiHitTest, ACoveringPanelHidesTheButtonsBehindIt) {
  GameObject* root = canvas("Canvas");
  Button* play = button("Play", root, {0, 0}, {200, 100});
  Image* pause = panel("Pause", root);
  // Centred 200 above the middle, so it covers y 510 to 610. The point at y = 560 hits it and
  // misses Play, which ends at 410.
  Button* resume = button("Resume", &pause->object(), {0, 200}, {200, 100});

  EXPECT_THAT(world.ui().hitTest(kCentre), IsEmpty());
  EXPECT_TRUE(world.ui().pointerOverUi(kCentre));  // the panel eats the tap
  EXPECT_THAT(world.ui().hitTest({640, 560}), ElementsAre(resume));

  pause->raycastTarget = false;
  EXPECT_THAT(world.ui().hitTest(kCentre), ElementsAre(play));
  pause->raycastTarget = true;
  // Switching the panel off takes its child Resume along, so the upper point finds nothing either.
  pause->object().setActive(false);
  EXPECT_THAT(world.ui().hitTest(kCentre), ElementsAre(play));
  EXPECT_THAT(world.ui().hitTest({640, 560}), IsEmpty());
}

TEST_F(UiHitTest, OnlyActiveInteractableTargetsAreHit) {
  GameObject* root = canvas("Canvas");
  Button* under = button("Under", root, {0, 0}, {200, 100});
  Button* over = button("Over", root, {0, 0}, {200, 100});

  over->interactable = false;  // greyed out, still drawn on top: covers
  EXPECT_THAT(world.ui().hitTest(kCentre), IsEmpty());
  EXPECT_TRUE(world.ui().pointerOverUi(kCentre));

  over->interactable = true;
  over->object().getComponent<Image>()->raycastTarget = false;  // a control without a catching image is not hit
  EXPECT_THAT(world.ui().hitTest(kCentre), ElementsAre(under));

  over->object().getComponent<Image>()->setEnabled(false);  // no image at all: the control's rect catches
  EXPECT_THAT(world.ui().hitTest(kCentre), ElementsAre(over, under));

  // Over has now lost both image and control, and Under is inactive, so nothing is left to catch
  // the pointer.
  over->setEnabled(false);
  under->object().setActive(false);
  EXPECT_THAT(world.ui().hitTest(kCentre), IsEmpty());
  EXPECT_FALSE(world.ui().pointerOverUi(kCentre));

  under->object().setActive(true);
  // Under is active again, so the disabled canvas is the only reason for the empty result.
  root->getComponent<Canvas>()->setEnabled(false);
  EXPECT_THAT(world.ui().hitTest(kCentre), IsEmpty());
}

using UiDrawList = UiWorldTest;

TEST_F(UiDrawList, ItemsComeInDrawingOrderInScreenPixels) {
  GameObject* top = canvas("Top", 1);
  GameObject* hud = canvas("Hud", 0);
  Image* bg = panel("Bg", hud);
  bg->color = {0, 0, 0, 0.5f};
  bg->sprite = "vignette";
  Button* pause = button("Pause", hud, {0, 0}, {100, 100});
  Text* label =
      element("Label", &pause->object(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0})->object().addComponent<Text>();
  // The markup must be gone from the laid-out text and survive as the colour of its run: "II" in
  // red.
  label->text = "<color=red>II</color>";
  label->fontSize = 30;
  label->alignment = TextAlignment::MiddleCenter;
  label->backdrop = {0, 0, 0, 0.8f};
  label->backdropPadding = {10, 4};
  Image* fade = panel("Fade", top);
  fade->raycastTarget = false;
  world.app().setScreenSize(2560, 1440);

  std::vector<UiDrawItem> items = world.ui().drawList();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].object, &bg->object());
  EXPECT_EQ(items[0].sprite, "vignette");
  EXPECT_EQ(items[0].rect, (Rect{0, 0, 2560, 1440}));
  EXPECT_EQ(items[1].object, &pause->object());
  // Twice the reference size gives 200 pixels, centred on (1280, 720): 1280 - 100 = 1180 and 720 -
  // 100 = 620.
  EXPECT_EQ(items[1].rect, (Rect{1180, 620, 200, 200}));
  EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(items[2].fontPx, 60);
  EXPECT_EQ(items[2].alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(items[2].backdrop, (Color{0, 0, 0, 0.8f}));
  EXPECT_EQ(items[2].backdropPadding, (Vec2{20, 8}));
  EXPECT_FLOAT_EQ(items[1].scale, 2);
  ASSERT_EQ(items[2].lines.size(), 1u);
  EXPECT_EQ(lineText(items[2].lines[0]), "II");
  EXPECT_EQ(items[2].lines[0][0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(items[3].object, &fade->object());
  EXPECT_EQ(items[3].sortOrder, 1);

  // The hover and pressed states tint the button's own image for the renderer.
  pause->hoveredColor = {0.5f, 0.6f, 0.7f, 1};
  // items was taken before the hover, so it still holds the normal colour.
  EXPECT_EQ(items[1].color, pause->normalColor);
  // Pointer positions are screen pixels, so the centre is now (1280, 720) and no longer kCentre.
  world.ui().queuePointer({1280, 720}, false);
  world.frame(1 / 60.0);
  EXPECT_TRUE(pause->hovered());
  EXPECT_EQ(world.ui().drawList()[1].color, pause->hoveredColor);
  world.ui().queuePointer({1280, 720}, true);
  world.frame(1 / 60.0);
  EXPECT_TRUE(pause->pressed());
  EXPECT_EQ(world.ui().drawList()[1].color, pause->pressedColor);
}

}  // namespace
}  // namespace nn::uitest
