#include "engine/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/desktop/frame_plan.h"
#include "engine/desktop/gfx_math.h"
#include "engine/desktop/gl_util.h"
#include "engine/desktop/light_patterns.h"
#include "engine/desktop/procedural.h"
#include "engine/desktop/render_target.h"
#include "engine/desktop/scene_shaders.h"
#include "engine/desktop/scene_shapes.h"
#include "engine/desktop/shadow_map.h"
#include "engine/desktop/sprites.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/outline.h"

namespace nn::gfx {
// A directional light cut to a pattern: a beam through a frame at its position.
struct BeamData {
  Mat4 toBeam;  // world to (u, v, depth along the beam / range)
  Vec3 pos, dir, color;
  float reach;  // from its position to the far corner of the beam
  LightPattern pattern;
  float weight;
};

namespace {

constexpr int kMaxLights = 32;
// Box faces are cut into cells of about this many units, so per-vertex light follows a lamp (a
// lamp's reach is a few metres; finer cells cost the software renderer more than they show).
constexpr float kCell = 1.0f;
constexpr int kMaxCells = 24;
// Segments around and rings along a round mesh at each level of detail, and the share of the
// distance a round shape's radius must reach to be drawn at the finest and the middle level.
constexpr int kDetails = 3;
constexpr int kRoundSegments[kDetails] = {16, 10, 6}, kRoundRings[kDetails] = {12, 8, 4};
constexpr float kFineAcross = 0.08f, kCoarseAcross = 0.025f;
// A software rasteriser starts on a frame's triangles only once they are flushed: handing them
// over in parts of about this many indices lets it draw one part while the next is prepared.
constexpr int kFlushIndices = 5000;
// Share of an outline's colour left where a wall hides the outlined item.
constexpr float kHiddenOutline = 0.22f;

struct LightData {
  Vec3 pos, dir, color;
  float params[4];  // type (0 point, 1 spot, 2 directional), 1 / range squared, cos outer, cos inner
  float range, weight;
  float frame[9];  // world to the light's frame, by rows: right, up, along the beam
  float cone[2];   // tangent of the outer half angle, 1 / (outer - inner tangent)
  Quat rotation;
  float spotAngle;
  bool castShadows;
};

// Texture units beside the surface's (0).
constexpr int kBeamUnit = 1, kShadowUnit = 2;
// Shapes further than this from the shadowed light, or smaller than kShadowMinRadius, cast no
// shadow: the light is faint out there, and the map's pixels are too coarse for the small ones.
constexpr float kShadowReach = 7.0f, kShadowMinRadius = 0.06f;

struct LitProgram {
  GLuint id = 0;
  GLint model, normal, viewProj, color, emission, ambient, fogColor, camera, fogDensity, tiling, worldUv, lightCount,
      texture, lightPos, lightDir, lightColor, lightParams, pixelPos, pixelFrame, pixelColor, pixelParams, cone;
  GLint shadowMatrix, shadowMap, shadowOn;
  // The lights last given to this program (uniforms belong to a program), to skip repeats.
  int lastMask = -1, lastPixel = -2;

  void build(bool pixelLight) {
    const std::string vs = litVertexShader(pixelLight), fs = litFragmentShader(pixelLight);
    id = buildProgram(vs.c_str(), fs.c_str(), pixelLight ? "lit per pixel" : "lit");
    auto at = [this](const char* n) { return glGetUniformLocation(id, n); };
    model = at("uModel"), normal = at("uNormal"), viewProj = at("uViewProj"), color = at("uColor");
    emission = at("uEmission"), ambient = at("uAmbient"), fogColor = at("uFogColor"), camera = at("uCamera");
    fogDensity = at("uFogDensity"), tiling = at("uTiling"), worldUv = at("uWorldUv"), lightCount = at("uLightCount");
    texture = at("uTexture"), lightPos = at("uLightPos"), lightDir = at("uLightDir"), lightColor = at("uLightColor");
    lightParams = at("uLightParams"), pixelPos = at("uPixelPos"), pixelFrame = at("uPixelFrame");
    pixelColor = at("uPixelColor"), pixelParams = at("uPixelParams"), cone = at("uCone");
    shadowMatrix = at("uShadowMatrix"), shadowMap = at("uShadowMap");
    shadowOn = at("uShadowOn");
  }
};

BeamData beamOf(const Light& l, Vec3 eye) {
  const GameObject& o = l.object();
  const Vec3 pos = o.position(), dir = normalize(o.forward());
  const Vec3 right = normalize(o.rotation() * Vec3{1, 0, 0}), up = normalize(o.rotation() * Vec3{0, 1, 0});
  const float w = std::max(l.patternSize.x, 0.01f), h = std::max(l.patternSize.y, 0.01f);
  const float range = std::max(l.range, 0.01f);
  BeamData b;
  const Vec3 rows[3] = {right * (1 / w), up * (1 / h), dir * (1 / range)};
  const float offset[3] = {0.5f, 0.5f, 0.0f};
  for (int r = 0; r < 3; ++r) {
    b.toBeam.at(r, 0) = rows[r].x;
    b.toBeam.at(r, 1) = rows[r].y;
    b.toBeam.at(r, 2) = rows[r].z;
    b.toBeam.at(r, 3) = offset[r] - dot(rows[r], pos);
  }
  b.pos = pos;
  b.dir = dir;
  b.reach = std::sqrt(range * range + 0.25f * (w * w + h * h));
  b.color = Vec3{l.color.r, l.color.g, l.color.b} * l.intensity;
  b.pattern = l.pattern;
  // Judged by where it falls, not by its window: the beam lighting the room the eye is in wins.
  b.weight = l.intensity / (1 + distance(pos + dir * (range * 0.4f), eye));
  return b;
}

int cells(float size) { return std::clamp(static_cast<int>(std::ceil(size / kCell - 1e-3f)), 1, kMaxCells); }

}  // namespace

struct SceneRenderer::Impl {
  LitProgram lit[2];  // without and with the per-pixel light
  GLuint outline = 0, decal = 0;
  GLint outModel = -1, outNormal = -1, outViewProj = -1, outViewport = -1, outColor = -1, outWidth = -1;
  GLint decModel = -1, decViewProj = -1, decCamera = -1, decFogDensity = -1, decColor = -1, decFogColor = -1,
        decTexture = -1;
  RenderTarget target;
  // Kept between frames so a frame allocates nothing once the scene has been seen.
  std::vector<Shape> shapes;
  std::vector<LightData> lights;
  GpuMesh sphere[kDetails], cylinder[kDetails], gem, mark;
  std::map<std::tuple<int, int, int>, GpuMesh> boxes;     // by cells along each axis
  std::map<std::tuple<int, int, int>, GpuMesh> capsules;  // by radius and height in millimetres, detail
  std::map<std::string, GLuint> textures;
  GLuint footprint = 0;
  FramePlan plan;
  std::vector<BeamData> beams;
  std::unique_ptr<ShadowMap> shadow;
  std::map<LightPattern, GLuint> patterns;
  GLuint overlay = 0, overlayVao = 0, overlayVbo = 0;
  GLint ovEdge = -1, ovWash = -1;
  GLuint beam = 0;
  GLint bmModel = -1, bmNormal = -1, bmViewProj = -1, bmMatrix = -1, bmCamera = -1, bmDir = -1, bmColor = -1,
        bmLight = -1, bmFog = -1, bmTiling = -1, bmWorldUv = -1;
  GpuMesh plainBox;  // one cell a face: depth needs no points for lighting
  std::vector<Shape> casters;

  GLuint pattern(LightPattern p) {
    auto it = patterns.find(p);
    if (it != patterns.end()) return it->second;
    const GLuint t = uploadTexture(makeLightPattern(p), false, false);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return patterns[p] = t;
  }

  // Round meshes in three levels of detail, finest first: a round part a few pixels across needs
  // a fraction of the points of one that fills the view.
  const GpuMesh& mesh(const Shape& s, int detail) {
    detail = std::clamp(detail, 0, kDetails - 1);
    switch (s.mesh) {
      case MeshKind::Box: {
        const auto key = std::make_tuple(cells(s.size.x), cells(s.size.y), cells(s.size.z));
        auto it = boxes.find(key);
        if (it != boxes.end()) return it->second;
        GpuMesh& m = boxes[key];
        m.upload(makeBox(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
        return m;
      }
      case MeshKind::Capsule: {
        const auto key = std::make_tuple(static_cast<int>(s.size.x * 500), static_cast<int>(s.size.y * 1000), detail);
        auto it = capsules.find(key);
        if (it != capsules.end()) return it->second;
        GpuMesh& m = capsules[key];
        m.upload(makeCapsule(static_cast<float>(std::get<0>(key)) / 1000.0f,
                             static_cast<float>(std::get<1>(key)) / 1000.0f, kRoundSegments[detail],
                             kRoundRings[detail]));
        return m;
      }
      case MeshKind::Sphere:
        return sphere[detail];
      case MeshKind::Cylinder:
        return cylinder[detail];
      case MeshKind::Gem:
        return gem;
      case MeshKind::Mark:
        return mark;
    }
    return sphere[0];
  }

  // The detail a shape is drawn at from the eye: by how much of the view its roundness takes.
  const GpuMesh& mesh(const Shape& s) {
    const float across = s.radius / std::max(s.depth, 0.05f);
    return mesh(s, across > kFineAcross ? 0 : across > kCoarseAcross ? 1 : 2);
  }

  // Baked surfaces not uploaded yet.
  std::map<std::string, PixelImage> baked;

  GLuint texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    std::optional<PixelImage> image;
    if (auto b = baked.find(name); b != baked.end()) {
      image = std::move(b->second);
      baked.erase(b);
    } else {
      image = makeSurfaceTexture(name);
    }
    if (!image) return texture("white");
    const GLuint t = uploadTexture(*image, true, true);
    // One mip level per pixel halves the texture reads; the surfaces are noisy enough to hide it.
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    return textures[name] = t;
  }
};

SceneArtwork SceneArtwork::bake() {
  SceneArtwork art;
  for (const std::string& name : surfaceTextureNames())
    if (auto image = makeSurfaceTexture(name)) art.surfaces.emplace(name, std::move(*image));
  // Interface sprites point along +x; the floor decal walks along the image's rows, toes first.
  const PixelImage print = generateSprite("footprint", 64)->image;
  art.footprint = PixelImage(print.height, print.width);
  for (int y = 0; y < art.footprint.height; ++y)
    for (int x = 0; x < art.footprint.width; ++x)
      std::copy_n(print.at(print.width - 1 - y, x), 4, art.footprint.at(x, y));
  return art;
}

SceneRenderer::SceneRenderer() : SceneRenderer(SceneArtwork::bake()) {}

SceneRenderer::SceneRenderer(SceneArtwork artwork) : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  im.baked = std::move(artwork.surfaces);
  im.lit[0].build(false);
  im.lit[1].build(true);
  im.outline = buildProgram(outlineVertexShader(), outlineFragmentShader(), "outline");
  im.decal = buildProgram(decalVertexShader(), decalFragmentShader(), "decal");
  auto at = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  im.outModel = at(im.outline, "uModel");
  im.outNormal = at(im.outline, "uNormal");
  im.outViewProj = at(im.outline, "uViewProj");
  im.outViewport = at(im.outline, "uViewport");
  im.outColor = at(im.outline, "uColor");
  im.outWidth = at(im.outline, "uWidth");
  im.decModel = at(im.decal, "uModel");
  im.decViewProj = at(im.decal, "uViewProj");
  im.decCamera = at(im.decal, "uCamera");
  im.decFogDensity = at(im.decal, "uFogDensity");
  im.decColor = at(im.decal, "uColor");
  im.decFogColor = at(im.decal, "uFogColor");
  im.decTexture = at(im.decal, "uTexture");
  for (int d = 0; d < kDetails; ++d) {
    im.sphere[d].upload(makeSphere(kRoundSegments[d], kRoundRings[d]));
    im.cylinder[d].upload(makeCylinder(kRoundSegments[d]));
  }
  im.gem.upload(makeSphere(4, 2));
  im.mark.upload(makePlane());
  for (const std::string& name : surfaceTextureNames()) im.texture(name);
  im.footprint = uploadTexture(artwork.footprint, false, true);
  im.shadow = std::make_unique<ShadowMap>();
  for (LitProgram& p : im.lit) {
    glUseProgram(p.id);
    glUniform1i(p.shadowMap, kShadowUnit);
  }
  im.pattern(LightPattern::Panes);
  im.plainBox.upload(makeBox(1, 1, 1));
  im.beam = buildProgram(beamVertexShader(), beamFragmentShader(), "beam");
  im.bmModel = at(im.beam, "uModel");
  im.bmNormal = at(im.beam, "uNormal");
  im.bmViewProj = at(im.beam, "uViewProj");
  im.bmMatrix = at(im.beam, "uBeamMatrix");
  im.bmCamera = at(im.beam, "uCamera");
  im.bmDir = at(im.beam, "uBeamDir");
  im.bmColor = at(im.beam, "uBeamColor");
  im.bmLight = at(im.beam, "uColor");
  im.bmFog = at(im.beam, "uFogDensity");
  im.bmTiling = at(im.beam, "uTiling");
  im.bmWorldUv = at(im.beam, "uWorldUv");
  glUseProgram(im.beam);
  glUniform1i(at(im.beam, "uTexture"), 0);
  glUniform1i(at(im.beam, "uPattern"), kBeamUnit);
  im.overlay = buildProgram(overlayVertexShader(), overlayFragmentShader(), "view overlay");
  im.ovEdge = at(im.overlay, "uEdgeColor");
  im.ovWash = at(im.overlay, "uWashColor");
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &im.overlayVao);
  glBindVertexArray(im.overlayVao);
  glGenBuffers(1, &im.overlayVbo);
  glBindBuffer(GL_ARRAY_BUFFER, im.overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

size_t SceneRenderer::textureBytes() const {
  size_t n = gfx::textureBytes(impl_->footprint);
  for (const auto& [name, t] : impl_->textures) n += gfx::textureBytes(t);
  for (const auto& [pattern, t] : impl_->patterns) n += gfx::textureBytes(t);
  return n;
}

size_t SceneRenderer::meshBytes() const {
  const Impl& im = *impl_;
  size_t n = 0;
  for (const GpuMesh* m : {&im.gem, &im.mark}) n += m->bytes();
  for (int d = 0; d < kDetails; ++d) n += im.sphere[d].bytes() + im.cylinder[d].bytes();
  for (const auto& [key, mesh] : im.boxes) n += mesh.bytes();
  for (const auto& [key, mesh] : im.capsules) n += mesh.bytes();
  return n;
}

SceneRenderer::~SceneRenderer() {
  Impl& im = *impl_;
  for (LitProgram& p : im.lit) glDeleteProgram(p.id);
  glDeleteProgram(im.outline);
  glDeleteProgram(im.decal);
  for (GpuMesh* m : {&im.gem, &im.mark}) m->release();
  for (int d = 0; d < kDetails; ++d) {
    im.sphere[d].release();
    im.cylinder[d].release();
  }
  for (auto& [key, mesh] : im.boxes) mesh.release();
  for (auto& [key, mesh] : im.capsules) mesh.release();
  for (auto& [name, t] : im.textures) glDeleteTextures(1, &t);
  glDeleteTextures(1, &im.footprint);
  for (auto& [pattern, t] : im.patterns) glDeleteTextures(1, &t);
  glDeleteProgram(im.overlay);
  glDeleteProgram(im.beam);
  im.plainBox.release();
  glDeleteVertexArrays(1, &im.overlayVao);
  glDeleteBuffers(1, &im.overlayVbo);
}

void SceneRenderer::draw(World& world, int width, int height) {
  Impl& im = *impl_;
  stats_ = {};
  GLint destination = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
  const TargetSize size = internalSize(width, height, resolutionScale_);
  if (size.width == 0) return;
  im.target.bind(size);
  stats_.width = size.width;
  stats_.height = size.height;
  const Color fog = atmosphere_.fog;
  glClearColor(fog.r, fog.g, fog.b, 1);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  Camera* camera = Camera::main(world);
  if (camera) drawScene(world, *camera);
  im.target.present(static_cast<GLuint>(destination), width, height, brightness_);
}

void SceneRenderer::gatherLights(World& world, Vec3 eye) {
  Impl& im = *impl_;
  // Lights, brightest first when there are more than a frame takes.
  std::vector<LightData>& lights = im.lights;
  lights.clear();
  im.beams.clear();
  for (Component* c : world.findComponents(World::typeOf<Light>())) {
    auto* l = static_cast<Light*>(c);
    if (!l->enabled() || l->intensity <= 0) continue;
    const GameObject& lo = l->object();
    if (l->lightType == LightType::Directional && l->pattern != LightPattern::None) {
      im.beams.push_back(beamOf(*l, eye));
      continue;
    }
    LightData d;
    d.pos = lo.position();
    d.dir = normalize(lo.forward());
    d.rotation = lo.rotation();
    d.spotAngle = l->spotAngle;
    d.castShadows = l->castShadows && l->lightType == LightType::Spot;
    d.color = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
    const float half = std::clamp(l->spotAngle, 1.0f, 170.0f) * 0.5f * 3.14159265f / 180.0f;
    d.params[0] = l->lightType == LightType::Point ? 0.0f : l->lightType == LightType::Spot ? 1.0f : 2.0f;
    d.range = std::max(l->range, 0.01f);
    d.params[1] = 1 / (d.range * d.range);
    // A point light passes the cone test everywhere.
    const bool spot = l->lightType == LightType::Spot;
    d.params[2] = spot ? std::cos(half) : -3.0f;
    d.params[3] = spot ? std::cos(half * 0.8f) : -2.0f;
    const Vec3 up = std::fabs(d.dir.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 right = normalize(cross(up, d.dir)), upward = cross(d.dir, right);
    const Vec3 rows[3] = {right, upward, d.dir};
    for (int r = 0; r < 3; ++r) std::copy_n(&rows[r].x, 3, &d.frame[r * 3]);
    d.cone[0] = std::tan(half);
    d.cone[1] = 1 / std::max(d.cone[0] - std::tan(half * 0.8f), 1e-4f);
    const float dist = l->lightType == LightType::Directional ? 0 : distance(d.pos, eye);
    d.weight = l->intensity / (1 + dist);
    lights.push_back(d);
  }
  std::sort(lights.begin(), lights.end(), [](const LightData& a, const LightData& b) { return a.weight > b.weight; });
  if (lights.size() > kMaxLights) lights.resize(kMaxLights);
  // One beam a frame, the one falling nearest: a flash through the window of the player's room.
  std::sort(im.beams.begin(), im.beams.end(), [](const BeamData& a, const BeamData& b) { return a.weight > b.weight; });
}

void SceneRenderer::drawScene(World& world, const Camera& camera) {
  Impl& im = *impl_;
  const TargetSize size = im.target.size();
  const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
  // Past this the fog leaves less than half a colour step of the shape, or the far plane cuts it.
  float visible = camera.farClip;
  if (atmosphere_.fogDensity > 0) visible = std::min(visible, 2.5f / atmosphere_.fogDensity);
  FramePlan& plan = im.plan;
  planFrame(world, camera, aspect, visible, plan);
  gatherLights(world, plan.eye);
  std::vector<LightData>& lights = im.lights;

  // The shadowed light: the brightest spot light that casts shadows, its depth drawn first.
  int shadowed = -1;
  for (size_t i = 0; i < lights.size() && shadowed < 0; ++i)
    if (lights[i].castShadows) shadowed = static_cast<int>(i);
  Mat4 shadowLookup;
  if (shadowed >= 0) {
    const LightData& d = lights[static_cast<size_t>(shadowed)];
    const Mat4 lightView = spotViewProj(d.pos, d.rotation, d.spotAngle, d.range);
    im.casters.clear();
    for (const Shape& s : plan.world.shapes)
      if (s.radius >= kShadowMinRadius && distance(s.centre, d.pos) - s.radius < kShadowReach) im.casters.push_back(s);
    im.shadow->render(im.casters, lightView, [&im](const Shape& s) -> const GpuMesh& {
      return s.mesh == MeshKind::Box ? im.plainBox : im.mesh(s, kDetails - 1);
    });
    shadowLookup = im.shadow->lookup(lightView);
    im.target.bind(size);
    stats_.shadowed = true;
  }
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, im.shadow->texture());
  stats_.beams = static_cast<int>(im.beams.size());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Every mesh is closed and wound the same way, so the inside faces never show.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glActiveTexture(GL_TEXTURE0);
  for (LitProgram& p : im.lit) {
    glUseProgram(p.id);
    glUniform3f(p.ambient, atmosphere_.ambient.r, atmosphere_.ambient.g, atmosphere_.ambient.b);
    glUniform3f(p.fogColor, atmosphere_.fog.r, atmosphere_.fog.g, atmosphere_.fog.b);
    glUniform1f(p.fogDensity, atmosphere_.fogDensity);
    glUniform3f(p.camera, plan.eye.x, plan.eye.y, plan.eye.z);
    glUniform1i(p.texture, 0);
    if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowLookup.m);
  }
  drawLit(plan.world, shadowed);
  stats_.lights = static_cast<int>(lights.size());
  if (!im.beams.empty()) drawBeam(im.beams.front(), plan);

  // Marks on the floor: blended over it, without hiding what is drawn later.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  bool decalReady = false;
  for (const Shape& shape : plan.world.shapes) {
    if (shape.mesh != MeshKind::Mark) continue;
    if (!decalReady) {
      decalReady = true;
      glUseProgram(im.decal);
      glUniformMatrix4fv(im.decViewProj, 1, GL_FALSE, plan.world.viewProj.m);
      glUniform3f(im.decCamera, plan.eye.x, plan.eye.y, plan.eye.z);
      glUniform1f(im.decFogDensity, atmosphere_.fogDensity);
      glUniform3f(im.decFogColor, atmosphere_.fog.r, atmosphere_.fog.g, atmosphere_.fog.b);
      glUniform1i(im.decTexture, 0);
      glBindTexture(GL_TEXTURE_2D, im.footprint);
    }
    glUniformMatrix4fv(im.decModel, 1, GL_FALSE, shape.model.m);
    const Color c = shape.look.color;
    glUniform4f(im.decColor, c.r, c.g, c.b, c.a);
    im.mesh(shape).draw();
    ++stats_.shapes;
  }
  glDisable(GL_BLEND);
  if (plan.outlines) drawOutlines(world, plan.world);
  glDepthMask(GL_TRUE);

  // What the camera carries: over everything drawn so far, on a depth of its own.
  if (!plan.near.shapes.empty()) {
    if (plan.near.clearsDepth) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    drawLit(plan.near, shadowed >= 0 ? -2 : -1);
  }
  if (plan.edges > 0 || plan.wash > 0) drawOverlay(plan);
  glBindVertexArray(0);
}

void SceneRenderer::drawLit(const PassPlan& pass, int shadowed) {
  Impl& im = *impl_;
  const std::vector<LightData>& lights = im.lights;
  for (LitProgram& p : im.lit) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, pass.viewProj.m);
    p.lastMask = -1;
    p.lastPixel = -2;
    if (p.shadowOn >= 0) glUniform1f(p.shadowOn, 0.0f);
  }
  int current = -1;
  float pos[kVertexLights * 3], dir[kVertexLights * 3], color[kVertexLights * 3], params[kVertexLights * 4];
  std::pair<float, int> reach[kMaxLights];
  GLuint boundTexture = 0;
  int unflushed = 0;
  for (const Shape& shape : pass.shapes) {
    if (shape.mesh == MeshKind::Mark) continue;
    // The lights that reach the shape, most first; the best spot light goes per pixel.
    int found = 0, pixel = -1;
    float pixelScore = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
      const LightData& d = lights[i];
      float score = d.weight;
      if (d.params[0] < 1.5f) {
        const float near = std::max(0.0f, distance(d.pos, shape.centre) - shape.radius);
        if (near > d.range) continue;
        const float k = 1 - near * near * d.params[1];
        score = length(d.color) * k * k / (1 + 0.3f * near);
      }
      if (d.params[0] > 0.5f && d.params[0] < 1.5f && score > pixelScore) {
        if (pixel >= 0) reach[found++] = {pixelScore, pixel};
        pixel = static_cast<int>(i);
        pixelScore = score;
        continue;
      }
      reach[found++] = {score, static_cast<int>(i)};
    }
    const int take = std::min(found, kVertexLights);
    std::partial_sort(reach, reach + take, reach + found,
                      [](const auto& x, const auto& y) { return x.first > y.first; });
    int mask = 0;
    for (int j = 0; j < take; ++j) mask |= 1 << reach[j].second;
    LitProgram& p = im.lit[pixel >= 0 ? 1 : 0];
    if (current != (pixel >= 0 ? 1 : 0)) {
      current = pixel >= 0 ? 1 : 0;
      glUseProgram(p.id);
    }
    if (mask != p.lastMask) {
      p.lastMask = mask;
      for (int j = 0; j < take; ++j) {
        const LightData& d = lights[static_cast<size_t>(reach[j].second)];
        std::copy_n(&d.pos.x, 3, &pos[j * 3]);
        std::copy_n(&d.dir.x, 3, &dir[j * 3]);
        std::copy_n(&d.color.x, 3, &color[j * 3]);
        std::copy_n(d.params, 4, &params[j * 4]);
      }
      glUniform1i(p.lightCount, take);
      if (take > 0) {
        glUniform3fv(p.lightPos, take, pos);
        glUniform3fv(p.lightDir, take, dir);
        glUniform3fv(p.lightColor, take, color);
        glUniform4fv(p.lightParams, take, params);
      }
    }
    if (pixel >= 0 && pixel != p.lastPixel) {
      p.lastPixel = pixel;
      const LightData& d = lights[static_cast<size_t>(pixel)];
      glUniform3f(p.pixelPos, d.pos.x, d.pos.y, d.pos.z);
      glUniformMatrix3fv(p.pixelFrame, 1, GL_TRUE, d.frame);
      glUniform2f(p.cone, d.cone[0], d.cone[1]);
      glUniform3f(p.pixelColor, d.color.x, d.color.y, d.color.z);
      glUniform4fv(p.pixelParams, 1, d.params);
      // The map holds the world pass's depth; shapes of other passes are lit unshadowed.
      glUniform1f(p.shadowOn, pixel == shadowed ? 1.0f : 0.0f);
    }
    const Mat4 normal = normalMatrix(shape.model);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, shape.model.m);
    glUniformMatrix4fv(p.normal, 1, GL_FALSE, normal.m);
    const SurfaceLook& look = shape.look;
    glUniform4f(p.color, look.color.r, look.color.g, look.color.b, 1);
    glUniform3f(p.emission, look.emission.r, look.emission.g, look.emission.b);
    glUniform1f(p.tiling, look.tiling);
    glUniform1f(p.worldUv, shape.worldUv ? 1.0f : 0.0f);
    const GLuint t = im.texture(look.texture);
    if (t != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = t);
    const GpuMesh& mesh = im.mesh(shape);
    mesh.draw();
    ++stats_.shapes;
    if ((unflushed += mesh.count) >= kFlushIndices) {
      glFlush();
      unflushed = 0;
    }
  }
}

void SceneRenderer::drawBeam(const BeamData& b, const FramePlan& plan) {
  Impl& im = *impl_;
  // Added over what is lit already, on the surfaces in front: the beam's own pass, so a frame
  // without a flash pays nothing for it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(im.beam);
  glUniformMatrix4fv(im.bmViewProj, 1, GL_FALSE, plan.world.viewProj.m);
  glUniformMatrix4fv(im.bmMatrix, 1, GL_FALSE, b.toBeam.m);
  glUniform3f(im.bmCamera, plan.eye.x, plan.eye.y, plan.eye.z);
  glUniform3f(im.bmDir, b.dir.x, b.dir.y, b.dir.z);
  glUniform3f(im.bmColor, b.color.x, b.color.y, b.color.z);
  glUniform1f(im.bmFog, atmosphere_.fogDensity);
  glActiveTexture(GL_TEXTURE0 + kBeamUnit);
  glBindTexture(GL_TEXTURE_2D, im.pattern(b.pattern));
  glActiveTexture(GL_TEXTURE0);
  for (const Shape& shape : plan.world.shapes) {
    if (shape.mesh == MeshKind::Mark || distance(shape.centre, b.pos) - shape.radius > b.reach) continue;
    const Mat4 normal = normalMatrix(shape.model);
    glUniformMatrix4fv(im.bmModel, 1, GL_FALSE, shape.model.m);
    glUniformMatrix4fv(im.bmNormal, 1, GL_FALSE, normal.m);
    const SurfaceLook& look = shape.look;
    glUniform4f(im.bmLight, look.color.r, look.color.g, look.color.b, 1);
    glUniform1f(im.bmTiling, look.tiling);
    glUniform1f(im.bmWorldUv, shape.worldUv ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, im.texture(look.texture));
    im.mesh(shape).draw();
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
}

void SceneRenderer::drawOutlines(World& world, const PassPlan& pass) {
  Impl& im = *impl_;
  const TargetSize size = im.target.size();
  // First every outlined shape marks the stencil wherever it lies, in front of a wall or behind
  // it; then the shapes pushed outwards in screen space colour what is not marked, so the
  // highlight is a ring around the item: full where the item is in sight, faint through what
  // hides it, so a highlight behind a wall does not call the player into the wrong room.
  const float toTarget = static_cast<float>(size.width) / static_cast<float>(std::max(world.app().screenWidth(), 1));
  glUseProgram(im.outline);
  glUniformMatrix4fv(im.outViewProj, 1, GL_FALSE, pass.viewProj.m);
  glUniform2f(im.outViewport, static_cast<float>(size.width), static_cast<float>(size.height));
  glDepthMask(GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int pass_ = 0; pass_ < 3; ++pass_) {
    const bool ring = pass_ > 0, hidden = pass_ == 1;
    if (ring)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDepthFunc(hidden ? GL_GREATER : GL_LEQUAL);
    if (hidden)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glColorMask(ring, ring, ring, ring);
    glStencilMask(ring ? 0x00 : 0xFF);
    glStencilFunc(ring ? GL_NOTEQUAL : GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const Shape& shape : pass.shapes) {
      if (!shape.outline || shape.mesh == MeshKind::Mark) continue;
      const Mat4 normal = normalMatrix(shape.model);
      glUniformMatrix4fv(im.outModel, 1, GL_FALSE, shape.model.m);
      glUniformMatrix4fv(im.outNormal, 1, GL_FALSE, normal.m);
      const Color c = shape.outline->color;
      glUniform4f(im.outColor, c.r, c.g, c.b, hidden ? c.a * kHiddenOutline : c.a);
      // The width is in window pixels; the target is smaller.
      glUniform1f(im.outWidth, ring ? std::max(shape.outline->width * toTarget, 1.0f) : 0.0f);
      im.mesh(shape).draw();
      stats_.outlined += pass_ == 2 ? 1 : 0;
    }
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::drawOverlay(const FramePlan& plan) {
  Impl& im = *impl_;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(im.overlay);
  glUniform4f(im.ovEdge, plan.edgeColor.r, plan.edgeColor.g, plan.edgeColor.b, plan.edges);
  glUniform4f(im.ovWash, plan.washColor.r, plan.washColor.g, plan.washColor.b, plan.wash);
  glBindVertexArray(im.overlayVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_BLEND);
}

}  // namespace nn::gfx
