#pragma once

#include <memory>
#include <vector>

namespace Kestrune::RoomObjectList {

// What the house, cafeteria, library and store share about their furniture lists: objects with an observable
// `Level`, level 0 (or below) meaning not yet bought.

// The position of the first object not yet bought; the number of objects when all are bought.
template <class T>
int NextLockObject(const std::vector<std::shared_ptr<T>>& objects) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]->Level.Value() <= 0) return static_cast<int>(i);
  return static_cast<int>(objects.size());
}

// Opening a room buys its first object; a room without objects only opens.
template <class T>
void BuyFirstObject(const std::vector<std::shared_ptr<T>>& objects) {
  if (!objects.empty()) objects.front()->Level.SetValue(1);
}

}  // namespace Kestrune::RoomObjectList
