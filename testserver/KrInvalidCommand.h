#pragma once

#include <exception>
#include <memory>
#include <string>

#include "testserver/KrCommand.h"

namespace Kestrune {

// Stands in for a request that could not become a command: it answers "invalidCommand" with the cause's
// message and trace.
class KrInvalidCommand : public KrCommand<KrCommandParams, std::string> {
 public:
  // Without a record (the request was unreadable) the reply names the command "invalidCommand".
  KrInvalidCommand(std::shared_ptr<KrCommandParams> params, std::exception_ptr cause);

  std::exception_ptr ex;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
