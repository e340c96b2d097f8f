#pragma once

#include <optional>
#include <string>

namespace Kestrune {

struct CommandError {
  std::string type;     // a KrErrors code
  std::string message;  // the exception's message
  std::optional<std::string> trace;  // names the thrown exception's class; none for one never thrown
};

// One reply, written on one line with its members in this order and absent ones as null.
struct CommandResponse {
  std::optional<std::string> messageId;
  std::optional<std::string> commandName;
  std::optional<CommandError> error;
  std::optional<std::string> data;
  bool isCompressed = false;

  std::string ToJsonLine() const;
};

}  // namespace Kestrune
