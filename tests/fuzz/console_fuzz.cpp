// Any text as console lines against a small scene: every line gets a reply, ok or with an error,
// and nothing escapes the console. Commands that run many frames, load scenes or end the run are
// left out to keep each input quick and independent of the one before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/console/console.h"
#include "engine/console/tokenizer.h"
#include "engine/core/prefs.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kRoom = R"({"scene": "Room", "objects": [
  {"name": "Level", "tag": "Finish", "children": [
    {"name": "Box", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]},
    {"name": "Lamp", "components": [{"type": "Light"}, {"type": "AudioSource", "clip": "hum", "loop": true},
                                    {"type": "Animator", "parameters": {"isOn": true, "speed": 0.5}}]},
    {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
  {"name": "Eye", "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Hi"}]},
    {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider"}]}]}]})";

constexpr size_t kLogLines = 200;

constexpr const char* kLeftOut[] = {"step", "wait", "load", "quit"};

bool leftOut(const std::string& line) {
  // A quoted name unescapes only \" and \\, so any spelling of these names has them as written:
  // most lines are told apart without tokenizing them a second time.
  bool mentioned = false;
  for (const char* name : kLeftOut) mentioned = mentioned || line.find(name) != std::string::npos;
  if (!mentioned) return false;
  try {
    const std::vector<nn::Token> tokens = nn::tokenize(line);
    if (tokens.empty()) return false;
    const std::string& name = tokens.front().text;
    for (const char* left : kLeftOut)
      if (name == left) return true;
    return false;
  } catch (const nn::CommandError&) {
    return false;  // the console reports it
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<nn::fuzz::FuzzWorld> slot;
  static std::unique_ptr<nn::Console> console;
  static int uses = 0;
  // Loading the room costs about as much as a whole input, so it is done again only now and then; a
  // world is made anew once its log is long, since `log` answers with every line it holds.
  if (!slot || !console || slot->world->log().size() > kLogLines || ++uses % 64 == 0) {
    console.reset();
    if (slot && slot->world->log().size() > kLogLines) slot.reset();
    nn::fuzz::FuzzWorld& rig = nn::fuzz::FuzzWorld::reused(slot);
    if (!rig.scenes->exists("Room")) rig.scenes->setScene("Room", kRoom);
    std::string error;
    if (!rig.world->loadScene("Room", &error)) std::abort();
    rig.world->frame(1 / 60.0);
    console = std::make_unique<nn::Console>(*rig.world);
  }
  // Preferences one input set would make every later `prefs` reply longer.
  slot->world->prefs().deleteAll();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  int lines = 0;
  for (size_t start = 0; start <= input.size() && lines < 20; ++lines) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string line(input.substr(start, end - start));
    start = end + 1;
    if (leftOut(line)) continue;
    const nn::json reply = console->execute(line);
    if (reply.is_null()) continue;
    if (!reply.is_object() || !reply.contains("ok")) std::abort();
    if (reply["ok"] == false && !reply.value("error", nn::json()).is_string()) std::abort();
    (void)nn::replyLine(reply);
  }
  return 0;
}
