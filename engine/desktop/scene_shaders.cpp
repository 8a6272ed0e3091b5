/*
 * Holds the GLSL source text of the scene's shader programs, as a vertex and a fragment half for
 * each. The lit pair is assembled at run time from a header, a shared light function and a body,
 * while the other getters return fixed strings. Most of the work sits in the vertex stages, which
 * pass light, fog and coordinates on for the fragment stages to combine with textures. Uniform,
 * attribute and varying names are the contract between the halves and with the code that sets
 * them.
 */
#include "engine/desktop/scene_shaders.h"

namespace nn::gfx {
namespace {

// One light at a point: params are type (0 point, 1 spot, 2 directional), 1 / range squared,
// cos of the outer and of the inner cone. Branch-free: software rasterisers run both sides anyway.
const char* kLightFunction = R"(
vec3 lightFrom(vec3 lpos, vec3 ldir, vec3 lcolor, vec4 p, vec3 w, vec3 n) {
  vec3 d = lpos - w;
  float dd = max(dot(d, d), 1e-8);
  float inv = inversesqrt(dd);
  float k = clamp(1.0 - dd * p.y, 0.0, 1.0);
  float fall = k * k / (1.0 + 0.3 * dd * inv);
  vec3 l = d * inv;
  fall *= smoothstep(p.z, p.w, dot(-l, ldir));
  bool directional = p.x > 1.5;
  l = directional ? -ldir : l;
  fall = directional ? 1.0 : fall;
  return lcolor * (fall * max(dot(n, l), 0.0));
}
)";

const char* kLitVsBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel, uViewProj, uNormal;
uniform vec3 uAmbient, uCamera, uFogColor, uEmission;
uniform vec4 uColor;
uniform float uFogDensity, uTiling, uWorldUv;
uniform int uLightCount;
uniform vec3 uLightPos[LIGHTS], uLightDir[LIGHTS], uLightColor[LIGHTS];
uniform vec4 uLightParams[LIGHTS];
out vec2 vUv;
out vec3 vLit;   // albedo times the light, before the texture
out vec3 vAdd;   // emission and fog, added after it
out float vFog;
#ifdef PIXEL_LIGHT
uniform mat4 uShadowMatrix;  // world to the shadow map's texture coordinates and depth
out vec4 vShadow;
uniform vec3 uPixelPos, uPixelColor;
uniform mat3 uPixelFrame;  // world to the spot's frame: x right, y up, z along the beam
uniform vec4 uPixelParams;
out vec3 vSpot;     // the point in the spot's frame: its cone is tested per pixel
out vec3 vSpotLit;  // albedo times the spot's light where the cone lets it through
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(uNormal) * aNormal);
  vec3 a = abs(n);
  // Boxes take their texture from the world axes, so any size tiles evenly.
  vec2 world = a.x > 0.5 ? w.zy : (a.y > 0.5 ? w.xz : w.xy);
  vUv = mix(aUv, world, uWorldUv) * uTiling;
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i)
    light += lightFrom(uLightPos[i], uLightDir[i], uLightColor[i], uLightParams[i], w.xyz, n);
  vLit = uColor.rgb * light;
  float fd = uFogDensity * length(uCamera - w.xyz);
  vFog = exp(-fd * fd);
  vAdd = mix(uFogColor, uEmission, vFog);
#ifdef PIXEL_LIGHT
  vShadow = uShadowMatrix * w;
  vec3 d = w.xyz - uPixelPos;
  vSpot = uPixelFrame * d;
  // Distance and facing change slowly across a surface; only the cone's edge needs pixels.
  vec4 p = vec4(0.0, uPixelParams.y, -3.0, -2.0);
  vSpotLit = uColor.rgb * lightFrom(uPixelPos, vec3(0.0, 0.0, 1.0), uPixelColor, p, w.xyz, n);
#endif
  gl_Position = uViewProj * w;
}
)";

// r is the tangent of the angle off the beam, so the cone factor is 1 up to the inner tangent and
// falls to 0 at the outer one; step() drops points behind the light, where the ratio means
// nothing. With uShadowOn at 0 the map's answer is ignored. The shoulder maps 1.0 to 0.8 + 0.2 / 2
// = 0.9 and approaches 1.0 for huge values. It comes before vFog and vAdd, so emission and fog
// colour are not compressed.
const char* kLitFsBody = R"(
in vec2 vUv;
in vec3 vLit;
in vec3 vAdd;
in float vFog;
#ifdef PIXEL_LIGHT
in vec3 vSpot;
in vec3 vSpotLit;
in vec4 vShadow;
uniform vec2 uCone;  // tangent of the outer half angle, 1 / (outer - inner tangent)
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
#endif
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec3 lit = vLit;
#ifdef PIXEL_LIGHT
  float r = length(vSpot.xy) / max(vSpot.z, 1e-4);
  float lightShare = mix(1.0, textureProj(uShadowMap, vShadow), uShadowOn);
  lit += vSpotLit * (clamp((uCone.x - r) * uCone.y, 0.0, 1.0) * step(0.0, vSpot.z) * lightShare);
#endif
  vec3 c = texture(uTexture, vUv).rgb * lit;
  // A soft shoulder above 0.8, so a light up close stops short of flat white.
  vec3 over = max(c - 0.8, 0.0);
  c = min(c, 0.8) + over / (1.0 + 5.0 * over);
  fragColor = vec4(c * vFog + vAdd, 1.0);
}
)";

// Has to come first in the joined source, since GLSL allows only comments and blanks before
// #version. LIGHTS is taken from kVertexLights, which keeps the shader's array sizes in step with
// the C++ constant.
std::string header(bool pixelLight) {
  std::string h = "#version 330 core\n#define LIGHTS " + std::to_string(kVertexLights) + "\n";
  if (pixelLight) h += "#define PIXEL_LIGHT\n";
  return h;
}

}  // namespace

// The light function goes before the body because GLSL needs it declared before main calls it.
// Pass the same pixelLight to both halves, or the fragment stage reads inputs the vertex stage
// never writes.
std::string litVertexShader(bool pixelLight) { return header(pixelLight) + kLightFunction + kLitVsBody; }

std::string litFragmentShader(bool pixelLight) { return header(pixelLight) + kLitFsBody; }

// The normal's direction on screen moves each vertex by uWidth in uViewport's units. Multiplying
// by clip.w cancels the later perspective divide, so the width is the same at any distance: width
// 3 on a 1200 wide view shifts 3 * 2 / 1200 = 0.005 in -1..1 space, which is 3 again. A normal
// pointing straight along the view has no screen direction and stays put instead of normalizing
// zero.
const char* outlineVertexShader() {
  return R"(#version 330 core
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
}

const char* outlineFragmentShader() {
  return R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; })";
}

const char* depthVertexShader() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); })";
}

// Writes no colour: the rasteriser stores the depth by itself, so main can stay empty.
const char* depthFragmentShader() {
  return R"(#version 330 core
void main() {})";
}

// Fog here only dims the beam and mixes in no fog colour, because the result is added to a surface
// that already carries it. Faces turned away from uBeamDir get zero from the clamped dot product.
const char* beamVertexShader() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel, uViewProj, uNormal, uBeamMatrix;
uniform vec3 uCamera, uBeamDir, uBeamColor;
uniform vec4 uColor;
uniform float uFogDensity, uTiling, uWorldUv;
out vec2 vUv;
out vec3 vBeam;
out vec3 vLit;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(uNormal) * aNormal);
  vec3 a = abs(n);
  vec2 world = a.x > 0.5 ? w.zy : (a.y > 0.5 ? w.xz : w.xy);
  vUv = mix(aUv, world, uWorldUv) * uTiling;
  vBeam = (uBeamMatrix * w).xyz;
  float fd = uFogDensity * length(uCamera - w.xyz);
  vLit = uColor.rgb * uBeamColor * (max(dot(n, -uBeamDir), 0.0) * exp(-fd * fd));
  gl_Position = uViewProj * w;
})";
}

// The beam weakens from 1 at depth 0 through 0.7 halfway to 0.4 at depth 1, and is cut to zero
// outside that span. Sideways there is no test, so the pattern texture has to repeat its dark
// border beyond 0..1 rather than tile.
const char* beamFragmentShader() {
  return R"(#version 330 core
in vec2 vUv;
in vec3 vBeam;
in vec3 vLit;
uniform sampler2D uTexture, uPattern;
out vec4 fragColor;
void main() {
  // The pattern's border is dark, so only the depth along the beam needs a test.
  float along = step(0.0, vBeam.z) * step(vBeam.z, 1.0) * (1.0 - 0.6 * vBeam.z);
  fragColor = vec4(texture(uTexture, vUv).rgb * vLit * (texture(uPattern, vBeam.xy).r * along), 1.0);
})";
}

const char* overlayVertexShader() {
  return R"(#version 330 core
layout(location = 0) in vec2 aPos;
noperspective out vec2 vPos;  // flat on the view
void main() {
  vPos = aPos;
  gl_Position = vec4(aPos, 0.0, 1.0);
})";
}

// At reach 0 the edge's strength is 0; at reach 1 it ramps from radius 0.3 to 0.9 and is capped at
// 0.95. The colour is divided by the combined alpha, so it suits ordinary source-alpha blending.
// With wash and edge both 0.5, a is 0.75 and the colours weigh 0.25 and 0.5 before that division;
// max() covers a fully clear pixel.
const char* overlayFragmentShader() {
  return R"(#version 330 core
noperspective in vec2 vPos;
uniform vec4 uEdgeColor;  // rgb, and how far the edges close in (0..1)
uniform vec4 uWashColor;  // rgb, and its share over the whole view
out vec4 fragColor;
void main() {
  float reach = uEdgeColor.a;
  // The clear middle shrinks as the edges close in; the edge itself is never quite opaque.
  float edge = smoothstep(1.2 - 0.9 * reach, 1.5 - 0.6 * reach, length(vPos * vec2(1.0, 0.85))) *
               min(reach * 1.5, 0.95);
  // The wash first, the edges over it, as one blend.
  float w = uWashColor.a, a = 1.0 - (1.0 - w) * (1.0 - edge);
  vec3 c = (uWashColor.rgb * (w * (1.0 - edge)) + uEdgeColor.rgb * edge) / max(a, 1e-4);
  fragColor = vec4(c, a);
})";
}

const char* decalVertexShader() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel, uViewProj;
uniform vec3 uCamera;
uniform float uFogDensity;
out vec2 vUv;
out float vFog;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  // The sprite's top row is the front of the mark, which looks along +Z.
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  float fd = uFogDensity * length(uCamera - w.xyz);
  vFog = exp(-fd * fd);
  gl_Position = uViewProj * w;
})";
}

// Only the texture's alpha is read, so the sprite gives the outline and uColor the colour. Fog
// shifts the colour and leaves the alpha alone.
const char* decalFragmentShader() {
  return R"(#version 330 core
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float a = texture(uTexture, vUv).a * uColor.a;
  fragColor = vec4(mix(uFogColor, uColor.rgb, vFog), a);
})";
}

}  // namespace nn::gfx
