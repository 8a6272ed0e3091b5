/*
 * Presses an on-screen button with queued pointer events and checks what Input then reports for
 * the named button behind it. The fixture centres one VirtualButton on a canvas; a test queues
 * events, runs frames and compares the down, held and up flags from fire1() with the expected
 * ones. Frame counts matter, because the down and up flags last a single frame.
 */
#include "engine/ui/virtual_button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "ui_test_support.h"

namespace nn::uitest {
namespace {

// kOn has to land on the action button, which reaches 60 units from the canvas centre each way,
// and kOff has to miss it.
const Vec2 kOn{640, 360};
const Vec2 kOff{40, 40};

class UiVirtualButton : public UiWorldTest {
 protected:
  UiVirtualButton() {
    root = canvas("Hud");
    RectTransform* t = element("Action", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    t->object().addComponent<Image>();
    // The button name is left at its default, which the tests rely on being Fire1.
    action = t->object().addComponent<VirtualButton>();
  }
  void frame() { world.frame(1 / 60.0); }
  /// What Input reports for Fire1 in the frame after the pointer events.
  struct Seen {
    bool down, held, up;
    // Lets EXPECT_EQ compare all three flags at once.
    bool operator==(const Seen&) const = default;
  };
  Seen fire1() const {
    const Input& in = const_cast<EngineWorld&>(world).input();
    return {in.buttonDown("Fire1"), in.button("Fire1"), in.buttonUp("Fire1")};
  }

  GameObject* root;
  VirtualButton* action;
};

TEST_F(UiVirtualButton, HoldsTheInputButtonWhileThePointerPressesIt) {
  world.ui().queuePointer(kOn, true);
  frame();  // the interface sees the press; Input takes it at the next frame's start
  frame();
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  EXPECT_TRUE(action->holding());
  frame();
  EXPECT_EQ(fire1(), (Seen{false, true, false}));

  // Sliding off before letting go still releases.
  world.ui().queuePointer(kOff, true);
  world.ui().queuePointer(kOff, false);
  frame();
  frame();
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  EXPECT_FALSE(action->holding());
}

TEST_F(UiVirtualButton, AQuickTapStillShowsAsAPressForOneFrame) {
  world.ui().queuePointer(kOn, true);
  world.ui().queuePointer(kOn, false);
  frame();
  frame();
  // Press and release reach Input together, so both edges show in the same frame while held is
  // already false.
  EXPECT_EQ(fire1(), (Seen{true, false, true}));
  frame();
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
}

TEST_F(UiVirtualButton, PressesNothingWhenMissedCoveredOrGreyedOut) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    Vec2 at;
  };
  const Case cases[] = {
      {"pointer beside it", [] {}, kOff},
      {"greyed out", [this] { action->interactable = false; }, kOn},
      {"under a panel", [this] { panel("Pause", root); }, kOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    world.ui().queuePointer(c.at, true);
    frame();
    frame();
    EXPECT_EQ(fire1(), (Seen{false, false, false}));
    // Lifts the pointer so that the next case begins with a new press.
    world.ui().queuePointer(c.at, false);
    frame();
  }
}

TEST_F(UiVirtualButton, HidingItMidPressReleasesTheButton) {
  world.ui().queuePointer(kOn, true);
  frame();
  frame();
  ASSERT_TRUE(world.input().button("Fire1"));
  action->object().setActive(false);
  frame();
  // One frame is enough here, where a pointer event needs two, so the release must already be
  // waiting when this frame's input step runs.
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  // The pointer coming up later does not release a second time.
  world.ui().queuePointer(kOn, false);
  frame();
  frame();
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
}

TEST_F(UiVirtualButton, TheButtonNameComesFromTheSceneAndNamesWhatIsPressed) {
  const TypeInfo* type = typeRegistry().find("VirtualButton");
  ASSERT_NE(type, nullptr);
  RefContext ctx;
  // Sets the name through the type registry by its field name, not through the member.
  type->field("button")->set(*action, "Jump", ctx);
  world.ui().queuePointer(kOn, true);
  frame();
  frame();
  EXPECT_TRUE(world.input().buttonDown("Jump"));
  EXPECT_FALSE(world.input().button("Fire1"));
  // Renamed mid-press, it still lets go of the one it holds.
  action->button = "Fire1";
  world.ui().queuePointer(kOn, false);
  frame();
  frame();
  // Jump is released although the field now says Fire1, so the name being held has to be kept
  // apart from the field.
  EXPECT_FALSE(world.input().button("Jump"));
  EXPECT_TRUE(world.input().buttonUp("Jump"));
}

}  // namespace
}  // namespace nn::uitest
