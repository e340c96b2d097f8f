#pragma once

#include <optional>
#include <string>

#include "testserver/KrCommandParams.h"
#include "testserver/KrObject.h"

namespace Kestrune {

// The records of the server's pushes. They have no command: a request naming one is answered "not handled".

class KrNotifyLoadSceneParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "notifyLoadScene";
  std::optional<KrObject> scene;

  KrNotifyLoadSceneParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

class KrNotifyUnloadSceneParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "notifyUnloadScene";
  std::optional<KrObject> scene;

  KrNotifyUnloadSceneParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

class KrNotifyApplicationPausedParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "notifyApplicationPaused";
  bool isPaused = false;

  KrNotifyApplicationPausedParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

}  // namespace Kestrune
