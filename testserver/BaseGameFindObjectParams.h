#pragma once

#include <optional>
#include <string>
#include <vector>

#include "testserver/KrCommandParams.h"
#include "testserver/SelectorCondition.h"

namespace Kestrune {

// The requests that search the scene: an object path and a camera path, each a list of steps.
class BaseGameFindObjectParams : public KrCommandParams {
 public:
  // Only objects active in the hierarchy may match.
  bool enabled = false;
  // Absent when the request left them out; a command that reads one then fails with a null reference.
  std::optional<std::vector<BoundCondition>> objectConditions;
  std::optional<std::vector<BoundCondition>> cameraConditions;

  void ReadMembers(const KrJsonReader& reader) override;

 protected:
  explicit BaseGameFindObjectParams(const char* commandName) : KrCommandParams(commandName, std::nullopt) {}
};

class KrGameFindObjectParams : public BaseGameFindObjectParams {
 public:
  static constexpr const char* CommandAttribute = "findObject";
  KrGameFindObjectParams() : BaseGameFindObjectParams(CommandAttribute) {}
};

class KrGameFindObjectsParams : public BaseGameFindObjectParams {
 public:
  static constexpr const char* CommandAttribute = "findObjects";
  KrGameFindObjectsParams() : BaseGameFindObjectParams(CommandAttribute) {}
};

class KrKillSceneObjectsParams : public BaseGameFindObjectParams {
 public:
  static constexpr const char* CommandAttribute = "killGameObjects";
  KrKillSceneObjectsParams() : BaseGameFindObjectParams(CommandAttribute) {}
};

class KrCallComponentMethodParams : public BaseGameFindObjectParams {
 public:
  static constexpr const char* CommandAttribute = "callComponentMethod";
  std::string componentName;
  std::string methodName;

  KrCallComponentMethodParams() : BaseGameFindObjectParams(CommandAttribute) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

}  // namespace Kestrune
