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
uniform vec4 uLightParams[16];  // type (0 point, 1 spot, 2 directional), range, cos outer, cos inner
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 a = abs(n);
  // Projected from the world axes, so any box size tiles evenly.
  vec2 uv = a.x > 0.5 ? vWorld.zy : (a.y > 0.5 ? vWorld.xz : vWorld.xy);
  vec3 albedo = uColor.rgb * texture(uTexture, uv * uTiling).rgb;
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    vec4 p = uLightParams[i];
    vec3 l;
    float fall = 1.0;
    if (p.x > 1.5) {
      l = -uLightDir[i];
    } else {
      vec3 d = uLightPos[i] - vWorld;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float k = clamp(1.0 - (dist * dist) / (p.y * p.y), 0.0, 1.0);
      fall = k * k / (1.0 + 0.3 * dist);
      if (p.x > 0.5) fall *= smoothstep(p.z, p.w, dot(-l, uLightDir[i]));
    }
    light += uLightColor[i] * fall * max(dot(n, l), 0.0);
  }
  vec3 c = albedo * light + uEmission;
  float dist = length(uCamera - vWorld);
  float fog = exp(-pow(uFogDensity * dist, 2.0));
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
};

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

struct SceneRenderer::Impl {
  GLuint lit = 0, outline = 0;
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
    return textures[name] = uploadTexture(*image, true, true);
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {
  impl_->lit = buildProgram(kLitVs, kLitFs, "lit");
  impl_->outline = buildProgram(kOutlineVs, kOutlineFs, "outline");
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
  const Mat4 viewProj = perspective(camera->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                    camera->nearClip, camera->farClip) *
                        inversePose(eye, camObject.rotation());
  // The player's own body would hide the view: whatever carries the camera is not drawn.
  const GameObject* body = camObject.parent() ? camObject.parent() : &camObject;

  std::vector<DrawItem> items;
  world.forEachObject(
      [&](GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (&o == body) return true;
        for (Collider* c : o.getComponents<Collider>()) {
          if (!c->enabled() || c->isTrigger) continue;
          const Vec3 scale = o.lossyScale();
          const Quat rot = o.rotation();
          const Vec3 centre = o.position() + rot * Vec3::scale(c->center, scale);
          DrawItem item{nullptr, {}, lookOf(o), nullptr};
          if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            item.mesh = &im.box;
            Vec3 s = Vec3::scale(b->size, scale);
            item.model = trs(centre, rot, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
          } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            item.mesh = &im.sphere;
            float d = 2 * s->radius * std::max(maxAbs(scale.x, scale.y), std::fabs(scale.z));
            item.model = trs(centre, rot, {d, d, d});
          } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            float r = cap->radius * maxAbs(scale.x, scale.z);
            float h = std::max(cap->height * std::fabs(scale.y), 2 * r);
            item.mesh = &im.capsule(r, h);
            item.model = trs(centre, rot, {1, 1, 1});
          } else {
            continue;
          }
          if (const Outline* ol = o.getComponentInParent<Outline>(); ol && ol->enabled() && ol->object().activeInHierarchy())
            item.outline = ol;
          items.push_back(item);
        }
        return true;
      },
      false);

  // Lights, brightest first when there are more than the shader takes.
  struct LightData {
    Vec3 pos, dir, color;
    float params[4];
    float weight;
  };
  std::vector<LightData> lights;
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
    d.params[1] = std::max(l->range, 0.01f);
    d.params[2] = std::cos(half);
    d.params[3] = std::cos(half * 0.8f);
    float dist = l->lightType == LightType::Directional ? 0 : distance(d.pos, eye);
    d.weight = l->intensity / (1 + dist);
    lights.push_back(d);
  }
  std::sort(lights.begin(), lights.end(), [](const LightData& a, const LightData& b) { return a.weight > b.weight; });
  if (lights.size() > kMaxLights) lights.resize(kMaxLights);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glUseProgram(im.lit);
  auto loc = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  glUniformMatrix4fv(loc(im.lit, "uViewProj"), 1, GL_FALSE, viewProj.m);
  glUniform3f(loc(im.lit, "uAmbient"), atmosphere_.ambient.r, atmosphere_.ambient.g, atmosphere_.ambient.b);
  glUniform3f(loc(im.lit, "uFogColor"), fog.r, fog.g, fog.b);
  glUniform1f(loc(im.lit, "uFogDensity"), atmosphere_.fogDensity);
  glUniform3f(loc(im.lit, "uCamera"), eye.x, eye.y, eye.z);
  glUniform1i(loc(im.lit, "uLightCount"), static_cast<GLint>(lights.size()));
  glUniform1i(loc(im.lit, "uTexture"), 0);
  for (size_t i = 0; i < lights.size(); ++i) {
    const std::string idx = "[" + std::to_string(i) + "]";
    const LightData& d = lights[i];
    glUniform3f(loc(im.lit, ("uLightPos" + idx).c_str()), d.pos.x, d.pos.y, d.pos.z);
    glUniform3f(loc(im.lit, ("uLightDir" + idx).c_str()), d.dir.x, d.dir.y, d.dir.z);
    glUniform3f(loc(im.lit, ("uLightColor" + idx).c_str()), d.color.x, d.color.y, d.color.z);
    glUniform4fv(loc(im.lit, ("uLightParams" + idx).c_str()), 1, d.params);
  }
  glActiveTexture(GL_TEXTURE0);
  for (const DrawItem& item : items) {
    const Mat4 normal = normalMatrix(item.model);
    glUniformMatrix4fv(loc(im.lit, "uModel"), 1, GL_FALSE, item.model.m);
    glUniformMatrix4fv(loc(im.lit, "uNormal"), 1, GL_FALSE, normal.m);
    glUniform4f(loc(im.lit, "uColor"), item.look.color.r, item.look.color.g, item.look.color.b, 1);
    glUniform3f(loc(im.lit, "uEmission"), item.look.emission.r, item.look.emission.g, item.look.emission.b);
    glUniform1f(loc(im.lit, "uTiling"), item.look.tiling);
    glBindTexture(GL_TEXTURE_2D, im.texture(item.look.texture));
    // Outlined shapes mark the stencil, so the outline pass draws only around them.
    glStencilFunc(GL_ALWAYS, item.outline ? 1 : 0, 0xFF);
    glStencilMask(item.outline ? 0xFF : 0x00);
    item.mesh->draw();
  }
  stats_.shapes = static_cast<int>(items.size());
  stats_.lights = static_cast<int>(lights.size());

  // The outline pass: the shapes pushed outwards in screen space, where the stencil is not marked.
  glUseProgram(im.outline);
  glUniformMatrix4fv(loc(im.outline, "uViewProj"), 1, GL_FALSE, viewProj.m);
  glUniform2f(loc(im.outline, "uViewport"), static_cast<float>(width), static_cast<float>(height));
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilMask(0x00);
  glDisable(GL_DEPTH_TEST);
  for (const DrawItem& item : items) {
    if (!item.outline) continue;
    const Mat4 normal = normalMatrix(item.model);
    glUniformMatrix4fv(loc(im.outline, "uModel"), 1, GL_FALSE, item.model.m);
    glUniformMatrix4fv(loc(im.outline, "uNormal"), 1, GL_FALSE, normal.m);
    const Color c = item.outline->color;
    glUniform4f(loc(im.outline, "uColor"), c.r, c.g, c.b, c.a);
    glUniform1f(loc(im.outline, "uWidth"), item.outline->width);
    item.mesh->draw();
    ++stats_.outlined;
  }
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
}

}  // namespace nn::gfx
