// The keys of a PC on the real scenes, through the window's input mapper as a player presses
// them: Escape and P pause in play and resume on the pause panel, the back key keeps its menu
// meaning, the exit question starts on "No", and the action button names its key.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "desktop/input_test_support.h"
#include "engine/desktop/input_mapper.h"
#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

using inputtest::key;

class PcKeys : public GamePlayTest {
 protected:
  /// One frame of the window: its events, the mapper's update, the world's frame.
  void frame(std::initializer_list<SDL_Event> events = {}) {
    for (const SDL_Event& e : events) mapper.handle(*world, e);
    mapper.update(*world, 1 / 60.0, true);
    ok("step");
  }
  void tapKey(SDL_Scancode sc) {
    frame({key(sc, true)});
    frame({key(sc, false)});
    frame();
  }
  bool paused() { return shown("Canvas/PausePanel") && world->clock().timeScale() == 0; }
  void play(int level) {
    startLevel(level);
    frame();
    tapKey(SDL_SCANCODE_ESCAPE);  // the first objective's panel: back into play
    ASSERT_FALSE(shown("Canvas/ObjectivePanel"));
    ASSERT_FALSE(paused());
  }

  desktop::InputMapper mapper;
};

TEST_F(PcKeys, EscapeAndPPauseInPlayAndResumeOnThePausePanel) {
  struct Case {
    const char* name;
    SDL_Scancode pause, resume;
  };
  play(3);
  for (const Case& c :
       {Case{"Escape", SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE}, Case{"P", SDL_SCANCODE_P, SDL_SCANCODE_P},
        Case{"EscapeThenP", SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P},
        Case{"PThenEscape", SDL_SCANCODE_P, SDL_SCANCODE_ESCAPE}}) {
    SCOPED_TRACE(c.name);
    tapKey(c.pause);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(mapper.panelUp()) << "the pause panel takes the keys";
    tapKey(c.resume);
    EXPECT_FALSE(paused());
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_EQ(ok("scene")["scene"], "GamePlay");
  }
}

TEST_F(PcKeys, OnTheEndPanelsEscapeAndPChangeNothing) {
  for (const char* end : {"LevelComplete", "GameOver"}) {
    SCOPED_TRACE(end);
    play(3);
    ok(std::string("call GamePlayManager.") + end);
    frame();
    const std::string panel = std::string(end) == "GameOver" ? "Canvas/LevelFailPanel" : "Canvas/LevelCompletePanel";
    ASSERT_TRUE(shown(panel));
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) tapKey(sc);
    EXPECT_TRUE(shown(panel));
    EXPECT_FALSE(shown("Canvas/PausePanel"));
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/HUD/Arrow")) << "the arrow stays off a panel";
  }
}

TEST_F(PcKeys, TheArrowShowsInPlayAndHidesUnderThePausePanel) {
  play(3);
  EXPECT_TRUE(shown("Canvas/HUD/Arrow"));
  tapKey(SDL_SCANCODE_P);
  EXPECT_FALSE(shown("Canvas/HUD/Arrow"));
  tapKey(SDL_SCANCODE_P);
  EXPECT_TRUE(shown("Canvas/HUD/Arrow"));
}

TEST_F(PcKeys, TheMenuBackKeyShowsTheExitQuestionWhichStartsOnNo) {
  ok("load MainMenu");
  ok("step");
  frame();
  for (int i = 0; i < 3; ++i) {
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(shown("Canvas/ExitPanel")) << "a repeated back key keeps it shown, press " << i;
  }
  for (int i = 0; i < 20; ++i) frame();  // presses on a panel just up are dropped for a moment
  ASSERT_NE(mapper.focus().focused(), nullptr);
  EXPECT_EQ(mapper.focus().focused()->object().name(), "NoButton");
  tapKey(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  EXPECT_FALSE(world->quitting());
  EXPECT_EQ(ok("scene")["scene"], "MainMenu");
}

TEST_F(PcKeys, TheActionButtonNamesTheKeyOfTheDeviceInUse) {
  play(3);
  goTo("@GamePlayManager.baby", 1.2);
  frame();
  frame();
  EXPECT_EQ(ok("get Canvas/HUD/ActionButton/Keys")["text"], "E / Left click");
  frame({inputtest::padButton(0, SDL_CONTROLLER_BUTTON_X, true)});
  frame();
  EXPECT_EQ(ok("get Canvas/HUD/ActionButton/Keys")["text"], "A");
  // Out of reach the press would not act: no key is offered.
  goTo("@GamePlayManager.baby", 4);
  frame();
  frame();
  EXPECT_EQ(ok("get Canvas/HUD/ActionButton/Keys")["text"], "");
}

}  // namespace
}  // namespace nn::gameplaytest
