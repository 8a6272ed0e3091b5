// The HUD's objective list on screen: however long the list grows, its newest lines show inside
// its box, and the list itself keeps every line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

class ObjectiveListView : public GamePlayTest {
 protected:
  /// What the HUD draws of the objective list.
  UiDrawItem drawnList() {
    GameObject* list = world->find(ok("get @GamePlayManager.objText")["path"].get<std::string>());
    for (const UiDrawItem& item : world->ui().drawList())
      if (item.object == list) return item;
    ADD_FAILURE() << "the objective list is not drawn";
    return {};
  }
  static std::vector<std::string> texts(const UiDrawItem& item) {
    std::vector<std::string> out;
    for (const TextLine& l : item.lines) out.push_back(lineText(l));
    return out;
  }
  /// The drawn lines fit the list's box, which lies on the screen.
  void expectInsideItsBox(const UiDrawItem& item) {
    const float block = static_cast<float>(item.lines.size()) * estimatedTextMetrics(item.bold).lineHeight(item.fontPx);
    EXPECT_LE(block, item.rect.height + 0.01f) << item.lines.size() << " lines";
    EXPECT_GE(item.rect.yMin(), 0);
    EXPECT_LE(item.rect.yMax(), static_cast<float>(world->app().screenHeight()));
  }
};

TEST_F(ObjectiveListView, PressingTheLockedDoorAgainAndAgainKeepsTheNewestLineInTheBox) {
  ok("setpref unlockedLevels 7");
  startLevel(7);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  // Into the nursery doorway: the door slams shut and locks.
  ok("move 3.65 0 5.3");
  ok("aim @LevelManager.lvl6BedRoomDoor");
  world->input().setMoveAxis({0, 1});
  wait(0.4);
  world->input().setMoveAxis({0, 0});
  ok("step");
  ASSERT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), true);
  const std::string first = "Baby is Crying! Pick Up the Baby";
  EXPECT_EQ(texts(drawnList()).front(), first);

  const std::string locked = "Door is Locked! Find The Key!";
  for (int i = 0; i < 40; ++i) press();
  // The list keeps every line, markup and all.
  const std::string list = objectives();
  std::vector<std::string> lines;
  std::istringstream in(plainText(list));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 42u) << list;
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[41], locked);

  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    world->app().setScreenSize(w, h);
    const UiDrawItem item = drawnList();
    const std::vector<std::string> shown = texts(item);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_LT(shown.size(), 44u) << "older lines scroll away";
    EXPECT_EQ(shown.back(), locked);
    EXPECT_NE(shown.front(), first);
    // The newest line in the list's own colour, the earlier ones greyed.
    EXPECT_EQ(item.lines.back().front().color, item.color);
    EXPECT_EQ(item.lines.front().front().color, *namedColor("grey"));
    expectInsideItsBox(item);
  }
}

}  // namespace
}  // namespace nn::gameplaytest
