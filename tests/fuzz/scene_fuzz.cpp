// Any text as a scene file, and after a zero byte any text as the prefab "Fuzzed" it may use
// (the game's own prefabs are there too): the load succeeds, or fails with a message naming the
// file; a scene that loads runs a frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<nn::fuzz::FuzzWorld> slot;
  nn::fuzz::FuzzWorld& rig = nn::fuzz::FuzzWorld::reused(slot);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  rig.scenes->setScene("Fuzz", input.substr(0, cut));
  rig.scenes->setPrefab("Fuzzed", cut == std::string_view::npos ? "{}" : input.substr(cut + 1));
  std::string error;
  if (rig.world->loadScene("Fuzz", &error)) {
    rig.world->frame(1 / 60.0);
  } else if (error.find(".json") == std::string::npos) {
    std::abort();  // every failure names the file it is about
  }
  return 0;
}
