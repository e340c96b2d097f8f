#pragma once

// "startStats", "stopStats" and "queryStats": the performance statistics of the runner (KrGameStats).

#include <memory>
#include <string>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrStartStatsParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "startStats";
  KrStartStatsParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};

class KrStopStatsParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "stopStats";
  KrStopStatsParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};

class KrQueryStatsParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "queryStats";
  int startIndex = 0;

  KrQueryStatsParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// A new statistics file and run; "Ok".
class KrStartStatsCommand : public KrCommand<KrStartStatsParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

// Ends the run; the whole file, with the rows the stop itself wrote.
class KrStopStatsCommand : public KrCommand<KrStopStatsParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

// The file from the row `startIndex` on, with its header.
class KrQueryStatsCommand : public KrCommand<KrQueryStatsParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
