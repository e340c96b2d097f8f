#pragma once

#include <optional>
#include <string>

#include "testserver/KrCommandParams.h"
#include "testserver/KrObject.h"

namespace Kestrune {

// Requests that name one scene object by the description a find command returned.
class BaseKrObjectParams : public KrCommandParams {
 public:
  std::optional<Kestrune::KrObject> KrObject;

  void ReadMembers(const KrJsonReader& reader) override;

 protected:
  explicit BaseKrObjectParams(const char* commandName) : KrCommandParams(commandName, std::nullopt) {}
};

}  // namespace Kestrune
