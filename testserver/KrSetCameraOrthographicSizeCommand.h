#pragma once

#include <string>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrSetCameraOrthographicSizeParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "setCameraOrthographicSize";
  int size = 0;

  KrSetCameraOrthographicSizeParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// "setCameraOrthographicSize": the main camera's orthographic size; a null reference without a main camera.
class KrSetCameraOrthographicSizeCommand : public KrCommand<KrSetCameraOrthographicSizeParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
