#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace nn::uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using UiPanelButtons = UiWorldTest;

TEST_F(UiPanelButtons, ButtonsCountWhenSomethingCatchingThePointerLiesBehindThem) {
  GameObject* root = canvas("Canvas");
  // A HUD button floats over the scene; a corner tag that ignores the pointer changes nothing.
  GameObject* hud = &element("Hud", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->object();
  Image* tag = panel("Tag", hud);
  tag->raycastTarget = false;
  Button* pause = button("Pause", hud, {560, 300}, {80, 80});
  EXPECT_THAT(world.ui().panelButtons(), IsEmpty());

  // A menu: buttons drawn after a full-screen background (siblings, not children).
  GameObject* menu = &element("Menu", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->object();
  panel("Background", menu);
  Button* play = button("Play", menu, {0, 100}, {200, 80});
  Button* quit = button("Quit", menu, {0, -100}, {200, 80});
  Button* greyed = button("Greyed", menu, {300, 0}, {200, 80});
  greyed->interactable = false;
  Button* blind = button("Blind", menu, {-300, 0}, {200, 80});
  blind->object().getComponent<Image>()->raycastTarget = false;  // the pointer never reaches it
  EXPECT_THAT(world.ui().panelButtons(), ElementsAre(play, quit));

  // A popup over everything: only its own button is left, the HUD's is covered now.
  Image* popup = panel("Popup", root);
  Button* ok = button("Ok", &popup->object(), {0, 0}, {200, 80});
  EXPECT_THAT(world.ui().panelButtons(), ElementsAre(ok));
  EXPECT_THAT(world.ui().hitTest({1200, 660}), IsEmpty()) << "the pause button is under the popup";

  popup->object().setActive(false);
  menu->setActive(false);
  EXPECT_THAT(world.ui().panelButtons(), IsEmpty());
  (void)pause;
}

}  // namespace
}  // namespace nn::uitest
