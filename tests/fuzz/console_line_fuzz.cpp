// Any text as console lines, without a world: the tokenizer and the value reader alone, so they
// get many more inputs a second than the console target gives them. A line splits into arguments
// or fails with a command error; written back (quoted ones quoted again) the arguments split the
// same way; every argument reads as a value or fails with a command error, and the number readers
// keep to their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/console/tokenizer.h"
#include "engine/console/values.h"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

bool sameArguments(const std::vector<nn::Token>& a, const std::vector<nn::Token>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].quoted != b[i].quoted) return false;
  return true;
}

void readArgument(const nn::Token& token) {
  try {
    const nn::ArgValue value = nn::parseValue(token);
    if (value.word && (token.quoted || !value.value.is_string())) std::abort();
    (void)value.value.dump(-1, ' ', false, nn::json::error_handler_t::replace);
  } catch (const nn::CommandError&) {
  }
  try {
    const std::int64_t n = nn::integerArg(token, "N", -1000, 1000);
    if (n < -1000 || n > 1000) std::abort();
  } catch (const nn::CommandError&) {
  }
  try {
    const double x = nn::numberArg(token, "X", 0, 1e6);
    if (!(x >= 0 && x <= 1e6)) std::abort();
  } catch (const nn::CommandError&) {
  }
  try {
    (void)nn::memberArg(token, "Type.member");
  } catch (const nn::CommandError&) {
  }
}

void line(std::string_view text) {
  std::vector<nn::Token> tokens;
  try {
    tokens = nn::tokenize(text);
  } catch (const nn::CommandError&) {
    return;
  }
  std::string again;
  size_t column = 0;
  for (const nn::Token& t : tokens) {
    if (t.column <= column || t.column > text.size() || (!t.quoted && t.text.empty())) std::abort();
    column = t.column;
    again += (again.empty() ? "" : " ") + (t.quoted ? quoted(t.text) : t.text);
    readArgument(t);
  }
  std::vector<nn::Token> split;
  try {
    split = nn::tokenize(again);
  } catch (const nn::CommandError&) {
    std::abort();
  }
  if (!sameArguments(tokens, split)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    line(input.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
