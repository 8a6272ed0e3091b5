// Checks every quoted #include of the tree against the folder matrix (layers.txt): a file may
// include its own folder and the folders its folder depends on, directly or through others.
// Prints one line per forbidden include ("file:line: ...") and exits 1; exits 2 on a bad matrix.
//
//   nn_check_layers --root DIR [--matrix FILE]   (the matrix defaults to DIR/tools/layers/layers.txt)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folder names are relative to the root and use forward slashes. Once readMatrix has returned a
// matrix, every folder named as a dependency is also a key of `deps`, and the dependencies form no
// cycle.
struct Matrix {
  std::vector<std::string> roots;  // where "a/b.h" is looked up, after the including file's folder
  std::vector<std::string> scan;   // folders whose sources are checked
  std::vector<std::string> skip;   // folders below those left alone
  std::map<std::string, std::vector<std::string>> deps;  // folder -> folders it depends on directly
};

// Matches whole path components only: "src/ui" holds "src/ui/a.h" but not "src/uix/a.h". The
// folder "." holds every path.
bool under(const std::string& path, const std::string& folder) {
  return folder == "." || path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Stops at the first fault, describes it in `error` and returns nothing, so a caller never gets a
// half-read matrix.
std::optional<Matrix> readMatrix(const fs::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  Matrix m;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    const std::string where = file.string() + ":" + std::to_string(lineNo) + ": ";
    if (w[0] == "roots" || w[0] == "scan" || w[0] == "skip") {
      auto& list = w[0] == "roots" ? m.roots : w[0] == "scan" ? m.scan : m.skip;
      // Appends, so a keyword may stand on several lines and their lists add up.
      list.insert(list.end(), w.begin() + 1, w.end());
    } else if (w[0].size() > 1 && w[0].back() == ':') {
      // "a: b c" gives the folder "a" with the dependencies "b" and "c"; a lone ":" was turned
      // away by the size test above.
      std::string folder = w[0].substr(0, w[0].size() - 1);
      if (m.deps.count(folder)) {
        error = where + "folder '" + folder + "' is listed twice";
        return std::nullopt;
      }
      m.deps[folder] = {w.begin() + 1, w.end()};
    } else {
      error = where + "expected 'folder: dependencies', 'roots', 'scan' or 'skip'";
      return std::nullopt;
    }
  }
  // Runs only after the whole file is read, so a folder may depend on one listed further down.
  for (auto& [folder, deps] : m.deps)
    for (auto& d : deps)
      if (!m.deps.count(d)) {
        error = file.string() + ": '" + folder + "' depends on '" + d + "', which is not in the matrix";
        return std::nullopt;
      }
  // A back edge in the matrix would make an upward include legal: the matrix itself must be a DAG.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  // Depth-first walk that returns false on meeting a folder still on the current path. The folder
  // is pushed before that test and nothing is popped on failure, so `path` then ends with the
  // repeated folder, ready for the message below.
  std::function<bool(const std::string&)> visit = [&](const std::string& f) {
    if (state[f] == 2) return true;
    path.push_back(f);
    if (state[f] == 1) return false;
    state[f] = 1;
    for (auto& d : m.deps[f])
      if (!visit(d)) return false;
    state[f] = 2;
    path.pop_back();
    return true;
  };
  for (auto& [folder, deps] : m.deps)
    if (!visit(folder)) {
      // Cuts off the way into the cycle: for the path a, b, c, b the search finds the first b, and
      // the message reads "b -> c -> b".
      auto start = std::find(path.begin(), path.end(), path.back());
      std::string cycle;
      for (auto it = start; it != path.end(); ++it) cycle += (cycle.empty() ? "" : " -> ") + *it;
      error = file.string() + ": the matrix has a cycle: " + cycle;
      return std::nullopt;
    }
  return m;
}

// The matrix folder a path belongs to: the longest one it lies under.
std::optional<std::string> folderOf(const Matrix& m, const std::string& path) {
  std::optional<std::string> best;
  // With both "src" and "src/ui" in the matrix, "src/ui/a.h" belongs to "src/ui". A path under no
  // folder gives nullopt.
  for (auto& [folder, deps] : m.deps)
    if (under(path, folder) && (!best || folder.size() > best->size())) best = folder;
  return best;
}

// Follows dependencies through any number of folders and includes the start itself, which is what
// lets a file include its own folder. The set doubles as the visited mark, so a folder reached by
// two ways is queued once.
std::set<std::string> reachable(const Matrix& m, const std::string& folder) {
  std::set<std::string> out{folder};
  std::vector<std::string> todo{folder};
  while (!todo.empty()) {
    std::string f = todo.back();
    todo.pop_back();
    for (auto& d : m.deps.at(f))
      if (out.insert(d).second) todo.push_back(d);
  }
  return out;
}

// Works on the text of the paths alone, so both must be written in the same canonical form. The
// generic form gives the forward slashes that `under` compares.
std::string treePath(const fs::path& p, const fs::path& root) { return p.lexically_relative(root).generic_string(); }

}  // namespace

int main(int argc, char** argv) {
  fs::path root, matrixFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last without its value fails this test and ends in the usage message.
    if (a == "--root" && i + 1 < argc)
      root = argv[++i];
    else if (a == "--matrix" && i + 1 < argc)
      matrixFile = argv[++i];
    else {
      std::fprintf(stderr, "usage: nn_check_layers --root DIR [--matrix FILE]\n");
      return 2;
    }
  }
  if (root.empty()) {
    std::fprintf(stderr, "usage: nn_check_layers --root DIR [--matrix FILE]\n");
    return 2;
  }
  // Include targets are made canonical below, so the root must be too, or their relative paths
  // would not match the matrix folders.
  root = fs::weakly_canonical(root);
  if (matrixFile.empty()) matrixFile = root / "tools/layers/layers.txt";
  std::string error;
  std::optional<Matrix> matrix = readMatrix(matrixFile, error);
  if (!matrix) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const Matrix& m = *matrix;
  // Angle-bracket includes do not match and are left unchecked. The backslash before the last
  // quote is needed: a parenthesis directly followed by a quote would end the raw string early.
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  const std::set<std::string> sourceExt{".h", ".hpp", ".cpp", ".cc"};
  std::vector<std::string> problems;
  std::size_t files = 0, includes = 0;
  for (const std::string& top : m.scan) {
    if (!fs::is_directory(root / top)) {
      // Counts as a problem, so that a mistyped folder name cannot pass as a check that found
      // nothing.
      problems.push_back(top + ": scanned folder does not exist");
      continue;
    }
    std::vector<fs::path> sources;
    for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
      const std::string rel = treePath(it->path(), root);
      if (std::any_of(m.skip.begin(), m.skip.end(), [&](const std::string& s) { return under(rel, s); })) {
        // Keeps the walk from descending into a skipped folder; the loop then goes on with its
        // next sibling.
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && sourceExt.count(it->path().extension().string())) sources.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& file : sources) {
      ++files;
      const std::string rel = treePath(file, root);
      std::optional<std::string> from = folderOf(m, rel);
      if (!from) {
        problems.push_back(rel + ": its folder is not in the matrix");
        continue;
      }
      const std::set<std::string> allowed = reachable(m, *from);
      std::ifstream in(file);
      int lineNo = 0;
      for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::smatch hit;
        if (!std::regex_search(line, hit, include)) continue;
        ++includes;
        const std::string name = hit[1].str();
        std::string target;
        // The including file's own folder comes first, then the roots in their listed order, and
        // the first hit wins. Canonical form resolves "..", so "../ui/x.h" included from
        // "src/game" is judged as "src/ui/x.h".
        if (fs::exists(file.parent_path() / name))
          target = treePath(fs::weakly_canonical(file.parent_path() / name), root);
        for (size_t r = 0; target.empty() && r < m.roots.size(); ++r)
          if (fs::exists(root / m.roots[r] / name))
            target = treePath(fs::weakly_canonical(root / m.roots[r] / name), root);
        const std::string where = rel + ":" + std::to_string(lineNo) + ": ";
        if (target.empty()) {
          problems.push_back(where + "\"" + name + "\" is found nowhere in the tree");
          continue;
        }
        // The target is judged by the folder it really lies in, not by how the include spells it.
        std::optional<std::string> to = folderOf(m, target);
        if (!to) {
          problems.push_back(where + "\"" + name + "\" lies in a folder not in the matrix");
        } else if (!allowed.count(*to)) {
          problems.push_back(where + "forbidden include \"" + name + "\": " + *from + " -> " + *to);
        }
      }
    }
  }
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  // Every kind of problem gives exit code 1, including unlisted folders and headers that were not
  // found, not just forbidden edges.
  if (!problems.empty()) {
    std::printf("%zu include problem(s); the allowed edges are in %s\n", problems.size(), matrixFile.string().c_str());
    return 1;
  }
  std::printf("%zu includes in %zu files keep to %s\n", includes, files, matrixFile.string().c_str());
  return 0;
}
