#pragma once

#include <optional>
#include <string>

#include "testserver/BaseKrObjectParams.h"

namespace Kestrune {

// A request the server knows but has no command for: it is answered "not handled".
class KrGetObjectComponentPropertyParams : public BaseKrObjectParams {
 public:
  static constexpr const char* CommandAttribute = "getObjectComponentProperty";

  std::optional<std::string> component;
  std::optional<std::string> property;
  std::optional<std::string> assembly;
  int maxDepth = 0;

  KrGetObjectComponentPropertyParams() : BaseKrObjectParams(CommandAttribute) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

}  // namespace Kestrune
