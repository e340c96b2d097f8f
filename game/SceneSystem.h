#pragma once

namespace Kestrune {

// Loads the scene of a mode. Made by the game root with the other systems; the mode scenes come with the
// modes code.
class SceneSystem {};

}  // namespace Kestrune
