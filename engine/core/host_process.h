#pragma once
// Starting another program on the host (a browser, a settings window) and letting it run on its
// own. No shell sees the arguments, so a URL or a name is never read as a command.
#include <string>
#include <vector>

namespace nn {

/// Starts `argv[0]`, looked up in PATH, with `argv` as its arguments and returns at once. The child
/// reads nothing of the game's (its standard input is /dev/null), writes nothing into the game's
/// standard output (which may carry console replies) but keeps its standard error, gets none of
/// the game's other open files, starts with default signal handling in a process group of its
/// own (a Ctrl-C meant for the game leaves it be), and is reaped in the background so it never
/// stays behind as a zombie. Returns the error number when it could not be started, else 0.
int startDetached(const std::vector<std::string>& argv);

}  // namespace nn
