/*
 * Looks keys and names up in one table of scancode and name pairs, in both directions. The first
 * lookup builds the table, which then stays for the rest of the run, and both functions scan it
 * from the start. No code or name occurs twice, so a name from keyName leads back to the same key
 * through keyOfName.
 */
#include "engine/desktop/key_names.h"

#include <utility>
#include <vector>

namespace nn::desktop {
namespace {

const std::vector<std::pair<SDL_Scancode, std::string>>& table() {
  static const std::vector<std::pair<SDL_Scancode, std::string>> kTable = [] {
    std::vector<std::pair<SDL_Scancode, std::string>> t;
    for (int i = 0; i < 26; ++i)
      t.emplace_back(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), std::string(1, static_cast<char>('A' + i)));
    // SDL counts 1..9 then 0.
    for (int i = 0; i < 10; ++i)
      t.emplace_back(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i),
                     std::string(1, static_cast<char>('0' + (i + 1) % 10)));
    // The offset i = 10 would be F11, which is skipped; i = 11 still becomes F12.
    for (int i = 0; i < 12; ++i)
      if (i != 10) t.emplace_back(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), "F" + std::to_string(i + 1));
    // The keypad digits also run 1 to 9 and then 0: i = 9 is KP_0, named by (9 + 1) % 10 = 0. The
    // prefix keeps these names apart from the top row's digits.
    for (int i = 0; i < 10; ++i)
      t.emplace_back(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), "Keypad " + std::to_string((i + 1) % 10));
    const std::pair<SDL_Scancode, const char*> named[] = {
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_TAB, "Tab"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_BACKSPACE, "Backspace"},
        {SDL_SCANCODE_LSHIFT, "Left Shift"},
        {SDL_SCANCODE_RSHIFT, "Right Shift"},
        {SDL_SCANCODE_LCTRL, "Left Ctrl"},
        {SDL_SCANCODE_RCTRL, "Right Ctrl"},
        {SDL_SCANCODE_LALT, "Left Alt"},
        {SDL_SCANCODE_RALT, "Right Alt"},
        {SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
        {SDL_SCANCODE_INSERT, "Insert"},
        {SDL_SCANCODE_DELETE, "Delete"},
        {SDL_SCANCODE_HOME, "Home"},
        {SDL_SCANCODE_END, "End"},
        {SDL_SCANCODE_PAGEUP, "Page Up"},
        {SDL_SCANCODE_PAGEDOWN, "Page Down"},
        {SDL_SCANCODE_COMMA, ","},
        {SDL_SCANCODE_PERIOD, "."},
        {SDL_SCANCODE_SLASH, "/"},
        {SDL_SCANCODE_SEMICOLON, ";"},
        {SDL_SCANCODE_APOSTROPHE, "'"},
        {SDL_SCANCODE_LEFTBRACKET, "["},
        {SDL_SCANCODE_RIGHTBRACKET, "]"},
        {SDL_SCANCODE_MINUS, "-"},
        {SDL_SCANCODE_EQUALS, "="},
        {SDL_SCANCODE_BACKSLASH, "\\"},
        {SDL_SCANCODE_GRAVE, "`"},
    };
    for (const auto& [code, name] : named) t.emplace_back(code, name);
    return t;
  }();
  return kTable;
}

}  // namespace

std::string keyName(SDL_Scancode key) {
  for (const auto& [code, name] : table())
    if (code == key) return name;
  return {};
}

// The match is exact, case included, so "e" finds nothing. No entry has an empty name, so the ""
// keyName gives for an unlisted key comes back as SDL_SCANCODE_UNKNOWN.
SDL_Scancode keyOfName(const std::string& name) {
  for (const auto& [code, known] : table())
    if (known == name) return code;
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace nn::desktop
