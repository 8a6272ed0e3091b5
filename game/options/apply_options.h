#pragma once
// The player's options put into force: the look rates and the bound keys on the world's input, the
// volumes on the audio mixer, the picture settings on the application and the field of view on the
// main camera. Called when the game joins a world and after every change, so a change applies at once.
namespace nn {
class World;

/// The mixer's volume groups that the music and the effects volumes set (the "group" of a clip in
/// assets/sounds/clips.json).
inline constexpr const char* kMusicGroup = "music";
inline constexpr const char* kEffectsGroup = "effects";

void applyPlayerOptions(World& world);
}  // namespace nn
