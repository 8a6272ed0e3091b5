#pragma once
// Where the windowed game's memory goes, for --frame-stats: what each part holds by its own count
// (the software driver keeps textures and buffers in ordinary memory), the heap in use and the
// resident set, so that a benchmark can set them against each other.
#include <cstddef>
#include <string>

namespace nn {

struct MemoryBreakdown {
  /// Bytes each part holds: the scene's and the interface's textures, the scene's meshes, the
  /// synthesised clips, the fonts' glyphs and the physics engine's heap.
  size_t textures = 0, meshes = 0, audio = 0, fonts = 0, physics = 0;
  /// Heap growth from just before the first scene loaded, less the parts above that grew with it
  /// (physics, clips, meshes): the objects, components and interface of the scenes, and what the
  /// driver kept while drawing them.
  size_t scene = 0;
  /// Heap in use now, and the resident set in kB: all of it, its anonymous part and mapped files.
  size_t heap = 0;
  long rssKb = 0, rssAnonKb = 0, rssFileKb = 0;
};

/// Bytes of heap in use now (small blocks and mapped large ones).
size_t heapInUse();
/// Fills the resident-set fields from /proc/self/status (left 0 where it cannot be read).
void readResidentSet(MemoryBreakdown& m);
/// One line of JSON: {"memory":{"textures":..,"meshes":..,"audio":..,"fonts":..,"physics":..,
/// "scene":..,"heap":..,"rss_kb":..,"rss_anon_kb":..,"rss_file_kb":..}}, sizes in bytes.
std::string memoryLine(const MemoryBreakdown& m);

}  // namespace nn
