/*
 * Reads the process's memory figures from glibc and from Linux's /proc, and writes a filled
 * breakdown as JSON.
 */
#include "engine/desktop/memory_report.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace nn {

size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  // glibc counts blocks it mapped separately in hblkhd, outside uordblks, so neither term covers
  // the other.
  return info.uordblks + info.hblkhd;
}

void readResidentSet(MemoryBreakdown& m) {
  std::ifstream in("/proc/self/status");
  std::string line;
  auto field = [&line](const char* key, long& out) {
    const std::string k = key;
    // The key must start the line; strtol then skips the padding and stops before the "kB".
    if (line.rfind(k, 0) == 0) out = std::strtol(line.c_str() + k.size(), nullptr, 10);
  };
  while (std::getline(in, line)) {
    field("VmRSS:", m.rssKb);
    field("RssAnon:", m.rssAnonKb);
    field("RssFile:", m.rssFileKb);
  }
}

std::string memoryLine(const MemoryBreakdown& m) {
  nlohmann::ordered_json j;
  j["textures"] = m.textures;
  j["meshes"] = m.meshes;
  j["audio"] = m.audio;
  j["fonts"] = m.fonts;
  j["physics"] = m.physics;
  j["scene"] = m.scene;
  j["heap"] = m.heap;
  j["rss_kb"] = m.rssKb;
  j["rss_anon_kb"] = m.rssAnonKb;
  j["rss_file_kb"] = m.rssFileKb;
  // ordered_json keeps the keys in the order they were added.
  nlohmann::ordered_json line;
  line["memory"] = j;
  return line.dump();
}

}  // namespace nn
