/*
 * Drives buttons and a slider through a real world and checks what their handlers were told. The
 * button fixture registers a recording component under a text name, puts it on an object called
 * Managers, and tests compare the strings it collects. Bindings go in as JSON through the
 * reflected onClick field, with target paths resolved by the fixture's context: a malformed list
 * is rejected when set, while a binding that cannot run is logged at the click. Clicks and pointer
 * events are queued, so a test has to step a frame before it looks for their effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/type_builder.h"
#include "ui_test_support.h"

namespace nn::uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

/// What button bindings call: each operation records itself.
class ClickTarget : public Component {
 public:
  // Tests compare the whole list in order, so a call that is missing, repeated or out of turn
  // shows up.
  std::vector<std::string> calls;
  void poke() { calls.push_back("poke"); }
  void flag(bool v) { calls.push_back(std::string("flag ") + (v ? "true" : "false")); }
  void count(int v) { calls.push_back("count " + std::to_string(v)); }
  // std::to_string writes six decimals, so 0.25 is recorded as "volume 0.250000".
  void volume(float v) { calls.push_back("volume " + std::to_string(v)); }
  void say(std::string v) { calls.push_back("say " + v); }
  void show(std::string what, bool on) { calls.push_back("show " + what + (on ? " on" : " off")); }
  // The exception text is expected again in the logged error of the binding that called this, so
  // the two wordings must stay in step.
  void fail() { throw std::runtime_error("target exploded"); }
};

class UiButton : public UiWorldTest {
 protected:
  UiButton() {
    // Bindings name the component and the operation as text, so the JSON in the tests must say
    // UiClickTarget and not the C++ class name. The operations cover no argument, each single
    // argument kind, a pair of arguments, and a call that throws.
    typeRegistry()
        .add<ClickTarget, Component>("UiClickTarget")
        .op("poke", &ClickTarget::poke)
        .op("flag", &ClickTarget::flag)
        .op("count", &ClickTarget::count)
        .op("volume", &ClickTarget::volume)
        .op("say", &ClickTarget::say)
        .op("show", &ClickTarget::show)
        .op("fail", &ClickTarget::fail);
    root = canvas("Canvas");
    target = world.createObject("Managers")->addComponent<ClickTarget>();
    // Needed by bind, which turns each target path into an object while it reads the JSON.
    // Capturing this works because ctx is a member and goes away with the fixture.
    ctx.resolve = [this](const std::string& path) { return world.find(path); };
  }

  /// Sets the button's bindings from JSON the way the scene loader does.
  void bind(Button& b, const json& bindings) { World::typeOf<Button>().field("onClick")->set(b, bindings, ctx); }
  void frame() { world.frame(1 / 60.0); }

  GameObject* root;
  ClickTarget* target;
  RefContext ctx;
};

TEST_F(UiButton, ClickRunsBindingsInOrderInTheNextInputPhase) {
  Button* b = button("Pause", root, {0, 0}, {100, 100});
  json bindings = json::array({
      {{"target", "Managers"}, {"component", "UiClickTarget"}, {"operation", "flag"}, {"argument", true}},
      {{"target", "Managers"}, {"component", "UiClickTarget"}, {"operation", "count"}, {"argument", 3}},
      {{"target", "Managers"}, {"component", "UiClickTarget"}, {"operation", "volume"}, {"argument", 0.25}},
      {{"target", "Managers"}, {"component", "UiClickTarget"}, {"operation", "say"}, {"argument", "hi"}},
      {{"target", "Managers"},
       {"component", "UiClickTarget"},
       {"operation", "show"},
       {"argument", json::array({"Menu", false})}},
      {{"target", "Managers"}, {"component", "UiClickTarget"}, {"operation", "poke"}},
  });
  bind(*b, bindings);
  // Reading the field back must give the same JSON, with no argument key for poke and a
  // two-element list for show.
  EXPECT_EQ(World::typeOf<Button>().field("onClick")->get(*b, ctx), bindings);
  b->onClickAdd([&] { target->calls.push_back("listener"); });
  // The returned id is the handle for removal, since the lambdas themselves cannot be compared.
  UiListenerId removed = b->onClickAdd([&] { target->calls.push_back("removed listener"); });
  b->onClickRemove(removed);

  std::string error;
  // A true result means the click was accepted, not that it was delivered: the list is still empty
  // until the frame runs.
  ASSERT_TRUE(world.ui().click(b->object(), error)) << error;
  EXPECT_THAT(target->calls, IsEmpty());
  frame();
  // Six bindings in list order, then the one listener still registered, make seven entries.
  EXPECT_THAT(target->calls,
              ElementsAre("flag true", "count 3", "volume 0.250000", "say hi", "show Menu off", "poke", "listener"));
  EXPECT_THAT(logged(LogLevel::error), IsEmpty());
  frame();
  EXPECT_THAT(target->calls, SizeIs(7));  // delivered once
}

TEST_F(UiButton, ClickRefusesWhatAPointerCouldNotPress) {
  // This one has a rectangle but no Button, so it is refused for the missing component.
  GameObject* plain = &element("Plain", root, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0})->object();
  GameObject* menu = world.createObject("Menu", root);
  Button* hidden = button("Hidden", menu, {0, 0}, {100, 100});
  Button* greyed = button("Greyed", root, {0, 0}, {100, 100});
  Button* off = button("Off", root, {0, 0}, {100, 100});
  for (Button* b : {hidden, greyed, off}) b->onClickAdd([&] { target->poke(); });
  // Only the parent is switched off. The button's own active flag is untouched, so the refusal
  // depends on the state of its ancestors.
  menu->setActive(false);
  greyed->interactable = false;
  off->setEnabled(false);

  struct Refusal {
    GameObject* object;
    std::string message;
  };
  for (const Refusal& r :
       {Refusal{plain, "'Canvas/Plain' has no Button"},
        Refusal{&hidden->object(), "button 'Canvas/Menu/Hidden' is not active in the hierarchy"},
        Refusal{&greyed->object(), "button 'Canvas/Greyed' is not interactable"},
        Refusal{&off->object(), "button 'Canvas/Off' is not interactable (its Button is disabled)"}}) {
    std::string error;
    EXPECT_FALSE(world.ui().click(*r.object, error));
    EXPECT_EQ(error, r.message);
  }
  // A refused click must leave nothing queued, and that only shows once a frame has run.
  frame();
  EXPECT_THAT(target->calls, IsEmpty());
}

TEST_F(UiButton, ABrokenBindingLogsAndTheOthersStillRun) {
  GameObject* doomed = world.createObject("Doomed");
  doomed->addComponent<ClickTarget>();
  Button* b = button("Resume", root, {0, 0}, {100, 100});
  // Leaves out the argument key; cases that need one add it to the result.
  auto binding = [](const char* path, const char* type, const char* op) {
    return json{{"target", path}, {"component", type}, {"operation", op}};
  };
  json wrongArgument = binding("Managers", "UiClickTarget", "count");
  wrongArgument["argument"] = "three";
  // A single text for an operation with two parameters. The JSON itself is acceptable, so this
  // fails when the binding runs and not in bind.
  json halfPair = binding("Managers", "UiClickTarget", "show");
  halfPair["argument"] = "Menu";
  json last = binding("Managers", "UiClickTarget", "say");
  last["argument"] = "still here";
  // Ten entries, of which 0 and 9 succeed and 1 to 8 each fail in their own way. The good one at
  // the end proves that the run goes on after every failure, including the thrown exception at 6.
  bind(*b, json::array({binding("Managers", "UiClickTarget", "poke"), binding("Doomed", "UiClickTarget", "poke"),
                        binding("Managers", "NoSuchType", "poke"), binding("Managers", "UiClickTarget", "nosuch"),
                        binding("Canvas", "UiClickTarget", "poke"), wrongArgument,
                        binding("Managers", "UiClickTarget", "fail"), binding("Managers", "UiClickTarget", "say"),
                        halfPair, last}));
  // Has to come after bind, which rejects a path that leads to no object. Destroyed earlier,
  // Doomed would make the whole list throw and leave no binding with a dead target to test.
  world.destroy(doomed);
  frame();

  std::string error;
  ASSERT_TRUE(world.ui().click(b->object(), error)) << error;
  frame();
  EXPECT_THAT(target->calls, ElementsAre("poke", "say still here"));
  std::vector<std::string> errors = logged(LogLevel::error);
  // The assertion also keeps the loop below within the eight expected strings. Error i belongs to
  // binding i + 1, because binding 0 succeeds and logs nothing.
  ASSERT_THAT(errors, SizeIs(8));
  const char* expected[] = {
      "onClick[1] UiClickTarget.poke on 'Doomed' failed: the target object is gone",
      "onClick[2] NoSuchType.poke on 'Managers' failed: no component type 'NoSuchType'",
      "onClick[3] UiClickTarget.nosuch on 'Managers' failed: UiClickTarget has no operation 'nosuch'",
      "onClick[4] UiClickTarget.poke on 'Canvas' failed: 'Canvas' has no UiClickTarget",
      "onClick[5] UiClickTarget.count on 'Managers' failed: expected integer, got text \"three\"",
      "onClick[6] UiClickTarget.fail on 'Managers' failed: target exploded",
      "onClick[7] UiClickTarget.say on 'Managers' failed: this operation needs an argument",
      "onClick[8] UiClickTarget.show on 'Managers' failed: this operation needs two arguments [first, second]",
  };
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_THAT(errors[i], HasSubstr("button 'Canvas/Resume'"));
    EXPECT_THAT(errors[i], HasSubstr(expected[i]));
  }
}

TEST_F(UiButton, BindingsFromJsonAreChecked) {
  Button* b = button("B", root, {0, 0}, {100, 100});
  struct Bad {
    json value;
    const char* message;
  };
  // Every list holds a single faulty entry, hence "entry 0" throughout. The messages are matched
  // as substrings, so they may be cut short as in the first case.
  for (const Bad& bad : {
           Bad{json::array({"Managers"}), "entry 0: a button binding is {"},
           Bad{json::array({{{"target", "Managers"}, {"component", "UiClickTarget"}}}),
               "entry 0: a button binding needs \"operation\""},
           Bad{json::array({{{"component", "UiClickTarget"}, {"operation", "poke"}}}),
               "entry 0: a button binding needs \"target\""},
           Bad{json::array({{{"target", "Nowhere"}, {"component", "UiClickTarget"}, {"operation", "poke"}}}),
               "entry 0: no object at 'Nowhere'"},
           Bad{json::array(
                   {{{"target", "Managers"}, {"component", "UiClickTarget"}, {"operation", "poke"}, {"argumnet", 1}}}),
               "entry 0: unknown key 'argumnet'"},
           Bad{json::array({{{"target", "Managers"},
                             {"component", "UiClickTarget"},
                             {"operation", "poke"},
                             {"argument", json::array({1})}}}),
               "entry 0: a button binding's argument must be a bool, a number, a text or a list of two"},
           Bad{json::array({{{"target", "Managers"},
                             {"component", "UiClickTarget"},
                             {"operation", "poke"},
                             {"argument", json::array({1, json::array({2})})}}}),
               "entry 0: a button binding's argument must be a bool, a number, a text or a list of two"},
       }) {
    try {
      // Setting the field should throw, and reaching the next line means the list was accepted. An
      // exception other than FieldError is not caught here, so it fails the test too.
      bind(*b, bad.value);
      ADD_FAILURE() << "accepted " << bad.value.dump();
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(bad.message));
    }
  }
  EXPECT_THAT(b->onClick, IsEmpty());  // a rejected list changes nothing
}

TEST_F(UiButton, PressAndReleaseOverTheSameButtonClicks) {
  // On the 1280x720 screen Ok covers x 590 to 690 and Cancel x 790 to 890, both y 310 to 410. So
  // 640 and 650 fall on Ok, and 840 on Cancel.
  Button* ok = button("Ok", root, {0, 0}, {100, 100});
  Button* cancel = button("Cancel", root, {200, 0}, {100, 100});
  ok->onClickAdd([&] { target->calls.push_back("ok"); });
  cancel->onClickAdd([&] { target->calls.push_back("cancel"); });
  UiSystem& ui = world.ui();

  ui.queuePointer({640, 360}, false);
  frame();
  EXPECT_TRUE(ok->hovered());
  EXPECT_FALSE(ok->pressed());
  ui.queuePointer({640, 360}, true);
  frame();
  EXPECT_TRUE(ok->pressed());
  EXPECT_TRUE(ui.pointerIsDown());
  // Ten pixels from the press but still on Ok, so a small slip of the pointer does not lose the
  // click.
  ui.queuePointer({650, 370}, false);
  frame();
  EXPECT_FALSE(ok->pressed());
  EXPECT_THAT(target->calls, ElementsAre("ok"));

  // Pressed on one, released on the other: nobody clicks.
  ui.queuePointer({640, 360}, true);
  // Still held, now over Cancel. All three events are taken in order within one frame; keeping
  // just the last would lose the press.
  ui.queuePointer({840, 360}, true);
  ui.queuePointer({840, 360}, false);
  frame();
  EXPECT_THAT(target->calls, ElementsAre("ok"));
  EXPECT_FALSE(ok->hovered());
  EXPECT_TRUE(cancel->hovered());

  // Greyed out while held: the release does not click.
  ui.queuePointer({840, 360}, true);
  frame();
  cancel->interactable = false;
  ui.queuePointer({840, 360}, false);
  frame();
  EXPECT_THAT(target->calls, ElementsAre("ok"));
}

using UiSlider = UiWorldTest;

TEST_F(UiSlider, ValueClampsFollowsThePointerAndPlacesTheFill) {
  GameObject* root = canvas("Canvas");
  RectTransform* bar = element("Loading", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 20});
  auto* slider = bar->object().addComponent<Slider>();
  // Starts with no width: both horizontal anchors are 0 and the size is zero. The slider widens it
  // by moving anchorMax.x to its value.
  RectTransform* fill = element("Fill", &bar->object(), {0, 0}, {0, 1}, {0, .5f}, {0, 0}, {0, 0});
  slider->fill = fill->object().ref();
  std::vector<float> seen;
  slider->onValueChangedAdd([&](float v) { seen.push_back(v); });

  slider->setValue(1.5f);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
  slider->setValue(-2);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  slider->setValue(0);  // unchanged: no listener call
  // Listeners get the clamped values 1 and 0, not the 1.5 and -2 that were passed in.
  EXPECT_THAT(seen, ElementsAre(1.0f, 0.0f));

  // The reflected field clamps as setValue does, here 7 to 1. A number refers to no object, so an
  // empty context is enough.
  World::typeOf<Slider>().field("value")->set(*slider, 7, RefContext{});
  EXPECT_FLOAT_EQ(slider->value(), 1);

  // Drag from a quarter to three quarters of the bar (440..840).
  world.ui().queuePointer({540, 360}, true);
  world.frame(1 / 60.0);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  // The bar spans y 350 to 370, so 380 is just above it. A drag begun on the bar carries on
  // outside it and follows x alone: (740 - 440) / 400 = 0.75.
  world.ui().queuePointer({740, 380}, true);
  world.ui().queuePointer({740, 380}, false);
  world.frame(1 / 60.0);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(fill->screenRect(), (Rect{440, 350, 300, 20}));
}

}  // namespace
}  // namespace nn::uitest
