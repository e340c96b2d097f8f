#pragma once

#include <optional>
#include <string>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrObject.h"

namespace Kestrune {

// What a driver can listen for; sent as its number. Other numbers are accepted and listen for nothing.
enum class KrNotificationType { LoadScene = 0, UnloadScene = 1, ApplicationPaused = 2 };

class KrAddNotificationListenerParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "addNotificationListener";
  KrNotificationType notificationType = KrNotificationType::LoadScene;

  KrAddNotificationListenerParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

class KrRemoveNotificationListenerParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "removeNotificationListener";
  KrNotificationType notificationType = KrNotificationType::LoadScene;

  KrRemoveNotificationListenerParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// The records of the server's pushes. Only a listener makes their commands: a request naming one is answered
// "not handled".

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

// The pushes: each answers its record's value, so a push is a reply envelope with no messageId.
class KrNotifyLoadSceneCommand : public KrCommand<KrNotifyLoadSceneParams, std::optional<KrObject>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::optional<KrObject> Execute() override { return CommandParams->scene; }
};

class KrNotifyUnloadSceneCommand : public KrCommand<KrNotifyUnloadSceneParams, std::optional<KrObject>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::optional<KrObject> Execute() override { return CommandParams->scene; }
};

class KrNotifyApplicationPausedCommand : public KrCommand<KrNotifyApplicationPausedParams, bool> {
 public:
  using KrCommand::KrCommand;

 protected:
  bool Execute() override { return CommandParams->isPaused; }
};

// "addNotificationListener": from now on the requesting connection is pushed the events of the kind, in place
// of whichever connection listened for that kind before; "Ok".
class KrAddNotificationListenerCommand : public KrCommand<KrAddNotificationListenerParams, std::string> {
 public:
  KrAddNotificationListenerCommand(IKrCommandHandler& handler, std::shared_ptr<KrAddNotificationListenerParams> params,
                                   std::string socketID)
      : KrCommand(std::move(params)), krCommandHandler(&handler), socketID(std::move(socketID)) {}

  IKrCommandHandler* krCommandHandler;
  std::string socketID;

 protected:
  std::string Execute() override;
};

// "removeNotificationListener": the kind's listener ends, whoever added it; "Ok".
class KrRemoveNotificationListenerCommand : public KrCommand<KrRemoveNotificationListenerParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
