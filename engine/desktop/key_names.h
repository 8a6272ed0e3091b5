#pragma once
// Names of the keys a player may bind to an action, as the options show and store them ("E",
// "Left Shift", "F5"). Keys the game uses for itself (the arrows, Enter, F11) have no name here, so
// they cannot be bound away. Pure tables: no SDL calls.
#include <SDL2/SDL_scancode.h>

#include <string>

namespace nn::desktop {

/// The name of a bindable key, or "" for any other.
std::string keyName(SDL_Scancode key);
/// The key of a name keyName gives, or SDL_SCANCODE_UNKNOWN.
SDL_Scancode keyOfName(const std::string& name);

}  // namespace nn::desktop
