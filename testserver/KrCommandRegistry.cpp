/*
 * Keeps the command table in a function-local instance built on first use, so static registrations
 * in other files can reach it in any order.
 */
#include "testserver/KrCommandRegistry.h"

#include <stdexcept>

namespace Kestrune {

KrCommandRegistry& KrCommandRegistry::Instance() {
  static KrCommandRegistry registry;
  return registry;
}

void KrCommandRegistry::Add(KrCommandEntry entry) {
  if (entry.name.empty() || !entry.reader) throw std::logic_error("A command record needs a name and a reader");
  // Copied because `entry` is moved from below, while the error message still needs the name.
  std::string name = entry.name;
  if (!entries_.emplace(name, std::move(entry)).second) {
    throw std::logic_error("Command record registered twice: " + name);
  }
}

const KrCommandEntry* KrCommandRegistry::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace Kestrune
