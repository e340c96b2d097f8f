#pragma once

#include <memory>
#include <string>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrCommentParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "comment";
  std::string comment;

  KrCommentParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// "comment": the driver's text goes into the running statistics (nowhere while they are stopped); "Ok".
class KrCommentCommand : public KrCommand<KrCommentParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
