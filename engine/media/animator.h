#pragma once
// Animation controller: named parameters drive clips that tween one transform
// property of the object or of a child, and a look-at pass turns a head (and
// optionally a body and eyes) towards a point.
//
// Scene data:
//   "parameters": {"isOpen": false, "speed": 0.5, "hit": "trigger"}
//       a bool, a float, and a trigger; a plain list ["isOpen", "cry"] declares bools set false
//   "clips": [{"parameter": "isOpen", "target": "Hinge", "property": "LocalRotation",
//              "from": [0, 0, 0], "to": [0, 90, 0], "duration": 1.5}]
//       keys: parameter, property, from, to (required); when (true), target (""), duration (1),
//       loop (false). Rotations are Euler degrees and turn the shorter way round.
//
// Clips run in the animator's late callback on the game clock. While a clip's parameter equals
// `when` (a float counts as true when it is not 0) the property moves from wherever it is towards
// `to`, otherwise back towards `from`, at the speed that covers from..to in `duration` seconds, so
// a reversal half-way takes half the duration to get back. Once there, the clip leaves the property
// alone until its parameter changes again. A clip whose parameter is false when it first runs
// leaves the scene's pose as it is. With `loop`, the property swings between `from` and `to` for as
// long as the parameter equals `when` and goes back to `from` after. A trigger parameter makes its
// clips run from..to and back once each time it is set; the first clip pass consumes it.
//
// Reading or setting a parameter that was never declared logs one warning per name; setting one
// creates it.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace nn {

class TypeRegistry;

enum class AnimatorProperty { LocalPosition, LocalRotation, LocalScale };

template <>
struct EnumTraits<AnimatorProperty> {
  static const EnumInfo& info();
};

/// A motion of one property, driven by one parameter (see the file comment).
struct AnimatorClip {
  std::string parameter;
  bool when = true;
  /// Child name path below the animator's object; "" is the object itself.
  std::string target;
  AnimatorProperty property = AnimatorProperty::LocalPosition;
  /// Positions and scales as given; rotations as Euler angles in degrees.
  Vec3 from, to;
  /// Seconds of game time for the whole way from..to; 0 jumps.
  float duration = 1;
  /// Swing to and fro while active.
  bool loop = false;
};

enum class AnimatorParameterKind { Bool, Float, Trigger };

struct AnimatorParameter {
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  bool on = false;  ///< value of a bool; a trigger that is set
  float value = 0;  ///< value of a float
};

/// The declared parameters by name, with their current values.
struct AnimatorParameters {
  std::map<std::string, AnimatorParameter> entries;
};

namespace detail {
// Structured values: the reflection table has no record kind, so both report as text
// and cross as JSON objects.
template <>
struct Codec<AnimatorClip> {
  static constexpr FieldKind kind = FieldKind::Text;
  static void describe(FieldInfo&) {}
  static json get(const AnimatorClip& clip, const RefContext&);
  /// Throws FieldError naming the key that is wrong, unknown or missing.
  static void set(AnimatorClip& out, const json& v, const RefContext&);
};
template <>
struct Codec<AnimatorParameters> {
  static constexpr FieldKind kind = FieldKind::Text;
  static void describe(FieldInfo&) {}
  /// {"name": bool | number | "trigger"}.
  static json get(const AnimatorParameters& params, const RefContext&);
  static void set(AnimatorParameters& out, const json& v, const RefContext&);
};
}  // namespace detail

class Animator : public Component {
 public:
  std::vector<AnimatorClip> clips;
  /// Runs the look-at pass (and the IK-pass hooks) in the late callback.
  bool ikEnabled = false;
  /// Parts the look-at pass turns: each is turned about its own position so its +Z points at the
  /// look-at position. Unset parts are skipped.
  ObjectRef head, body;
  std::vector<ObjectRef> eyes;

  // Parameters.
  bool hasParameter(const std::string& name) const;
  /// Sets a bool (a float becomes 0 or 1, a trigger is set or reset, each with a one-time warning).
  void setBool(const std::string& name, bool value);
  /// A bool's value, a float's value != 0 or whether a trigger is set; false when undeclared.
  bool getBool(const std::string& name) const;
  void setFloat(const std::string& name, float value);
  /// A float's value, or 1 / 0 for a bool or a trigger; 0 when undeclared.
  float getFloat(const std::string& name) const;
  /// Sets a trigger; it stays set until a clip consumes it or resetTrigger.
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  /// Value of a parameter as JSON (bool, number; a trigger reads as whether it is set), or null
  /// when there is none; no warning (the console's `param` command).
  json parameterValue(const std::string& name) const;
  const AnimatorParameters& parameters() const { return parameters_; }

  // Look-at. Weights are 0..1: the head turns by weight*head of the way to the target, the body
  // by weight*body, the eyes by weight*eyes (body first, then head, then eyes, each from where the
  // one before left it). No part turns by more than (1 - clamp) * 180 degrees from its own pose:
  // clamp 0 leaves the turn unlimited, 0.5 allows 90 degrees, 1 freezes the parts. With an overall
  // weight of 0 nothing is turned and the parts keep their own pose (a turn applied earlier is
  // taken back).
  /// Weights set from code last until changed; while IK-pass hooks exist they start every pass at
  /// 0 and only what the hooks set applies (as a per-pass callback expects).
  void setLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5);
  /// World point the parts turn towards.
  void setLookAtPosition(Vec3 position) { lookAtPosition_ = position; }
  Vec3 lookAtPosition() const { return lookAtPosition_; }
  float lookAtWeight() const { return lookWeight_; }
  /// Calls `hook` at the start of every look-at pass while `owner` is active and enabled (the place
  /// to set the weights and the position); dropped when `owner` is destroyed. Returns an id.
  int addIkPassHook(Component& owner, std::function<void()> hook);
  void removeIkPassHook(int id);
  /// Turns the parts now (the late callback calls it when ikEnabled); undoes the previous turn
  /// first, so calling it again in a frame changes nothing.
  void applyLookAt();

 protected:
  void onLateFrame() override;

 private:
  friend void registerMediaTypes(TypeRegistry& registry);
  struct ClipState {
    bool seen = false;    // ran at least once
    bool active = false;  // parameter matched `when` at the last pass
    bool moving = false;
    bool towardsTo = true;
    bool andBack = false;  // trigger stroke: back to `from` after reaching `to`
    ObjectRef target;
    std::string resolved;  // `target` path that `target` was found for
    bool warned = false;
  };
  struct LookPart {
    ObjectRef object;
    Quat base, written;  // its own local rotation, and the turned one we wrote
  };
  struct Hook {
    int id;
    Component* owner;
    std::weak_ptr<const bool> alive;
    std::function<void()> fn;
  };
  AnimatorParameter* find(const std::string& name);
  const AnimatorParameter* find(const std::string& name) const;
  AnimatorParameter& findOrCreate(const std::string& name, AnimatorParameterKind kind, const char* what);
  void warnOnce(const std::string& key, const std::string& text) const;
  void evaluateClips(float dt);
  void runClip(size_t index, float dt, std::vector<std::string>& fired);
  GameObject* clipTarget(size_t index);
  void restorePose();
  void runHooks();

  AnimatorParameters parameters_;
  std::vector<ClipState> states_;
  std::vector<LookPart> turned_;
  std::vector<Hook> hooks_;
  int nextHook_ = 1;
  float lookWeight_ = 0, bodyWeight_ = 0, headWeight_ = 1, eyesWeight_ = 0, clamp_ = 0.5f;
  Vec3 lookAtPosition_;
  mutable std::set<std::string> warned_;
};

}  // namespace nn
