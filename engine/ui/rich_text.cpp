/*
 * Splits colour-tagged text into runs of one colour. The parser walks the text once, byte by byte:
 * a recognised opening tag pushes its colour on a stack, a closing tag pops it, and other bytes
 * join a run in the colour on top. An opening tag counts only when its value parses, as hex digits
 * or through the name table; otherwise its characters stay in the text.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <cctype>
#include <utility>

namespace nn {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower needs a value in the range of unsigned char, so bytes above 127 are cast before
  // the call.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// `at` must not lie past the end of `s`, or the unsigned subtraction would wrap round.
bool startsWithIgnoreCase(std::string_view s, size_t at, std::string_view prefix) {
  return s.size() - at >= prefix.size() && equalsIgnoreCase(s.substr(at, prefix.size()), prefix);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 0xffa500 splits into 255, 165 and 0, about (1, 0.647, 0), and is opaque.
Color rgb(int hex) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

// If a colour tag opens at `at`, its colour and the index just past it.
std::optional<std::pair<Color, size_t>> openTagAt(std::string_view s, size_t at) {
  if (!startsWithIgnoreCase(s, at, kOpen)) return std::nullopt;
  // For "<color=red>" at 0 the value starts at 7 and the '>' is at 10, so parsing resumes at 11.
  size_t start = at + kOpen.size();
  size_t end = s.find('>', start);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view value = s.substr(start, end - start);
  // A lone quote is both front and back, hence the size check.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  std::optional<Color> color = parseMarkupColor(value);
  if (!color) return std::nullopt;
  return std::make_pair(*color, end + 1);
}

}  // namespace

std::optional<Color> namedColor(std::string_view name) {
  static const std::array<std::pair<std::string_view, int>, 24> table{{
      {"red", 0xff0000},  {"green", 0x008000},    {"blue", 0x0000ff},      {"white", 0xffffff},    {"black", 0x000000},
      {"grey", 0x808080}, {"gray", 0x808080},     {"yellow", 0xffff00},    {"orange", 0xffa500},   {"cyan", 0x00ffff},
      {"aqua", 0x00ffff}, {"magenta", 0xff00ff},  {"fuchsia", 0xff00ff},   {"purple", 0x800080},   {"brown", 0xa52a2a},
      {"lime", 0x00ff00}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},    {"silver", 0xc0c0c0},
      {"teal", 0x008080}, {"darkblue", 0x0000a0}, {"lightblue", 0xadd8e6}, {"darkgrey", 0x404040},
  }};
  for (auto& [n, hex] : table)
    if (equalsIgnoreCase(n, name)) return rgb(hex);
  return std::nullopt;
}

std::optional<Color> parseMarkupColor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value[0] != '#') return namedColor(value);
  // Either length leaves whole digit pairs after the '#', so value[i + 1] stays inside the view.
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  // Alpha keeps its 1 when only six digits follow.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 1, c = 0; i < value.size(); i += 2, ++c) {
    int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::vector<TextRun> parseRichText(const std::string& text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> open;
  auto current = [&] { return open.empty() ? base : open.back(); };
  auto emit = [&](char c) {
    Color col = current();
    // A run starts only with a character to put in it, so tags around nothing leave no empty run,
    // and two red stretches side by side become one.
    if (runs.empty() || !(runs.back().color == col)) runs.push_back({"", col});
    runs.back().text += c;
  };
  std::string_view s(text);
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      if (auto tag = openTagAt(s, i)) {
        open.push_back(tag->first);
        i = tag->second;
        continue;
      }
      // With nothing open the closing tag falls through and is emitted as text.
      if (!open.empty() && startsWithIgnoreCase(s, i, kClose)) {
        open.pop_back();
        i += kClose.size();
        continue;
      }
    }
    emit(s[i++]);
  }
  return runs;
}

std::string plainText(const std::string& text) {
  std::string out;
  for (const TextRun& run : parseRichText(text, Color{})) out += run.text;
  return out;
}

}  // namespace nn
