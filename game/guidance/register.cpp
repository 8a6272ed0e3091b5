// Reflection entries of the objective guidance: the arrow and the footprint trails.
#include "game/guidance/register.h"

#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/graphics.h"
#include "game/guidance/follow_arrow.h"
#include "game/guidance/foot_step.h"

namespace nn {

namespace {

// The strings given to field and op are the names the console's state commands use, so renaming a
// member in C++ leaves its string to be changed by hand.
void addGuidanceTypes() {
  TypeRegistry& r = typeRegistry();
  r.add<FollowArrow, Component>("FollowArrow")
      .field("img", &FollowArrow::img)
      .field("target", &FollowArrow::target)
      .field("meter", &FollowArrow::meter)
      .field("offset", &FollowArrow::offset)
      .field("smoothAmount", &FollowArrow::smoothAmount)
      .field("topMargin", &FollowArrow::topMargin)
      .field("keepOff", &FollowArrow::keepOff)
      .field("hiddenWhile", &FollowArrow::hiddenWhile);
  // FootStep::onStart schedules the trail through the string "ChangeStep", the same name this op
  // carries, so the two must be renamed together.
  r.add<FootStep, Component>("FootStep")
      .field("steps", &FootStep::steps)
      .field("speed", &FootStep::speed)
      .field("counter", &FootStep::counter)
      .op("ChangeStep", &FootStep::ChangeStep);
}

}  // namespace

void registerGuidanceTypes() {
  static std::once_flag once;
  // Threads arriving together wait here until the first finishes; if the lambda throws, the flag
  // stays unset and the next call tries again.
  std::call_once(once, [] {
    registerEngineTypes();
    addGuidanceTypes();
  });
}

}  // namespace nn
