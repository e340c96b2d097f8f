#pragma once

#include <memory>
#include <string>

#include "testserver/KrBaseFindObjectsCommand.h"

namespace Kestrune {

// "callComponentMethod": calls a named parameterless method on a component of the first object the path
// finds. Only methods their type registered as callable by drivers can be called; any other answers as a
// method that is not there.
class KrCallComponentMethodCommand : public KrBaseFindObjectsCommand<std::string> {
 public:
  explicit KrCallComponentMethodCommand(std::shared_ptr<KrCallComponentMethodParams> params);

  std::string componentName;
  std::string methodName;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
