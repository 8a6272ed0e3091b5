#pragma once
// The level setup of the gameplay scene and the catalogue of its level objects. All eleven levels
// live in one scene; a level is made by switching its object group on, placing the player and the
// baby and writing the first objective. Field names carry the scene's own numbering, which is
// often one lower than the level they serve (lvl1Pacifier belongs to level 2).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace nn {

class GamePlayManager;

class LevelManager : public Component {
 public:
  /// When true, onCreate overwrites the shared level number with `level`.
  bool testMode = false;
  /// The level flow whose texts, panel, arrow, player, baby and cry sound the setup uses.
  Ref<GamePlayManager> gpm;
  /// Entry k is the object group of level k + 1 (at least 11 entries).
  std::vector<ObjectRef> levels;
  /// Entry k is the player's start marker of level k + 1 (at least 11 entries).
  std::vector<ObjectRef> startingPoints;
  ObjectRef lvl1Pacifier;            ///< level 2's pacifier
  ObjectRef lvl2Bed;                 ///< the baby's bed
  ObjectRef lvl2BedDest;             ///< the bed's destination marker
  std::vector<ObjectRef> lvl2Steps;  ///< level 2's guidance markers
  ObjectRef lvl3Bottle;              ///< level 4's milk bottle
  std::vector<ObjectRef> lvl3Steps;  ///< level 3's guidance markers
  ObjectRef lvl4Diaper;              ///< level 5's fresh diaper
  ObjectRef lvl4ChangingTable;       ///< the changing table (levels 5, 9, 11)
  ObjectRef lvl4ChangingTableDest;   ///< the changing table's destination marker
  std::vector<ObjectRef> lvl4Steps;  ///< level 4's guidance markers
  ObjectRef lvl5Box;                 ///< level 6's box
  ObjectRef lvl5Axe;                 ///< level 6's axe
  ObjectRef lvl5HorrorBaby;          ///< level 6's possessed baby
  std::vector<ObjectRef> lvl5Steps;  ///< level 5's guidance markers (at least 4)
  ObjectRef lvl6BabySP;              ///< the baby's start point in levels 7 and 11
  ObjectRef lvl6BedRoomDoor;         ///< the bedroom door (levels 7 and 11)
  ObjectRef lvl6Key;                 ///< level 7's door key
  std::vector<ObjectRef> lvl6Steps;  ///< level 6's guidance markers (at least 4)
  ObjectRef lvl7Pacifier;            ///< level 8's pacifier
  ObjectRef lvl7BabySP;              ///< where the baby goes when level 8's pacifier is picked up
  ObjectRef lvl8Bottle;              ///< level 9's milk bottle
  ObjectRef lvl8Diaper;              ///< level 9's fresh diaper
  ObjectRef lvl8BabySP;              ///< where the baby goes when level 9's diaper is picked up
  ObjectRef lvl9Box;                 ///< level 10's box marking the bath room
  ObjectRef lvl9Axe;                 ///< level 10's axe
  ObjectRef lvl9HorrorBaby;          ///< level 10's possessed baby
  ObjectRef lvl10Key;                ///< level 11's door key
  ObjectRef lvl10Bottle;             ///< level 11's milk bottle
  ObjectRef lvl10Diaper;             ///< level 11's fresh diaper
  ObjectRef lvl10BabySP;             ///< where the baby goes when level 11's diaper is picked up
  ObjectRef roomTV;                  ///< the television opened in levels 8 and 11
  /// Level number built in test mode.
  int level = 1;

  /// Sets up the level in GameConstants::activeLevel: its group, the player, the first objective,
  /// the arrow and the baby. Runs once when the scene starts; a number outside 1..11 sets up
  /// nothing. A missing reference stops the setup at that step (NullReference).
  void loadLevel();

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  void activateGroup(int levelNumber);
  /// World position, then world rotation (or, with localAngles, the local Euler angles) of the
  /// level's start marker.
  void placePlayer(int levelNumber, bool localAngles = false);
  void babyMarkerOn();
  void babyOutlineOn();
  void babyCryOn();
  void babyToStartPoint(const ObjectRef& point);
  /// Writes the HUD text and the objective panel's text.
  void writeTexts(const char* hud, const char* panel);
};

}  // namespace nn
