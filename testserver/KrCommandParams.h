#pragma once

#include <optional>
#include <string>

namespace Kestrune {

class KrJsonReader;

// The members every request carries. Each concrete parameter record derives from it, names its command in a
// `static constexpr const char* CommandAttribute` and sets `commandName` from it when default-constructed;
// the registry (KrCommandRegistry) keys the record by that name.
class KrCommandParams {
 public:
  std::optional<std::string> messageId;
  std::optional<std::string> commandName;

  KrCommandParams() = default;
  KrCommandParams(std::optional<std::string> commandName, std::optional<std::string> messageId)
      : messageId(std::move(messageId)), commandName(std::move(commandName)) {}
  virtual ~KrCommandParams() = default;

  // Overwrites every field the request carries. A derived record reads its base's members first.
  virtual void ReadMembers(const KrJsonReader& reader);
};

}  // namespace Kestrune
