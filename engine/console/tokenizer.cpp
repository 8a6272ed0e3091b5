/*
 * Cuts a command line into tokens in one pass from left to right, with `i` as the next unread
 * character. A token opening with a quote goes through readQuoted, which removes the escapes; any
 * other is a bare word that may contain bracketed groups. Malformed text ends the pass with a
 * CommandError giving a 1-based column.
 */
#include "engine/console/tokenizer.h"

namespace nn {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string at(size_t i) { return "column " + std::to_string(i + 1); }

// Reads "..." starting at line[i] == '"'; returns the index after the closing quote.
size_t readQuoted(std::string_view line, size_t i, std::string& out) {
  const size_t open = i++;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') return i + 1;
    if (c == '\\') {
      // A backslash at the very end escapes nothing, so the quote is reported as unclosed.
      if (i + 1 >= line.size()) break;
      char next = line[i + 1];
      if (next != '"' && next != '\\')
        throw CommandError(std::string("unknown escape \\") + next + " at " + at(i) +
                           " (quoted text knows only \\\" and \\\\)");
      out += next;
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  throw CommandError("unclosed quote starting at " + at(open));
}

}  // namespace

// Only the first non-blank character decides, so a '#' later in the line, as in a #tag path, is
// ordinary text.
bool isBlankOrComment(std::string_view line) {
  for (char c : line) {
    if (isBlank(c)) continue;
    return c == '#';
  }
  return true;
}

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    Token t;
    t.column = i + 1;
    if (line[i] == '"') {
      t.quoted = true;
      i = readQuoted(line, i, t.text);
      if (i < line.size() && !isBlank(line[i]))
        throw CommandError("a blank must follow the closing quote at " + at(i - 1));
      out.push_back(std::move(t));
      continue;
    }
    // A bare word; brackets and braces group blanks and quoted parts into it (lists, records, @T.f[i]).
    int depth = 0;
    size_t groupStart = 0;
    // Blanks end the word only at depth 0: `[1, 2] x` gives the tokens `[1, 2]` and `x`.
    while (i < line.size() && (depth > 0 || !isBlank(line[i]))) {
      char c = line[i];
      if (c == '[' || c == '{') {
        if (depth++ == 0) groupStart = i;
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      } else if (c == '"') {
        if (depth == 0) throw CommandError("stray quote at " + at(i) + " (quote a whole argument)");
        // Inside a group the quoted part is kept as written, for the list parser.
        size_t end = i + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        // The scan steps over a backslash and the character after it, so an escaped quote does not
        // end the part and `end` can land beyond the line's end.
        if (end >= line.size()) throw CommandError("unclosed quote starting at " + at(i));
        t.text.append(line.substr(i, end + 1 - i));
        i = end + 1;
        continue;
      }
      t.text += c;
      ++i;
    }
    if (depth > 0) throw CommandError(std::string("unclosed ") + line[groupStart] + " at " + at(groupStart));
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace nn
