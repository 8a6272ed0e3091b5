#pragma once
// GLSL sources of the scene renderer's programs (internal to the desktop runtime).
#include <string>

namespace nn::gfx {

/// Lights worked out per vertex in the lit program; more reach a shape only through the
/// per-pixel slot or not at all.
constexpr int kVertexLights = 8;

/// The lit program: texture, colour, emission, ambient and up to kVertexLights lights per vertex,
/// distance fog per vertex. With `pixelLight` one more light (the flashlight's cone, which a
/// vertex grid would show as a star) is worked out per pixel, shadowed through a shadow map when
/// it has one.
std::string litVertexShader(bool pixelLight);
std::string litFragmentShader(bool pixelLight);
/// The outline: the shape pushed out along its normals in screen space, one flat colour.
const char* outlineVertexShader();
const char* outlineFragmentShader();
/// Depth only, for the shadow map.
const char* depthVertexShader();
const char* depthFragmentShader();
/// A beam of light cut to a pattern (light through a window), added over lit shapes.
const char* beamVertexShader();
const char* beamFragmentShader();
/// Over the whole view: the edges closing in and a wash of colour (a full-screen triangle pair).
const char* overlayVertexShader();
const char* overlayFragmentShader();
/// Flat marks on a surface (footprints): a sprite's alpha times a glowing colour, fogged.
const char* decalVertexShader();
const char* decalFragmentShader();

}  // namespace nn::gfx
