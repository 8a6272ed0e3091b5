#pragma once
// Splits a console command line into arguments.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nn {

/// A command failed; its message becomes the reply's "error".
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One argument of a command line.
struct Token {
  std::string text;     ///< the argument with quotes and escapes removed
  bool quoted = false;  ///< written as "quoted text"
  size_t column = 0;    ///< 1-based column where it starts
};

/// Splits `line` at blanks. "quoted text" is one argument (escapes \" and \\); a group in [ ] or
/// { } stays one argument with its blanks and quotes as written (a JSON value such as [1, 2, 3]).
/// Throws CommandError naming the column of an unclosed quote or group or a stray quote.
std::vector<Token> tokenize(std::string_view line);

/// True for a line that holds only blanks or starts with '#' after blanks (nothing to run).
bool isBlankOrComment(std::string_view line);

}  // namespace nn
