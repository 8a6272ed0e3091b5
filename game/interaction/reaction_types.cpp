// Reflection entries of the contact reactions, the guidance components and the head look-at.
#include "engine/media/animator.h"
#include "engine/runtime/engine_types.h"
#include "engine/core/type_builder.h"
#include "engine/ui/graphics.h"
#include "game/interaction/baby.h"
#include "game/interaction/collision_script.h"
#include "game/guidance/follow_arrow.h"
#include "game/guidance/foot_step.h"
#include "game/level/game_play_manager.h"
#include "game/ambient/head_look_at.h"

namespace nn {

// Ties string names to member pointers in the shared type registry, so these components' fields
// and operations can be reached by name. Engine and level flow types go in first, then one chain
// per component. A local flag makes later calls return at once.
void registerReactionTypes() {
  static bool done = false;
  if (done) return;
  // Set before the nested registrations, so a call that comes back here from one of them returns
  // instead of recursing.
  done = true;
  registerEngineTypes();
  // The gpm fields are references to the level flow, so its type must be known first.
  registerLevelFlowTypes();
  TypeRegistry& r = typeRegistry();
  r.add<Baby, Component>("Baby")
      .field("pacifier", &Baby::pacifier)
      .field("bottle", &Baby::bottle)
      .field("gas", &Baby::gas)
      .field("gpm", &Baby::gpm)
      .field("oneTimeCheck", &Baby::oneTimeCheck)
      .op("complete", &Baby::complete);
  r.add<CollisionScript, Component>("CollisionScript")
      .field("gpm", &CollisionScript::gpm)
      .field("oneTimeCheck", &CollisionScript::oneTimeCheck);
  // The target set here lasts only until GamePlayManager::setArrowTarget overwrites it.
  r.add<FollowArrow, Component>("FollowArrow")
      .field("img", &FollowArrow::img)
      .field("target", &FollowArrow::target)
      .field("meter", &FollowArrow::meter)
      .field("offset", &FollowArrow::offset)
      .field("smoothAmount", &FollowArrow::smoothAmount)
      .field("topMargin", &FollowArrow::topMargin);
  r.add<FootStep, Component>("FootStep")
      .field("steps", &FootStep::steps)
      .field("speed", &FootStep::speed)
      .field("counter", &FootStep::counter)
      .op("ChangeStep", &FootStep::ChangeStep);
  // SimpleGrabSystem disables this component while the baby is carried and enables it again on the
  // drop.
  r.add<HeadLookAt, Component>("HeadLookAt")
      .field("anim", &HeadLookAt::anim)
      .field("target", &HeadLookAt::target);
}

}  // namespace nn
