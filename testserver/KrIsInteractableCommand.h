#pragma once

#include "testserver/BaseKrObjectParams.h"
#include "testserver/KrCommand.h"

namespace Kestrune {

class KrIsInteractableParams : public BaseKrObjectParams {
 public:
  static constexpr const char* CommandAttribute = "isInteractable";
  KrIsInteractableParams() : BaseKrObjectParams(CommandAttribute) {}
};

// "isInteractable": whether the object named by its id carries a button that takes presses now.
class KrIsInteractableCommand : public KrCommand<KrIsInteractableParams, bool> {
 public:
  using KrCommand::KrCommand;

 protected:
  bool Execute() override;
};

}  // namespace Kestrune
