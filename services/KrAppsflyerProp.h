#pragma once

#include <optional>
#include <string>

namespace Kestrune {

// The attribution service's side of the analytics. No attribution service is reachable from this build.
class KrAppsflyerProp {
 public:
  // The identifier the attribution service gave this installation; none before it has started, as here.
  static std::optional<std::string> GetAppsflyerID() { return std::nullopt; }
};

}  // namespace Kestrune
