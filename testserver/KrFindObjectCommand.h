#pragma once

#include <vector>

#include "testserver/KrBaseFindObjectsCommand.h"
#include "testserver/KrObject.h"

namespace Kestrune {

// "findObject": the first object the path finds, described on the chosen camera; "notFound" when none. The
// camera path is checked even when an object was found.
class KrFindObjectCommand : public KrBaseFindObjectsCommand<KrObject> {
 public:
  using KrBaseFindObjectsCommand::KrBaseFindObjectsCommand;

 protected:
  KrObject Execute() override;
};

// "findObjects": every object the path finds, in search order (an empty list when none).
class KrFindObjectsCommand : public KrBaseFindObjectsCommand<std::vector<KrObject>> {
 public:
  using KrBaseFindObjectsCommand::KrBaseFindObjectsCommand;

 protected:
  std::vector<KrObject> Execute() override;
};

}  // namespace Kestrune
