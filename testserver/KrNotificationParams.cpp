/*
 * Connects each kind of notification to the connection that listens for it. Adding a listener
 * builds a stream whose subscription turns an event into a reply envelope through PushText and
 * sends it to the requesting socket. The runner then holds that stream under its kind, and removal
 * names only the kind. Both commands fail when no runner exists.
 */
#include "testserver/KrNotificationParams.h"

#include <utility>
#include <variant>

#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

void KrAddNotificationListenerParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  // A request without this member keeps the default and so listens for LoadScene.
  reader.Member("notificationType", notificationType);
}

void KrRemoveNotificationListenerParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("notificationType", notificationType);
}

void KrNotifyLoadSceneParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("scene", scene);
}

void KrNotifyUnloadSceneParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("scene", scene);
}

void KrNotifyApplicationPausedParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("isPaused", isPaused);
}

namespace {

// The reply envelope pushed for one event of the kind; nothing for a kind that pushes nothing.
std::optional<std::string> PushText(KrNotificationType kind, const KrNotificationStream::Item& item) {
  // Null when the item holds something other than an object. A scene push then carries no scene,
  // just as a pause push without a bool reports false.
  const KrObject* scene = std::get_if<KrObject>(&item);
  switch (kind) {
    case KrNotificationType::ApplicationPaused: {
      auto params = std::make_shared<KrNotifyApplicationPausedParams>();
      if (const bool* paused = std::get_if<bool>(&item)) params->isPaused = *paused;
      // The command is built and run on the spot, so a push does not pass through the command
      // registry.
      return KrNotifyApplicationPausedCommand(std::move(params)).ExecuteAndSerialize();
    }
    case KrNotificationType::UnloadScene: {
      auto params = std::make_shared<KrNotifyUnloadSceneParams>();
      if (scene) params->scene = *scene;
      return KrNotifyUnloadSceneCommand(std::move(params)).ExecuteAndSerialize();
    }
    case KrNotificationType::LoadScene: {
      auto params = std::make_shared<KrNotifyLoadSceneParams>();
      if (scene) params->scene = *scene;
      return KrNotifyLoadSceneCommand(std::move(params)).ExecuteAndSerialize();
    }
  }
  // Reached by numbers outside the enumeration, which the JSON reader lets through: a listener
  // added with notificationType 7 is accepted, but its events produce no text and nothing is sent.
  return std::nullopt;
}

const KrRegisterCommand addListener(KrCommandRegistry::WithCreator<KrAddNotificationListenerParams>(
    [](std::shared_ptr<KrAddNotificationListenerParams> params, const std::string& socketID,
       IKrCommandHandler& handler) {
      return std::make_shared<KrAddNotificationListenerCommand>(handler, std::move(params), socketID);
    }));
const KrRegisterCommand removeListener(
    KrCommandRegistry::WithCommand<KrRemoveNotificationListenerParams, KrRemoveNotificationListenerCommand>());
// These three are registered by their records alone, because PushText creates their commands
// directly.
const KrRegisterCommand loadScene(KrCommandRegistry::ParamsOnly<KrNotifyLoadSceneParams>());
const KrRegisterCommand unloadScene(KrCommandRegistry::ParamsOnly<KrNotifyUnloadSceneParams>());
const KrRegisterCommand applicationPaused(KrCommandRegistry::ParamsOnly<KrNotifyApplicationPausedParams>());
}  // namespace

std::string KrAddNotificationListenerCommand::Execute() {
  KrRunner* runner = KrRunner::Instance();
  if (!runner) throw CouldNotPerformOperationException("No test server runner is running.");
  const KrNotificationType kind = CommandParams->notificationType;
  // The subscription is kept in the stream's own listeners, so the two belong together. The
  // callback captures the kind, handler and socket instead of the command, which therefore need
  // not outlive its "Ok".
  auto stream = std::make_shared<KrNotificationStream>();
  // The listener may outlive the dispatcher (the server stops at quit): its pushes are then dropped.
  stream->subject
      .Subscribe([kind, alive = krCommandHandler->Liveness(), handler = krCommandHandler,
                  socket = socketID](const KrNotificationStream::Item& item) {
        // The captured handler is a raw pointer, so the liveness token has to be tested before the
        // pointer is used.
        if (alive.expired()) return;
        if (std::optional<std::string> text = PushText(kind, item)) handler->Send(socket, *text);
      })
      .AddTo(stream->listeners);
  // Handed over last, so the runner receives a stream that already has its subscriber.
  runner->AddNotificationListener(kind, std::move(stream));
  return "Ok";
}

std::string KrRemoveNotificationListenerCommand::Execute() {
  KrRunner* runner = KrRunner::Instance();
  if (!runner) throw CouldNotPerformOperationException("No test server runner is running.");
  runner->RemoveNotificationListener(CommandParams->notificationType);
  return "Ok";
}

}  // namespace Kestrune
