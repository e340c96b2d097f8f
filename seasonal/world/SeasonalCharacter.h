#pragma once

#include <functional>
#include <string>

namespace engine {
class Behaviour;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameUnit;

namespace SeasonalCharacter {

// The character keys of the running theme: its series is (theme - 1) / 10000, 1 without a theme.
int Series();
std::string GuestKey(int variant);
std::string DeliveryKey();

// Instantiates `key` under `charRoot` (the unit's own transform when none) at the local origin, with the academy's
// placement and atlas binders switched off, and makes its animator the unit's. `done` gets the instance, or null
// when the key cannot be instantiated (logged as an error naming it) or the unit went meanwhile (the instance is
// then let go). `alive` tells whether the instance is still wanted when it arrives.
void Load(InGameUnit* unit, engine::Transform* charRoot, const std::string& key, std::function<bool()> alive,
          std::function<void(engine::GameObject*)> done);

}  // namespace SeasonalCharacter
}  // namespace Kestrune
