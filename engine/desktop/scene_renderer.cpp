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
#include "engine/desktop/gfx_math.h"
#include "engine/desktop/gl_util.h"
#include "engine/desktop/procedural.h"
#include "engine/desktop/render_target.h"
#include "engine/desktop/scene_shaders.h"
#include "engine/desktop/scene_shapes.h"
#include "engine/desktop/sprites.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/outline.h"

namespace nn::gfx {
namespace {

constexpr int kMaxLights = 32;
// Box faces are cut into cells of about this many units, so per-vertex light follows a lamp.
constexpr float kCell = 0.5f;
constexpr int kMaxCells = 24;

struct LightData {
  Vec3 pos, dir, color;
  float params[4];  // type (0 point, 1 spot, 2 directional), 1 / range squared, cos outer, cos inner
  float range, weight;
  float frame[9];  // world to the light's frame, by rows: right, up, along the beam
  float cone[2];   // tangent of the outer half angle, 1 / (outer - inner tangent)
};

struct LitProgram {
  GLuint id = 0;
  GLint model, normal, viewProj, color, emission, ambient, fogColor, camera, fogDensity, tiling, worldUv, lightCount,
      texture, lightPos, lightDir, lightColor, lightParams, pixelPos, pixelFrame, pixelColor, pixelParams, cone;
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
  }
};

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
  GpuMesh sphere, cylinder, gem, mark;
  std::map<std::tuple<int, int, int>, GpuMesh> boxes;  // by cells along each axis
  std::map<std::pair<int, int>, GpuMesh> capsules;     // by radius and height in millimetres
  std::map<std::string, GLuint> textures;
  GLuint footprint = 0;

  const GpuMesh& mesh(const Shape& s) {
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
        const auto key = std::make_pair(static_cast<int>(s.size.x * 500), static_cast<int>(s.size.y * 1000));
        auto it = capsules.find(key);
        if (it != capsules.end()) return it->second;
        GpuMesh& m = capsules[key];
        m.upload(
            makeCapsule(static_cast<float>(key.first) / 1000.0f, static_cast<float>(key.second) / 1000.0f, 16, 12));
        return m;
      }
      case MeshKind::Sphere:
        return sphere;
      case MeshKind::Cylinder:
        return cylinder;
      case MeshKind::Gem:
        return gem;
      case MeshKind::Mark:
        return mark;
    }
    return sphere;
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
  im.sphere.upload(makeSphere(16, 12));
  im.cylinder.upload(makeCylinder(16));
  im.gem.upload(makeSphere(4, 2));
  im.mark.upload(makePlane());
  for (const std::string& name : surfaceTextureNames()) im.texture(name);
  im.footprint = uploadTexture(artwork.footprint, false, true);
}

size_t SceneRenderer::textureBytes() const {
  size_t n = gfx::textureBytes(impl_->footprint);
  for (const auto& [name, t] : impl_->textures) n += gfx::textureBytes(t);
  return n;
}

size_t SceneRenderer::meshBytes() const {
  const Impl& im = *impl_;
  size_t n = 0;
  for (const GpuMesh* m : {&im.sphere, &im.cylinder, &im.gem, &im.mark}) n += m->bytes();
  for (const auto& [key, mesh] : im.boxes) n += mesh.bytes();
  for (const auto& [key, mesh] : im.capsules) n += mesh.bytes();
  return n;
}

SceneRenderer::~SceneRenderer() {
  Impl& im = *impl_;
  for (LitProgram& p : im.lit) glDeleteProgram(p.id);
  glDeleteProgram(im.outline);
  glDeleteProgram(im.decal);
  for (GpuMesh* m : {&im.sphere, &im.cylinder, &im.gem, &im.mark}) m->release();
  for (auto& [key, mesh] : im.boxes) mesh.release();
  for (auto& [key, mesh] : im.capsules) mesh.release();
  for (auto& [name, t] : im.textures) glDeleteTextures(1, &t);
  glDeleteTextures(1, &im.footprint);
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

void SceneRenderer::drawScene(World& world, const Camera& camera) {
  Impl& im = *impl_;
  const TargetSize size = im.target.size();
  const GameObject& camObject = camera.object();
  const Vec3 eye = camObject.position();
  const Mat4 viewProj =
      perspective(camera.fieldOfView, static_cast<float>(size.width) / static_cast<float>(size.height), camera.nearClip,
                  camera.farClip) *
      inversePose(eye, camObject.rotation());
  ShapeView view;
  view.eye = eye;
  view.frustum = frustumOf(viewProj);
  // Past this the fog leaves less than half a colour step of the shape, or the far plane cuts it.
  view.visible = camera.farClip;
  if (atmosphere_.fogDensity > 0) view.visible = std::min(view.visible, 2.5f / atmosphere_.fogDensity);
  view.time = world.clock().time();
  // The player's own body would hide the view: whatever carries the camera is not drawn.
  view.skip = camObject.parent() ? camObject.parent() : &camObject;
  std::vector<Shape>& shapes = im.shapes;
  shapes.clear();
  collectShapes(world, view, shapes);
  // Near shapes first, so the depth test rejects hidden pixels before they are shaded.
  std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.depth < b.depth; });

  // Lights, brightest first when there are more than a frame takes.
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
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(p.ambient, atmosphere_.ambient.r, atmosphere_.ambient.g, atmosphere_.ambient.b);
    glUniform3f(p.fogColor, atmosphere_.fog.r, atmosphere_.fog.g, atmosphere_.fog.b);
    glUniform1f(p.fogDensity, atmosphere_.fogDensity);
    glUniform3f(p.camera, eye.x, eye.y, eye.z);
    glUniform1i(p.texture, 0);
    p.lastMask = -1;
    p.lastPixel = -2;
  }
  int current = -1;
  float pos[kVertexLights * 3], dir[kVertexLights * 3], color[kVertexLights * 3], params[kVertexLights * 4];
  std::pair<float, int> reach[kMaxLights];
  GLuint boundTexture = 0;
  for (const Shape& shape : shapes) {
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
    im.mesh(shape).draw();
    ++stats_.shapes;
  }
  stats_.lights = static_cast<int>(lights.size());

  // Marks on the floor: blended over it, without hiding what is drawn later.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  bool decalReady = false;
  for (const Shape& shape : shapes) {
    if (shape.mesh != MeshKind::Mark) continue;
    if (!decalReady) {
      decalReady = true;
      glUseProgram(im.decal);
      glUniformMatrix4fv(im.decViewProj, 1, GL_FALSE, viewProj.m);
      glUniform3f(im.decCamera, eye.x, eye.y, eye.z);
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
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);

  // The outline: first every outlined shape marks the stencil wherever it lies, in front of a wall
  // or behind it; then the shapes pushed outwards in screen space colour what is not marked, so
  // the highlight is a ring around the item, seen through what hides it.
  const float toTarget = static_cast<float>(size.width) / static_cast<float>(std::max(world.app().screenWidth(), 1));
  glUseProgram(im.outline);
  glUniformMatrix4fv(im.outViewProj, 1, GL_FALSE, viewProj.m);
  glUniform2f(im.outViewport, static_cast<float>(size.width), static_cast<float>(size.height));
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_STENCIL_TEST);
  for (int pass = 0; pass < 2; ++pass) {
    const bool ring = pass == 1;
    glColorMask(ring, ring, ring, ring);
    glStencilMask(ring ? 0x00 : 0xFF);
    glStencilFunc(ring ? GL_NOTEQUAL : GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const Shape& shape : shapes) {
      if (!shape.outline || shape.mesh == MeshKind::Mark) continue;
      const Mat4 normal = normalMatrix(shape.model);
      glUniformMatrix4fv(im.outModel, 1, GL_FALSE, shape.model.m);
      glUniformMatrix4fv(im.outNormal, 1, GL_FALSE, normal.m);
      const Color c = shape.outline->color;
      glUniform4f(im.outColor, c.r, c.g, c.b, c.a);
      // The width is in window pixels; the target is smaller.
      glUniform1f(im.outWidth, ring ? std::max(shape.outline->width * toTarget, 1.0f) : 0.0f);
      im.mesh(shape).draw();
      stats_.outlined += ring ? 1 : 0;
    }
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
}

}  // namespace nn::gfx
