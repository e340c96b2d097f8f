/*
 * Clicks a scene object several times through a coroutine on the runner. Execute answers at once
 * with the object's description, and RunToFinish reports through onFinish when the clicks have
 * ended or failed.
 */
#include "testserver/KrClickElementCommand.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrInput.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(KrCommandRegistry::WithCreator<KrClickElementParams>(
    [](std::shared_ptr<KrClickElementParams> params, const std::string& socketID, IKrCommandHandler& handler) {
      // A creator is registered here because the constructor also needs the handler and the socket
      // id.
      return std::make_shared<KrClickElementCommand>(handler, std::move(params), socketID);
    }));
}  // namespace

void KrClickElementParams::ReadMembers(const KrJsonReader& reader) {
  BaseKrObjectParams::ReadMembers(reader);
  reader.Member("count", count);
  reader.Member("interval", interval);
  reader.Member("wait", wait);
}

// The params pointer is copied, not moved: params->wait is read in the same argument list, whose
// evaluation order is not fixed.
KrClickElementCommand::KrClickElementCommand(IKrCommandHandler& handler, std::shared_ptr<KrClickElementParams> params,
                                             std::string socketID)
    : KrCommandWithWait(params, handler, std::move(socketID), params->wait) {}

KrObject KrClickElementCommand::Execute() {
  if (!CommandParams->KrObject) throw PlatformNullReferenceError();
  engine::GameObject* target = KrRunner::GetSceneObject(CommandParams->KrObject->id);
  KrRunner* runner = KrRunner::Instance();
  if (!runner) throw CouldNotPerformOperationException("No test server runner is running.");
  // This owning pointer travels into the coroutine and keeps the command alive after Execute has
  // returned.
  auto self = std::static_pointer_cast<KrClickElementCommand>(shared_from_this());
  const engine::RoutineHandle started = runner->StartCoroutine(
      RunToFinish(std::move(self), KrInput::tapClickElementLifeCycle(target, CommandParams->count,
                                                                     CommandParams->interval)));
  // The clicks always wait for the frame's end, so a routine not running now was never started.
  if (!started) throw CouldNotPerformOperationException("The test server runner cannot run the clicks.");
  // Describes the target before the clicks are finished, so their later effects do not show in
  // this answer.
  return KrRunner::SceneObjectToKrObject(target, nullptr);
}

// Takes self by value, so that the coroutine's frame owns it; a reference could dangle after the
// first suspension.
engine::Routine KrClickElementCommand::RunToFinish(std::shared_ptr<KrClickElementCommand> self,
                                                   engine::Routine clicks) {
  std::exception_ptr error;
  try {
    co_await clicks;
  } catch (...) {
    // The exception is kept so that success and failure share one onFinish call; a null error
    // means that the clicks ran to their end.
    error = std::current_exception();
  }
  self->onFinish(error);
}

}  // namespace Kestrune
