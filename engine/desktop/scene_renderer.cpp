#include "engine/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/light.h"
#include "engine/core/outline.h"
#include "engine/core/world.h"
#include "engine/desktop/gfx_math.h"
#include "engine/desktop/gl_util.h"
#include "engine/desktop/materials.h"
#include "engine/desktop/procedural.h"
#include "engine/physics/collider.h"

namespace nn::gfx {
namespace {

constexpr int kMaxLights = 16;
constexpr int kLightsPerShape = 4;

const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel, uViewProj, uNormal;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(uNormal) * aNormal;
  gl_Position = uViewProj * w;
})";

const char* kLitFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission, uAmbient, uFogColor, uCamera;
uniform float uFogDensity, uTiling;
uniform int uLightCount;
uniform vec3 uLightPos[16], uLightDir[16], uLightColor[16];
uniform vec4 uLightParams[16];  // type (0 point, 1 spot, 2 directional), 1 / range squared, cos outer, cos inner
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 a = abs(n);
  // Projected from the world axes, so any box size tiles evenly.
  vec2 uv = a.x > 0.5 ? vWorld.zy : (a.y > 0.5 ? vWorld.xz : vWorld.xy);
  vec3 albedo = uColor.rgb * texture(uTexture, uv * uTiling).rgb;
  vec3 light = uAmbient;
  // Branch-free: the software rasterisers run every side of a branch anyway.
  for (int i = 0; i < uLightCount; ++i) {
    vec4 p = uLightParams[i];
    vec3 d = uLightPos[i] - vWorld;
    float dd = max(dot(d, d), 1e-8);
    float inv = inversesqrt(dd);
    float k = clamp(1.0 - dd * p.y, 0.0, 1.0);
    float fall = k * k / (1.0 + 0.3 * dd * inv);
    vec3 l = d * inv;
    fall *= smoothstep(p.z, p.w, dot(-l, uLightDir[i]));
    bool directional = p.x > 1.5;
    l = directional ? -uLightDir[i] : l;
    fall = directional ? 1.0 : fall;
    light += uLightColor[i] * fall * max(dot(n, l), 0.0);
  }
  vec3 c = albedo * light + uEmission;
  // A soft shoulder above 0.8, so a lamp or the flashlight up close stops short of flat white.
  vec3 over = max(c - 0.8, 0.0);
  c = min(c, 0.8) + 0.2 * (1.0 - exp(-over * 5.0));
  float dist = length(uCamera - vWorld);
  float fd = uFogDensity * dist;
  float fog = exp(-fd * fd);
  fragColor = vec4(mix(uFogColor, c, fog), 1.0);
})";

const char* kOutlineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel, uViewProj, uNormal;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
  vec4 clip = uViewProj * uModel * vec4(aPos, 1.0);
  vec3 wn = normalize(mat3(uNormal) * aNormal);
  vec4 clipN = uViewProj * vec4(wn, 0.0);
  vec2 dir = length(clipN.xy) > 1e-5 ? normalize(clipN.xy) : vec2(0.0);
  clip.xy += dir * uWidth * 2.0 / uViewport * clip.w;
  gl_Position = clip;
})";

const char* kOutlineFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; })";

struct DrawItem {
  const GpuMesh* mesh;
  Mat4 model;
  SurfaceLook look;
  const Outline* outline;
  Vec3 centre;
  float radius;  // of a sphere around the whole shape
  float depth;   // how far the shape's nearest part is from the eye, for front-to-back order
};

// Lights reach a fragment through the shader loop, which the software renderers pay for per pixel.
struct LightData {
  Vec3 pos, dir, color;
  float params[4];
  float range, weight;
};

struct LitUniforms {
  GLint model, normal, viewProj, color, emission, ambient, fogColor, camera, fogDensity, tiling, lightCount, texture;
  GLint lightPos, lightDir, lightColor, lightParams;
};

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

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

}  // namespace

struct SceneRenderer::Impl {
  GLuint lit = 0, outline = 0;
  LitUniforms u{};
  GLint outModel = -1, outNormal = -1, outViewProj = -1, outViewport = -1, outColor = -1, outWidth = -1;
  // Kept between frames so a frame allocates nothing once the scene has been seen.
  std::vector<DrawItem> items;
  std::vector<LightData> lights;
  GpuMesh box, sphere;
  std::map<std::pair<int, int>, GpuMesh> capsules;  // by radius and height in millimetres
  std::map<std::string, GLuint> textures;

  const GpuMesh& capsule(float radius, float height) {
    auto key = std::make_pair(static_cast<int>(radius * 1000), static_cast<int>(height * 1000));
    auto it = capsules.find(key);
    if (it != capsules.end()) return it->second;
    GpuMesh& m = capsules[key];
    m.upload(makeCapsule(radius, height));
    return m;
  }
  GLuint texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    auto image = makeSurfaceTexture(name);
    if (!image) return texture("white");
    const GLuint t = uploadTexture(*image, true, true);
    // One mip level per pixel halves the texture reads; the surfaces are noisy enough to hide it.
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    return textures[name] = t;
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {
  impl_->lit = buildProgram(kLitVs, kLitFs, "lit");
  impl_->outline = buildProgram(kOutlineVs, kOutlineFs, "outline");
  const GLuint lit = impl_->lit, out = impl_->outline;
  auto at = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  impl_->u = {at(lit, "uModel"),      at(lit, "uNormal"),    at(lit, "uViewProj"),  at(lit, "uColor"),
              at(lit, "uEmission"),   at(lit, "uAmbient"),   at(lit, "uFogColor"),  at(lit, "uCamera"),
              at(lit, "uFogDensity"), at(lit, "uTiling"),    at(lit, "uLightCount"), at(lit, "uTexture"),
              at(lit, "uLightPos"),   at(lit, "uLightDir"),  at(lit, "uLightColor"), at(lit, "uLightParams")};
  impl_->outModel = at(out, "uModel");
  impl_->outNormal = at(out, "uNormal");
  impl_->outViewProj = at(out, "uViewProj");
  impl_->outViewport = at(out, "uViewport");
  impl_->outColor = at(out, "uColor");
  impl_->outWidth = at(out, "uWidth");
  impl_->box.upload(makeBox());
  impl_->sphere.upload(makeSphere());
  for (const std::string& name : surfaceTextureNames()) impl_->texture(name);
}

SceneRenderer::~SceneRenderer() {
  glDeleteProgram(impl_->lit);
  glDeleteProgram(impl_->outline);
  impl_->box.release();
  impl_->sphere.release();
  for (auto& [key, mesh] : impl_->capsules) mesh.release();
  for (auto& [name, t] : impl_->textures) glDeleteTextures(1, &t);
}

void SceneRenderer::draw(World& world, int width, int height) {
  Impl& im = *impl_;
  stats_ = {};
  glViewport(0, 0, width, height);
  const Color fog = atmosphere_.fog;
  glClearColor(fog.r, fog.g, fog.b, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  Camera* camera = Camera::main(world);
  if (!camera || width <= 0 || height <= 0) return;
  const GameObject& camObject = camera->object();
  const Vec3 eye = camObject.position();
  const Vec3 ahead = normalize(camObject.forward());
  const Mat4 viewProj = perspective(camera->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                    camera->nearClip, camera->farClip) *
                        inversePose(eye, camObject.rotation());
  // Past this the fog leaves less than half a colour step of the shape, or the far plane cuts it.
  float visible = camera->farClip;
  if (atmosphere_.fogDensity > 0) visible = std::min(visible, 2.5f / atmosphere_.fogDensity);
  // The player's own body would hide the view: whatever carries the camera is not drawn.
  const GameObject* body = camObject.parent() ? camObject.parent() : &camObject;

  std::vector<DrawItem>& items = im.items;
  items.clear();
  world.forEachObject(
      [&](GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (&o == body) return true;
        for (Collider* c : o.getComponents<Collider>()) {
          if (!c->enabled() || c->isTrigger) continue;
          const Vec3 scale = o.lossyScale();
          const Quat rot = o.rotation();
          const Vec3 centre = o.position() + rot * Vec3::scale(c->center, scale);
          DrawItem item{nullptr, {}, {}, nullptr, centre, 0, 0};
          if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            item.mesh = &im.box;
            Vec3 s = Vec3::scale(b->size, scale);
            s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
            item.model = trs(centre, rot, s);
            item.radius = 0.5f * std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
            // A wall's bounding sphere reaches far past it; its own surface orders it better.
            const Vec3 local = rot.inverse() * (eye - centre);
            const Vec3 out{std::max(std::fabs(local.x) - s.x * 0.5f, 0.0f), std::max(std::fabs(local.y) - s.y * 0.5f, 0.0f),
                           std::max(std::fabs(local.z) - s.z * 0.5f, 0.0f)};
            item.depth = length(out);
          } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            item.mesh = &im.sphere;
            float d = 2 * s->radius * std::max(maxAbs(scale.x, scale.y), std::fabs(scale.z));
            item.model = trs(centre, rot, {d, d, d});
            item.radius = 0.5f * d;
          } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            float r = cap->radius * maxAbs(scale.x, scale.z);
            float h = std::max(cap->height * std::fabs(scale.y), 2 * r);
            item.mesh = &im.capsule(r, h);
            item.model = trs(centre, rot, {1, 1, 1});
            item.radius = 0.5f * h;
          } else {
            continue;
          }
          // Behind the eye or lost in the fog: nothing of it reaches the screen.
          const Vec3 toShape = centre - eye;
          const float dist = length(toShape);
          if (dot(toShape, ahead) < -item.radius || dist - item.radius > visible) continue;
          if (item.mesh != &im.box) item.depth = std::max(dist - item.radius, 0.0f);
          item.look = lookOf(o);
          item.outline = outlineOf(o);
          items.push_back(item);
        }
        return true;
      },
      false);
  // Near shapes first, so the depth test rejects hidden pixels before they are shaded.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });

  // Lights, brightest first when there are more than the shader takes.
  std::vector<LightData>& lights = im.lights;
  lights.clear();
  for (Component* c : world.findComponents(World::typeOf<Light>())) {
    auto* l = static_cast<Light*>(c);
    if (!l->enabled() || l->intensity <= 0) continue;
    const GameObject& lo = l->object();
    LightData d;
    d.pos = lo.position();
    d.dir = normalize(lo.forward());
    d.color = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
    float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
    d.params[0] = l->lightType == LightType::Point ? 0.0f : l->lightType == LightType::Spot ? 1.0f : 2.0f;
    d.range = std::max(l->range, 0.01f);
    d.params[1] = 1 / (d.range * d.range);
    // A point light passes the cone test everywhere.
    const bool spot = l->lightType == LightType::Spot;
    d.params[2] = spot ? std::cos(half) : -3.0f;
    d.params[3] = spot ? std::cos(half * 0.8f) : -2.0f;
    float dist = l->lightType == LightType::Directional ? 0 : distance(d.pos, eye);
    d.weight = l->intensity / (1 + dist);
    lights.push_back(d);
  }
  std::sort(lights.begin(), lights.end(), [](const LightData& a, const LightData& b) { return a.weight > b.weight; });
  if (lights.size() > kMaxLights) lights.resize(kMaxLights);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Every mesh is closed and wound the same way, so the inside faces never show.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glUseProgram(im.lit);
  const LitUniforms& u = im.u;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(u.ambient, atmosphere_.ambient.r, atmosphere_.ambient.g, atmosphere_.ambient.b);
  glUniform3f(u.fogColor, fog.r, fog.g, fog.b);
  glUniform1f(u.fogDensity, atmosphere_.fogDensity);
  glUniform3f(u.camera, eye.x, eye.y, eye.z);
  glUniform1i(u.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  // Per shape only the few lights that light it most go to the shader: the loop runs per pixel.
  float pos[kLightsPerShape * 3], dir[kLightsPerShape * 3], color[kLightsPerShape * 3], params[kLightsPerShape * 4];
  std::pair<float, int> reach[kMaxLights];
  int lastMask = -1;
  for (const DrawItem& item : items) {
    int mask = 0, n = 0, found = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
      const LightData& d = lights[i];
      float score = d.weight;
      if (d.params[0] < 1.5f) {
        const float near = std::max(0.0f, distance(d.pos, item.centre) - item.radius);
        if (near > d.range) continue;
        const float k = 1 - near * near * d.params[1];
        score = length(d.color) * k * k / (1 + 0.3f * near);
      }
      reach[found++] = {score, static_cast<int>(i)};
    }
    const int take = std::min(found, kLightsPerShape);
    std::partial_sort(reach, reach + take, reach + found, [](const auto& x, const auto& y) { return x.first > y.first; });
    for (int j = 0; j < take; ++j) {
      const LightData& d = lights[static_cast<size_t>(reach[j].second)];
      mask |= 1 << reach[j].second;
      std::copy_n(&d.pos.x, 3, &pos[n * 3]);
      std::copy_n(&d.dir.x, 3, &dir[n * 3]);
      std::copy_n(&d.color.x, 3, &color[n * 3]);
      std::copy_n(d.params, 4, &params[n * 4]);
      ++n;
    }
    if (mask != lastMask) {
      lastMask = mask;
      glUniform1i(u.lightCount, n);
      if (n > 0) {
        glUniform3fv(u.lightPos, n, pos);
        glUniform3fv(u.lightDir, n, dir);
        glUniform3fv(u.lightColor, n, color);
        glUniform4fv(u.lightParams, n, params);
      }
    }
    const Mat4 normal = normalMatrix(item.model);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.m);
    glUniformMatrix4fv(u.normal, 1, GL_FALSE, normal.m);
    glUniform4f(u.color, item.look.color.r, item.look.color.g, item.look.color.b, 1);
    glUniform3f(u.emission, item.look.emission.r, item.look.emission.g, item.look.emission.b);
    glUniform1f(u.tiling, item.look.tiling);
    glBindTexture(GL_TEXTURE_2D, im.texture(item.look.texture));
    // Outlined shapes mark the stencil, so the outline pass draws only around them.
    glStencilFunc(GL_ALWAYS, item.outline ? 1 : 0, 0xFF);
    glStencilMask(item.outline ? 0xFF : 0x00);
    item.mesh->draw();
  }
  stats_.shapes = static_cast<int>(items.size());
  stats_.lights = static_cast<int>(lights.size());

  // The outline pass: the shapes pushed outwards in screen space, where the stencil is not marked.
  glDisable(GL_CULL_FACE);
  glUseProgram(im.outline);
  glUniformMatrix4fv(im.outViewProj, 1, GL_FALSE, viewProj.m);
  glUniform2f(im.outViewport, static_cast<float>(width), static_cast<float>(height));
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilMask(0x00);
  glDisable(GL_DEPTH_TEST);
  for (const DrawItem& item : items) {
    if (!item.outline) continue;
    const Mat4 normal = normalMatrix(item.model);
    glUniformMatrix4fv(im.outModel, 1, GL_FALSE, item.model.m);
    glUniformMatrix4fv(im.outNormal, 1, GL_FALSE, normal.m);
    const Color c = item.outline->color;
    glUniform4f(im.outColor, c.r, c.g, c.b, c.a);
    glUniform1f(im.outWidth, item.outline->width);
    item.mesh->draw();
    ++stats_.outlined;
  }
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
}

}  // namespace nn::gfx
