#pragma once
// The console's own commands, grouped by what they touch (internal to engine/console).
namespace nn {
class Console;
/// scene, load, step, wait, press, keyup, click, network, quit, help.
void addFlowCommands(Console& console);
/// get, tree, field, set, call, param.
void addObjectCommands(Console& console);
/// audio, prefs, setpref, delpref, log.
void addServiceCommands(Console& console);
}  // namespace nn
