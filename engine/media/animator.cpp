/*
 * Drives object transforms from named parameters and turns body, head and eye parts towards a
 * point. Each late frame first takes back the previous look-at turn, then runs the clips, then,
 * with ikEnabled, the hooks and the look-at pass. A clip reads its parameter, updates its own
 * ClipState and moves the property from its current value, so nothing but the state flags carries
 * over between frames. The codecs at the top turn clips and parameters into JSON and back, and
 * throw FieldError on bad input. The order in onLateFrame matters: clips and hooks have to see the
 * parts' own pose, not the turned one.
 */
#include "engine/media/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace nn {

const EnumInfo& EnumTraits<AnimatorProperty>::info() {
  static const EnumInfo info{"AnimatorProperty",
                             {{"LocalPosition", static_cast<int>(AnimatorProperty::LocalPosition)},
                              {"LocalRotation", static_cast<int>(AnimatorProperty::LocalRotation)},
                              {"LocalScale", static_cast<int>(AnimatorProperty::LocalScale)}}};
  return info;
}

// ---- scene data ------------------------------------------------------------------------------

json detail::Codec<AnimatorClip>::get(const AnimatorClip& c, const RefContext& ctx) {
  // Writes every key, defaults included, so the result always has the four keys that set() insists
  // on.
  return {{"parameter", c.parameter},
          {"when", c.when},
          {"target", c.target},
          {"property", Codec<AnimatorProperty>::get(c.property, ctx)},
          {"from", Codec<Vec3>::get(c.from, ctx)},
          {"to", Codec<Vec3>::get(c.to, ctx)},
          {"duration", c.duration},
          {"loop", c.loop}};
}

void detail::Codec<AnimatorClip>::set(AnimatorClip& out, const json& v, const RefContext& ctx) {
  if (!v.is_object())
    throw FieldError("expected a clip {\"parameter\", \"property\", \"from\", \"to\", ...}, got " +
                     detail::describe(v));
  // Filled separately and moved to `out` at the very end, so a clip that fails to decode leaves
  // the old value untouched.
  AnimatorClip c;
  bool parameter = false, property = false, from = false, to = false;
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& key = it.key();
    const json& value = it.value();
    // Errors from the value codecs and from the checks below are caught and rethrown with the key
    // in front, for example "clip key 'parameter': the parameter name is empty".
    try {
      if (key == "parameter") {
        Codec<std::string>::set(c.parameter, value, ctx);
        if (c.parameter.empty()) throw FieldError("the parameter name is empty");
        parameter = true;
      } else if (key == "when") {
        Codec<bool>::set(c.when, value, ctx);
      } else if (key == "target") {
        Codec<std::string>::set(c.target, value, ctx);
      } else if (key == "property") {
        Codec<AnimatorProperty>::set(c.property, value, ctx);
        property = true;
      } else if (key == "from") {
        Codec<Vec3>::set(c.from, value, ctx);
        from = true;
      } else if (key == "to") {
        Codec<Vec3>::set(c.to, value, ctx);
        to = true;
      } else if (key == "duration") {
        Codec<float>::set(c.duration, value, ctx);
        // The negated comparison also rejects NaN, which fails every ordering test; infinity needs
        // the second check. Zero passes and makes the clip jump.
        if (!(c.duration >= 0) || !std::isfinite(c.duration))
          throw FieldError("expected 0 or more seconds, got " + value.dump());
      } else if (key == "loop") {
        Codec<bool>::set(c.loop, value, ctx);
      } else {
        throw FieldError("unknown key (a clip has parameter, when, target, property, from, to, duration, loop)");
      }
    } catch (const FieldError& e) {
      throw FieldError("clip key '" + key + "': " + e.what());
    }
  }
  // The first key missing in this order is the one reported. The other four keep the defaults of
  // AnimatorClip.
  for (auto [given, name] : {std::pair{parameter, "parameter"}, {property, "property"}, {from, "from"}, {to, "to"}})
    if (!given) throw FieldError(std::string("clip is missing the key '") + name + "'");
  out = std::move(c);
}

json detail::Codec<AnimatorParameters>::get(const AnimatorParameters& params, const RefContext&) {
  json out = json::object();
  for (auto& [name, p] : params.entries) {
    switch (p.kind) {
      case AnimatorParameterKind::Bool:
        out[name] = p.on;
        break;
      case AnimatorParameterKind::Float:
        out[name] = p.value;
        break;
      case AnimatorParameterKind::Trigger:
        // Only the kind is written, not whether the trigger is set, so a pending trigger is lost
        // when the value is read back.
        out[name] = "trigger";
        break;
    }
  }
  return out;
}

// Accepts a list of names, each becoming a false bool, or an object whose value types choose the
// kinds. As with clips, `out` changes only once everything has decoded.
void detail::Codec<AnimatorParameters>::set(AnimatorParameters& out, const json& v, const RefContext&) {
  AnimatorParameters result;
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_string() || v[i].get<std::string>().empty())
        throw FieldError("entry " + std::to_string(i) + ": expected a parameter name, got " + detail::describe(v[i]));
      // A list can repeat a name, and emplace then reports that nothing was inserted.
      if (!result.entries.emplace(v[i].get<std::string>(), AnimatorParameter{}).second)
        throw FieldError("parameter '" + v[i].get<std::string>() + "' is declared twice");
    }
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      const json& value = it.value();
      AnimatorParameter p;
      if (it.key().empty()) throw FieldError("a parameter name is empty");
      if (value.is_boolean()) {
        p.on = value.get<bool>();
      } else if (value.is_number()) {
        // Integers land here too: {"speed": 1} declares a float, while only true and false declare
        // a bool.
        p.kind = AnimatorParameterKind::Float;
        p.value = value.get<float>();
      } else if (value == "trigger") {
        p.kind = AnimatorParameterKind::Trigger;
      } else {
        throw FieldError("parameter '" + it.key() + "': expected true, false, a number or \"trigger\", got " +
                         detail::describe(value));
      }
      result.entries[it.key()] = p;
    }
  } else {
    throw FieldError("expected parameters {\"name\": false | 0.0 | \"trigger\"} or a list of names, got " +
                     detail::describe(v));
  }
  out = std::move(result);
}

// ---- parameters ------------------------------------------------------------------------------

namespace {
const char* kindName(AnimatorParameterKind k) {
  switch (k) {
    case AnimatorParameterKind::Bool:
      return "bool";
    case AnimatorParameterKind::Float:
      return "float";
    case AnimatorParameterKind::Trigger:
      return "trigger";
  }
  return "parameter";
}
}  // namespace

// The key, not the text, decides what counts as a repeat. Getters, setters and clips share
// "undeclared:" + name, so after a getBool of an unknown name has warned, the setBool that creates
// it is silent. `warned_` is mutable so that const getters can warn.
void Animator::warnOnce(const std::string& key, const std::string& text) const {
  if (warned_.insert(key).second) world().log().warning(fmt::format("Animator on '{}': {}", object().path(), text));
}

AnimatorParameter* Animator::find(const std::string& name) {
  auto it = parameters_.entries.find(name);
  return it == parameters_.entries.end() ? nullptr : &it->second;
}

const AnimatorParameter* Animator::find(const std::string& name) const {
  return const_cast<Animator*>(this)->find(name);
}

// An existing parameter keeps its declared kind whatever `kind` asks for, so callers must look at
// p.kind before choosing between `on` and `value`. The reference points into a std::map and stays
// valid while other parameters are added.
AnimatorParameter& Animator::findOrCreate(const std::string& name, AnimatorParameterKind kind, const char* what) {
  if (AnimatorParameter* p = find(name)) {
    if (p->kind != kind)
      warnOnce("kind:" + name,
               fmt::format("{} on {} parameter '{}' converts the value", what, kindName(p->kind), name));
    return *p;
  }
  warnOnce("undeclared:" + name,
           fmt::format("{} of undeclared parameter '{}' creates it as a {}", what, name, kindName(kind)));
  AnimatorParameter& p = parameters_.entries[name];
  p.kind = kind;
  return p;
}

bool Animator::hasParameter(const std::string& name) const { return find(name) != nullptr; }

// On a trigger this sets or resets it, since bools and triggers share `on`.
void Animator::setBool(const std::string& name, bool value) {
  AnimatorParameter& p = findOrCreate(name, AnimatorParameterKind::Bool, "setBool");
  if (p.kind == AnimatorParameterKind::Float)
    p.value = value ? 1.0f : 0.0f;
  else
    p.on = value;
}

bool Animator::getBool(const std::string& name) const {
  const AnimatorParameter* p = find(name);
  if (!p) {
    warnOnce("undeclared:" + name, "getBool of undeclared parameter '" + name + "' reads false");
    return false;
  }
  return p->kind == AnimatorParameterKind::Float ? p->value != 0 : p->on;
}

void Animator::setFloat(const std::string& name, float value) {
  AnimatorParameter& p = findOrCreate(name, AnimatorParameterKind::Float, "setFloat");
  if (p.kind == AnimatorParameterKind::Float)
    p.value = value;
  else
    p.on = value != 0;
}

float Animator::getFloat(const std::string& name) const {
  const AnimatorParameter* p = find(name);
  if (!p) {
    warnOnce("undeclared:" + name, "getFloat of undeclared parameter '" + name + "' reads 0");
    return 0;
  }
  return p->kind == AnimatorParameterKind::Float ? p->value : (p->on ? 1.0f : 0.0f);
}

// On a bool parameter this leaves it true until someone clears it, because evaluateClips uses up
// only parameters of the Trigger kind.
void Animator::setTrigger(const std::string& name) {
  AnimatorParameter& p = findOrCreate(name, AnimatorParameterKind::Trigger, "setTrigger");
  if (p.kind == AnimatorParameterKind::Float)
    p.value = 1;
  else
    p.on = true;
}

void Animator::resetTrigger(const std::string& name) {
  AnimatorParameter& p = findOrCreate(name, AnimatorParameterKind::Trigger, "resetTrigger");
  if (p.kind == AnimatorParameterKind::Float)
    p.value = 0;
  else
    p.on = false;
}

json Animator::parameterValue(const std::string& name) const {
  const AnimatorParameter* p = find(name);
  if (!p) return nullptr;
  return p->kind == AnimatorParameterKind::Float ? json(p->value) : json(p->on);
}

// ---- clips -----------------------------------------------------------------------------------

namespace {
// The two overloads of gap and towards let one advance() serve vectors and rotations. The unit of
// the gap cancels out, since speed and remaining way are both measured with it.
float gap(Vec3 a, Vec3 b) { return distance(a, b); }
float gap(Quat a, Quat b) { return angleBetween(a, b); }
// `gapNow` must not be zero; advance() calls this only when the gap is larger than a positive
// budget.
Vec3 towards(Vec3 cur, Vec3 target, float step, float gapNow) { return cur + (target - cur) * (step / gapNow); }
Quat towards(Quat cur, Quat target, float step, float gapNow) { return slerp(cur, target, step / gapNow); }

// References into a ClipState, so that advance() can turn a stroke round or finish it and the next
// frame sees the result. `swing` is worked out anew for each pass.
struct Stroke {
  bool& moving;
  bool& towardsTo;
  bool& andBack;
  bool swing;
};

// Moves `cur` along the clip for `dt` seconds at the speed that covers from..to in `duration`.
template <class V>
V advance(V cur, V from, V to, float duration, float dt, Stroke s) {
  // The speed comes from the whole way from..to, not from the way left, so a reversal at the
  // midpoint needs half of `duration`.
  float total = gap(from, to);
  // Without a duration or a distance there is no speed to compute, so the property jumps and the
  // clip stops. A trigger stroke ends at `from`, where it would have returned to; an active
  // looping clip stops at `to`.
  if (duration <= 0 || total < 1e-5f) {
    V end = s.andBack || !s.towardsTo ? from : to;
    s.moving = s.andBack = false;
    return end;
  }
  // Distance this frame may cover: a 90 degree turn lasting 1.5 s gets 30 degrees from a 0.5 s
  // frame.
  float budget = total / duration * dt;
  // With a way of 90, a budget of 400 becomes 400 mod 180 = 40. That also keeps a long frame
  // within the four legs below.
  if (s.swing) budget = std::fmod(budget, 2 * total);  // whole swings end where they began
  // Several legs let unused budget carry past a turning point. A trigger stroke from 0 to 1 with a
  // budget of 1.25 reaches 1, turns and ends the frame at 0.75.
  for (int leg = 0; leg < 4 && budget > 0; ++leg) {
    V target = s.towardsTo ? to : from;
    float d = gap(cur, target);
    if (d > budget) return towards(cur, target, budget, d);
    cur = target;
    budget -= d;
    // A trigger stroke turns once, on arriving at `to`; a swing turns at both ends.
    if ((s.andBack && s.towardsTo) || s.swing) {
      s.towardsTo = !s.towardsTo;
      continue;
    }
    // The last leg is done. With `moving` cleared, runClip stops writing the property and other
    // code may pose it.
    s.moving = s.andBack = false;
    break;
  }
  return cur;
}
}  // namespace

// The found object is reused while the path text is unchanged and the reference still yields an
// object, so renaming or moving that child does not start a new search. A failed search is
// repeated on each pass, which picks up a child added later.
GameObject* Animator::clipTarget(size_t i) {
  const AnimatorClip& c = clips[i];
  ClipState& st = states_[i];
  if (c.target.empty()) return &object();
  if (st.resolved == c.target)
    if (GameObject* o = st.target.get()) return o;
  if (GameObject* o = object().findChild(c.target)) {
    st.target = o;
    st.resolved = c.target;
    // Arms the warning again in case this target is lost later.
    st.warned = false;
    return o;
  }
  if (!st.warned) {
    st.warned = true;
    world().log().warning(fmt::format("Animator on '{}': clip {} targets '{}', which is not below the object",
                                      object().path(), i, c.target));
  }
  return nullptr;
}

void Animator::runClip(size_t i, float dt, std::vector<std::string>& fired) {
  const AnimatorClip& c = clips[i];
  ClipState& st = states_[i];
  if (c.parameter.empty()) {
    warnOnce("clip:" + std::to_string(i), fmt::format("clip {} names no parameter and never runs", i));
    return;
  }
  // Leaving here keeps the state as it was: a clip without its target neither counts as having run
  // nor uses up a trigger.
  GameObject* t = clipTarget(i);
  if (!t) return;
  const AnimatorParameter* p = find(c.parameter);
  // The new parameter is a false bool, so a clip with `when` false becomes active straight away.
  if (!p) p = &findOrCreate(c.parameter, AnimatorParameterKind::Bool, "a clip's use");
  bool trigger = p->kind == AnimatorParameterKind::Trigger;
  if (trigger) {
    // Setting the trigger again in mid-stroke sends the property towards `to` once more from where
    // it is. The trigger is only noted here, so that later clips in this pass still find it set.
    if (p->on) {
      fired.push_back(c.parameter);
      st.moving = st.towardsTo = st.andBack = true;
    }
    st.seen = true;
  } else {
    bool truth = p->kind == AnimatorParameterKind::Float ? p->value != 0 : p->on;
    bool active = truth == c.when;
    // On the first pass an inactive clip does not move, which preserves the scene's pose; an
    // active one heads for `to`.
    if (!st.seen) {
      st.seen = true;
      st.active = st.moving = active;
      st.towardsTo = true;
    } else if (active != st.active) {
      // Only a change of match starts a motion. Direction follows the new match, and the way back
      // begins at the current value.
      st.active = st.towardsTo = active;
      st.moving = true;
      st.andBack = false;
    }
  }
  if (!st.moving) return;
  // Once the parameter no longer matches, swing is false and the stroke ends at `from`. Triggers
  // ignore `loop`.
  Stroke stroke{st.moving, st.towardsTo, st.andBack, c.loop && st.active && !trigger};
  switch (c.property) {
    case AnimatorProperty::LocalPosition:
      t->setLocalPosition(advance(t->localPosition(), c.from, c.to, c.duration, dt, stroke));
      break;
    case AnimatorProperty::LocalScale:
      t->setLocalScale(advance(t->localScale(), c.from, c.to, c.duration, dt, stroke));
      break;
    case AnimatorProperty::LocalRotation:
      t->setLocalRotation(advance(t->localRotation(), Quat::euler(c.from), Quat::euler(c.to), c.duration, dt, stroke));
      break;
  }
}

void Animator::evaluateClips(float dt) {
  // States pair with clips by index. A change in the number of clips restarts all of them: strokes
  // under way are dropped where they stand, and active clips head for `to` again. Replacing a clip
  // in place keeps the old state.
  if (states_.size() != clips.size()) states_.assign(clips.size(), ClipState{});
  std::vector<std::string> fired;
  for (size_t i = 0; i < clips.size(); ++i) runClip(i, dt, fired);
  // Every clip of a trigger sees it in the same pass; then it is used up.
  for (const std::string& name : fired)
    if (AnimatorParameter* p = find(name); p && p->kind == AnimatorParameterKind::Trigger) p->on = false;
}

// ---- look-at ---------------------------------------------------------------------------------

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clamp) {
  // NaN and both infinities become 0, so an invalid weight turns nothing.
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  lookWeight_ = unit(weight);
  bodyWeight_ = unit(bodyWeight);
  headWeight_ = unit(headWeight);
  eyesWeight_ = unit(eyesWeight);
  clamp_ = unit(clamp);
}

int Animator::addIkPassHook(Component& owner, std::function<void()> hook) {
  // The raw owner pointer may be used only after the token shows that the owner still exists.
  hooks_.push_back({nextHook_, &owner, owner.aliveToken(), std::move(hook)});
  return nextHook_++;
}

void Animator::removeIkPassHook(int id) {
  std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; });
}

void Animator::runHooks() {
  std::erase_if(hooks_, [](const Hook& h) { return h.alive.expired(); });
  if (hooks_.empty()) return;
  // The default arguments also reset the other settings: body 0, head 1, eyes 0 and clamp 0.5.
  // With no hooks the return above keeps the weights set from code.
  setLookAtWeight(0);
  std::vector<Hook> now = hooks_;  // a hook may add or remove hooks
  // Because this walks the copy, a hook added during the pass first runs in the next one, and a
  // hook removed during it still runs now.
  for (Hook& h : now) {
    // Tested again since an earlier hook may have destroyed this owner; the token must come before
    // the dereference.
    if (h.alive.expired() || !h.owner->isActiveAndEnabled()) continue;
    world().guarded(*h.owner, "IK pass", h.fn);
  }
}

// Undoes the last look-at turn. Bases are local rotations, so the order in which a body and a head
// below it are put back does not matter.
void Animator::restorePose() {
  for (LookPart& part : turned_) {
    GameObject* o = part.object.get();
    // Someone else posed it since: their pose wins.
    if (o && angleBetween(o->localRotation(), part.written) < 0.01f) o->setLocalRotation(part.base);
  }
  turned_.clear();
}

void Animator::applyLookAt() {
  // Comes before the weight test so that a weight of 0 still takes the earlier turn back.
  restorePose();
  if (lookWeight_ <= 0) return;
  const float maxTurn = (1 - clamp_) * 180;
  auto turn = [&](GameObject* o, float weight) {
    if (!o || weight <= 0) return;
    // An object listed twice, say as head and as an eye, turns once. A second entry would record
    // the turned pose as its base, and restorePose could not get back to the real one.
    for (const LookPart& done : turned_)
      if (done.object.get() == o) return;
    Vec3 dir = normalize(lookAtPosition_ - o->position());
    if (length(dir) < 0.5f) return;  // target at the part's own position
    Vec3 fwd = o->forward();
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    float angle = std::acos(std::clamp(dot(fwd, dir), -1.0f, 1.0f)) * kRadToDeg;
    // The limit applies before the weight: a target 120 degrees off with clamp 0.5 is cut to 90,
    // and weight 0.5 then turns the part by 45.
    float by = std::min(angle, maxTurn) * weight;
    if (by < 1e-4f) return;
    Vec3 axis = cross(fwd, dir);
    // With the target straight behind, the cross product vanishes and any perpendicular axis would
    // do, so the part turns about its up axis.
    axis = length(axis) < 1e-6f ? o->up() : normalize(axis);
    Quat base = o->localRotation();
    o->setRotation(Quat::axisAngle(axis, by) * o->rotation());
    // The written rotation is read back from the object, since that is what restorePose compares
    // with to notice that someone else posed it.
    turned_.push_back({o->ref(), base, o->localRotation()});
  };
  turn(body.get(), lookWeight_ * bodyWeight_);
  turn(head.get(), lookWeight_ * headWeight_);
  for (const ObjectRef& eye : eyes) turn(eye.get(), lookWeight_ * eyesWeight_);
}

void Animator::onLateFrame() {
  // Rotation clips start from the current rotation and would otherwise build on the look-at turn.
  // It also clears the last turn after ikEnabled is switched off.
  restorePose();
  evaluateClips(world().clock().deltaTime());
  if (ikEnabled) {
    runHooks();
    applyLookAt();
  }
}

}  // namespace nn
