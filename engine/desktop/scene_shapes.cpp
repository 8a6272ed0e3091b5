#include "engine/desktop/scene_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/desktop/furniture_figures.h"
#include "engine/desktop/handheld_figures.h"
#include "engine/desktop/scene_figures.h"
#include "engine/media/animator.h"
#include "engine/media/light.h"
#include "engine/media/look.h"
#include "engine/media/outline.h"
#include "engine/media/view_effects.h"
#include "engine/physics/collider.h"

namespace nn::gfx {
namespace {

// The fixed parts of the figures.
const SurfaceLook kRedEye = partLook({1.0f, 0.15f, 0.1f, 1}, {1.0f, 0.12f, 0.05f, 1});
const SurfaceLook kShadow = partLook({0.04f, 0.035f, 0.04f, 1}, {0.03f, 0.0f, 0.0f, 1});
const SurfaceLook kShade = partLook({0.55f, 0.45f, 0.35f, 1}, {0, 0, 0, 1}, "fabric", 4);

bool shown(const Outline* ol) { return ol && ol->enabled() && ol->object().activeInHierarchy(); }

// The Outline over a shape: on its object or above, else on a child that has no shape of its own
// (a scene puts it on the visual part, while the collider that gives the shape sits on the root).
const Outline* outlineOf(const GameObject& o) {
  if (const Outline* ol = o.getComponentInParent<Outline>(); shown(ol)) return ol;
  for (size_t i = 0; i < o.childCount(); ++i) {
    const GameObject& ch = *o.child(i);
    if (ch.getComponent<Collider>()) continue;
    if (const Outline* ol = ch.getComponent<Outline>(); shown(ol)) return ol;
  }
  return nullptr;
}

const Light* lightOf(const GameObject& o) {
  const Light* l = o.getComponent<Light>();
  return l && l->enabled() ? l : nullptr;
}

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Shape make(MeshKind mesh, Vec3 centre, Quat rot, Vec3 size, const SurfaceLook& l) {
  return makeShape(mesh, centre, rot, size, l);
}

Quat facing(Vec3 from, Vec3 to) {
  Vec3 d = to - from;
  d.y = 0;
  return length(d) > 1e-4f ? Quat::lookRotation(normalize(d)) : Quat{};
}

// An enabled Look, or null: a disabled one leaves the object in the neutral look.
const Look* lookComponent(const GameObject& o) {
  const Look* l = o.getComponent<Look>();
  return l && l->enabled() ? l : nullptr;
}

struct Collector {
  const ShapeView& view;
  std::vector<Shape>& out;
  const Outline* outline = nullptr;
  const NearLayer* nearLayer = nullptr;
  std::vector<Shape> parts;  // a figure's, before the view's test

  void add(Shape s) {
    const Vec3 toShape = s.centre - view.eye;
    const float dist = length(toShape);
    if (!view.frustum.touches(s.centre, s.radius) || dist - s.radius > view.visible) return;
    if (s.mesh == MeshKind::Box) {
      // A wall's bounding sphere reaches far past it; its own surface orders it better.
      s.worldUv = true;
      const Vec3 ax[3] = {{s.model.at(0, 0), s.model.at(1, 0), s.model.at(2, 0)},
                          {s.model.at(0, 1), s.model.at(1, 1), s.model.at(2, 1)},
                          {s.model.at(0, 2), s.model.at(1, 2), s.model.at(2, 2)}};
      float outside = 0;
      const float half[3] = {s.size.x * 0.5f, s.size.y * 0.5f, s.size.z * 0.5f};
      for (int i = 0; i < 3; ++i) {
        const float len = length(ax[i]);
        const float along = len > 1e-9f ? std::fabs(dot(toShape, ax[i])) / len : 0;
        const float o = std::max(along - half[i], 0.0f);
        outside += o * o;
      }
      s.depth = std::sqrt(outside);
    } else {
      s.depth = std::max(dist - s.radius, 0.0f);
    }
    s.outline = outline;
    s.nearLayer = nearLayer;
    out.push_back(s);
  }

  void sphere(Vec3 c, float diameter, const SurfaceLook& l) {
    add(make(MeshKind::Sphere, c, {}, {diameter, diameter, diameter}, l));
  }

  void capsule(Vec3 c, Quat rot, float radius, float height, const SurfaceLook& l) {
    height = std::max(height, 2 * radius);
    add(make(MeshKind::Capsule, c, rot, {2 * radius, height, 2 * radius}, l));
  }

  // A figure drawn in a box (centre, rotation, size) as its parts; false when the box does not suit it.
  bool inBox(Figure figure, Vec3 c, Quat rot, Vec3 s, const SurfaceLook& own) {
    bool built = false;
    addAll([&](std::vector<Shape>& out) { built = buildInBox(figure, {c, rot, s}, own, out); });
    return built;
  }

  void colliders(GameObject& o, Figure figure, const SurfaceLook& own) {
    const Vec3 scale = o.lossyScale();
    const Quat rot = o.rotation();
    for (Collider* c : o.getComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger) continue;
      const Vec3 centre = o.position() + rot * Vec3::scale(c->center, scale);
      if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        const Vec3 s = abs3(Vec3::scale(b->size, scale));
        if (!inBox(figure, centre, rot, s, own)) add(make(MeshKind::Box, centre, rot, s, own));
      } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
        sphere(centre, 2 * sp->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}), own);
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        const float r = cap->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        capsule(centre, rot, r, cap->height * std::fabs(scale.y), own);
      }
    }
  }

  // A shape of the Look's own: its box center/size in the object's frame.
  void ownShape(GameObject& o, const Look& l, const SurfaceLook& own) {
    const Vec3 c = o.transformPoint(l.center);
    const Vec3 s = abs3(Vec3::scale(l.size, o.lossyScale()));
    const Quat rot = o.rotation();
    switch (l.shape) {
      case LookShape::Box:
        add(make(MeshKind::Box, c, rot, s, own));
        break;
      case LookShape::Sphere:
        sphere(c, std::max({s.x, s.y, s.z}), own);
        break;
      case LookShape::Capsule:
        capsule(c, rot, 0.5f * std::max(s.x, s.z), s.y, own);
        break;
      case LookShape::Cylinder:
        add(make(MeshKind::Cylinder, c, rot, s, own));
        break;
      case LookShape::Collider:
      case LookShape::None:
        break;
    }
  }

  // A sitting figure inside its box collider: the body below, the head where the look-at pass
  // turned it, the eyes on the head, in the pose its animator's bools give.
  void seated(GameObject& o, const Look& l, const GameObject& head, bool wrong) {
    const BoxCollider* box = o.getComponent<BoxCollider>();
    const Vec3 scale = abs3(o.lossyScale());
    SeatedFigure f;
    f.rot = o.rotation();
    f.centre = o.position() + f.rot * Vec3::scale(box->center, scale);
    f.size = Vec3::scale(box->size, scale);
    f.head = head.position();
    f.headRot = head.rotation();
    for (const ObjectRef& e : l.eyes)
      if (const GameObject* at = e.get()) f.eyes.push_back(at->position());
    Vec3 accessory;
    if (const GameObject* p = l.accessory.get(); p && p->activeInHierarchy()) {
      accessory = p->position();
      f.accessory = &accessory;
    }
    f.pose = poseOf(o, l);
    f.wrong = wrong;
    f.time = view.time;
    addAll([&](std::vector<Shape>& parts) { buildSeated(f, parts); });
  }

  static SeatedPose poseOf(const GameObject& o, const Look& l) {
    const Animator* a = o.getComponent<Animator>();
    if (!a) return SeatedPose::Awake;
    auto on = [&](const std::string& name) { return !name.empty() && a->hasParameter(name) && a->getBool(name); };
    if (on(l.laughingWhile)) return SeatedPose::Laughing;
    if (on(l.restingWhile)) return SeatedPose::Resting;
    if (on(l.wailingWhile)) return SeatedPose::Wailing;
    return SeatedPose::Awake;
  }

  template <typename Build>
  void addAll(Build build) {
    parts.clear();
    build(parts);
    for (const Shape& s : parts) add(s);
  }

  // A figure of `silhouette` with its head at `head`, facing the eye.
  void standing(Vec3 head, Quat turn, float headR, float height, Silhouette silhouette, const SurfaceLook& body,
                const SurfaceLook& face) {
    StandingFigure f;
    f.head = head;
    f.facing = turn;
    f.headRadius = headR;
    f.height = height;
    f.silhouette = silhouette;
    f.body = body;
    f.face = face;
    f.time = view.time;
    addAll([&](std::vector<Shape>& out) { buildStanding(f, out); });
  }

  void lit(GameObject& o, Figure figure, Silhouette silhouette, const Light& light) {
    const Vec3 p = o.position();
    const bool on = light.enabled();
    if (figure == Figure::Gem && on) {
      const float bob = 0.04f * static_cast<float>(std::sin(view.time * 2.4));
      const Quat spin = Quat::euler({0, static_cast<float>(std::fmod(view.time * 90.0, 360.0)), 0});
      const Color c = light.color;
      add(make(MeshKind::Gem, p + Vec3{0, bob, 0}, spin, {0.12f, 0.22f, 0.12f},
               partLook(c, {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1})));
    } else if (figure == Figure::Bulb || figure == Figure::ShadedBulb) {
      // The bulb glows with the light as it is now, so a flicker shows on it too; switched off it is grey glass.
      const float k = on ? std::clamp(0.3f + light.intensity * 0.6f, 0.0f, 1.2f) : 0.0f;
      const Color c = on ? light.color : Color{0.5f, 0.5f, 0.5f, 1};
      sphere(p, 0.12f, partLook(c, {c.r * k, c.g * k, c.b * k, 1}));
      if (figure == Figure::ShadedBulb)
        add(make(MeshKind::Cylinder, p + Vec3{0, 0.12f, 0}, {}, {0.42f, 0.16f, 0.42f}, kShade));
    } else if (figure == Figure::StandingShadow && on) {
      // It stands on its parent's floor.
      const float height = o.parent() ? std::max(p.y - o.parent()->position().y, 0.3f) : 1.55f;
      standing(p, facing(p, view.eye), 0.15f, height, silhouette, kShadow, kShadow);
    }
  }

  // A face right at the eye: built around where the eyes are, looking at the player.
  void looming(GameObject& o, const GameObject& eyes, Silhouette silhouette, const SurfaceLook& body) {
    const Look* faceLook = lookComponent(eyes);
    const SurfaceLook face = faceLook ? surfaceOf(*faceLook) : body;
    // It looks straight into the eye, tilted with it: a face turned only about the vertical shows its
    // eyes low on the head to a camera looking down at it.
    const Vec3 head = eyes.position() - o.up() * 0.02f;
    const Vec3 toEye = view.eye - head;
    const Quat turn = length(toEye) > 1e-4f ? Quat::lookRotation(normalize(toEye), o.up()) : Quat{};
    standing(head, turn, 0.16f, 1.1f, silhouette, body, face);
  }

  void mark(const GameObject& o, const Look& l, const SurfaceLook& own) {
    const Vec3 ls = abs3(o.lossyScale());
    add(make(MeshKind::Mark, o.position() + Vec3{0, 0.002f, 0}, o.rotation(), {ls.x * l.size.x, 0.0f, ls.z * l.size.z},
             own));
  }

  void object(GameObject& o) {
    const Look* l = lookComponent(o);
    const Figure figure = l ? l->figure : Figure::None;
    SurfaceLook own = l ? surfaceOf(*l) : SurfaceLook{};
    // A door wears the surface of the piece it hangs on.
    if (figure == Figure::HandledPanel && o.parent())
      if (const Look* piece = lookComponent(*o.parent())) own = surfaceOf(*piece);
    if (figure == Figure::Seated || figure == Figure::SeatedGlowing)
      if (const GameObject* head = l->head.get(); head && o.getComponent<BoxCollider>())
        return seated(o, *l, *head, figure == Figure::SeatedGlowing);
    const bool solid = o.getComponent<Collider>() != nullptr;
    if (!l || l->shape == LookShape::Collider)
      colliders(o, figure, own);
    else
      ownShape(o, *l, own);
    if (!l) return;
    if (const Light* light = o.getComponent<Light>()) lit(o, figure, l->silhouette, *light);
    // Without a collider (an item a figure holds) it fills its Look's own box.
    if ((!solid && isHandheld(figure)) || (isFurniture(figure) && l->shape == LookShape::None)) {
      Quat rot = o.rotation();
      // The handle goes on the edge away from the hinge, which is the door's origin.
      if (figure == Figure::HandledPanel && l->center.x < 0) rot = rot * Quat::euler({0, 0, 180});
      inBox(figure, o.transformPoint(l->center), rot, abs3(Vec3::scale(l->size, o.lossyScale())), own);
    }
    if (figure == Figure::Looming && !solid && !l->eyes.empty())
      if (const GameObject* eyes = l->eyes.front().get(); eyes && eyes->activeInHierarchy() && lightOf(*eyes))
        looming(o, *eyes, l->silhouette, own);
    if (figure == Figure::FloorMark) mark(o, *l, own);
  }
};

}  // namespace

void collectShapes(World& world, const ShapeView& view, std::vector<Shape>& out) {
  Collector col{view, out, nullptr, nullptr, {}};
  world.forEachObject(
      [&](GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (&o == view.skip) return true;
        col.outline = outlineOf(o);
        const NearLayer* layer = o.getComponentInParent<NearLayer>();
        col.nearLayer = layer && layer->enabled() ? layer : nullptr;
        col.object(o);
        return true;
      },
      false);
}

}  // namespace nn::gfx
