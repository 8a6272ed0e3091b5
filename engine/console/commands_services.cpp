// Commands on the world's services: audio, preferences and the debug log.
#include <climits>

#include "engine/console/builtin_commands.h"
#include "engine/console/console.h"
#include "engine/console/values.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"

namespace nn {

namespace {

json audio(CommandContext& ctx, const Console::Args&) {
  json playing = json::array();
  for (const PlayingSound& s : ctx.world().audio().playing())
    playing.push_back({{"path", s.path}, {"clip", s.clip}, {"volume", floatJson(s.volume)}, {"loop", s.loop}});
  return {{"playing", playing}};
}

// A failed write fails the command, but the change already made in memory is not undone.
void flush(PreferenceStore& prefs) {
  if (!prefs.save()) throw CommandError("could not write the preference file " + prefs.file().string() + " (see log)");
}

json setpref(CommandContext& ctx, const Console::Args& args) {
  PreferenceStore& prefs = ctx.world().prefs();
  const std::string& key = args[0].text;
  const Token& value = args[1];
  ArgValue v = parseValue(value);
  try {
    // Quotes decide the stored type: 5 becomes an integer, "5" a text. Whatever else parses, such
    // as 1.5 or true, is stored as the text that was typed.
    if (!value.quoted && v.value.is_number_integer()) {
      std::int64_t i = v.value.get<std::int64_t>();
      // Tested before the cast, which would otherwise store a different number for a value outside
      // the range of int.
      if (i < INT_MIN || i > INT_MAX)
        throw CommandError(value.text + " does not fit an integer preference (quote it to store a text)");
      prefs.setInt(key, static_cast<int>(i));
    } else {
      prefs.setString(key, value.text);
    }
  } catch (const std::invalid_argument& e) {
    throw CommandError(e.what());
  }
  flush(prefs);
  return nullptr;
}

json delpref(CommandContext& ctx, const Console::Args& args) {
  PreferenceStore& prefs = ctx.world().prefs();
  // Has to be asked before the deletion, since afterwards the key's earlier presence can no longer
  // be seen.
  bool had = prefs.hasKey(args[0].text);
  prefs.deleteKey(args[0].text);
  flush(prefs);
  return {{"removed", had}};
}

json log(CommandContext& ctx, const Console::Args& args) {
  auto from = static_cast<size_t>(args.empty() ? 0 : integerArg(args[0], "I", 0, INT64_MAX));
  json lines = json::array();
  // One snapshot supplies both the lines and `next`: starting from 10 with two lines returned,
  // next is 12. With nothing new the list is empty and `next` stays at the requested index.
  std::vector<LogLine> all = ctx.world().log().lines(from);
  for (const LogLine& l : all) lines.push_back({{"level", logLevelName(l.level)}, {"text", l.text}});
  // Where the next poll starts, so a tool can follow the log without repeats.
  return {{"lines", lines}, {"next", from + all.size()}};
}

}  // namespace

void addServiceCommands(Console& console) {
  console.addCommand("audio", "", audio);
  console.addCommand("prefs", "", [](CommandContext& ctx, const Console::Args&) -> json {
    return {{"prefs", ctx.world().prefs().all()}};
  });
  console.addCommand("setpref", "KEY VALUE", setpref);
  console.addCommand("delpref", "KEY", delpref);
  // The brackets make the index optional, so a bare `log` starts from 0.
  console.addCommand("log", "[I]", log);
}

}  // namespace nn
