#include "engine/core/json_input.h"

#include <tuple>
#include <type_traits>

namespace nn {

namespace {

using json = nlohmann::json;

// The library's own tree builder, stopped at the nesting limit, and keeping where an error was
// found instead of throwing (the library knows the place only while it parses).
class LimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  LimitedBuilder(json& out, int maxDepth) : Base(out, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t size) { return enter() && Base::start_object(size); }
  bool end_object() { return leave() && Base::end_object(); }
  bool start_array(std::size_t size) { return enter() && Base::start_array(size); }
  bool end_array() { return leave() && Base::end_array(); }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    failed = true;
    what = error.what();
    // A syntax error points past the character that broke the parse; a number that does not fit
    // is reported once it was read whole.
    if constexpr (std::is_same_v<Exception, nlohmann::detail::parse_error>)
      offset = position > 0 ? position - 1 : 0;
    else
      offset = position >= token.size() ? position - token.size() : 0;
    return false;
  }

  bool tooDeep = false;
  bool failed = false;
  std::string what;
  size_t offset = 0;

 private:
  bool enter() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep = true;
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }
  int maxDepth_;
  int depth_ = 0;
};

// The library's text starts "[json.exception.parse_error.101] parse error at line 3, column 8: ...";
// its column counts bytes, so only what follows the place is kept.
std::string libraryMessage(const std::string& what) {
  if (size_t column = what.find(", column "); column != std::string::npos)
    if (size_t colon = what.find(": ", column); colon != std::string::npos) return what.substr(colon + 2);
  size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Byte offset of the bracket that opens level `maxDepth` + 1. Strings and comments are skipped as
// the parser skips them, so on the part it read the two agree.
size_t deepestOpening(std::string_view text, int maxDepth, bool comments) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

std::string JsonRead::where() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem;
}

std::pair<size_t, size_t> lineColumn(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  size_t column = 1;
  for (size_t i = lineStart; i < offset; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;  // continuation bytes share a column
  return {line, column};
}

JsonRead readJson(std::string_view text, const JsonReadOptions& options) {
  JsonRead out;
  LimitedBuilder builder(out.value, options.maxDepth);
  size_t offset = 0;
  try {
    if (json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true, options.comments)) return out;
    if (builder.tooDeep) {
      out.problem = "nested deeper than " + std::to_string(options.maxDepth) + " levels of lists and records";
      offset = deepestOpening(text, options.maxDepth, options.comments);
    } else {
      out.problem = builder.failed ? libraryMessage(builder.what) : "unreadable JSON";
      offset = builder.offset;
    }
  } catch (const json::exception& e) {
    // Nothing of the parser is expected to throw once errors are kept, but no exception may escape.
    out.problem = libraryMessage(e.what());
  }
  out.value = nullptr;
  std::tie(out.line, out.column) = lineColumn(text, offset);
  return out;
}

}  // namespace nn
