#pragma once
// JSON text from outside the program (files, console lines, network answers). Every failure of
// the JSON library comes back as a message with its line and column instead of an exception, and
// nesting is limited, so no later walk over the value can run out of stack.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace nn {

/// The deepest nesting of lists and records any input may have.
constexpr int kMaxJsonDepth = 128;

struct JsonReadOptions {
  bool comments = false;  ///< accept // and /* */ comments
  int maxDepth = kMaxJsonDepth;
};

struct JsonRead {
  nlohmann::json value;  ///< null when the text was refused
  std::string problem;   ///< what is wrong, without the place; empty when the text was read
  size_t line = 0;       ///< where the problem is (from 1)
  size_t column = 0;     ///< from 1, counting UTF-8 characters
  bool ok() const { return problem.empty(); }
  /// "line L, column C: problem".
  std::string where() const;
};

/// Parses `text` as one JSON value. Never throws a JSON exception.
JsonRead readJson(std::string_view text, const JsonReadOptions& options = {});

/// Line and column (both from 1; columns count UTF-8 characters) of byte `offset` in `text`.
std::pair<size_t, size_t> lineColumn(std::string_view text, size_t offset);

}  // namespace nn
