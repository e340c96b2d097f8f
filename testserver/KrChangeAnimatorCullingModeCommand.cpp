/*
 * Applies one culling mode to all animators found below the current scene roots. The number from
 * the driver is read into the params, checked against the engine's range and only then cast and
 * set.
 */
#include "testserver/KrChangeAnimatorCullingModeCommand.h"

#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "testserver/KrBaseFindObjectsCommand.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrJsonReader.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrChangeAnimatorCullingModeParams, KrChangeAnimatorCullingModeCommand>());
}  // namespace

void KrChangeAnimatorCullingModeParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("cullingMode", cullingMode);
}

std::string KrChangeAnimatorCullingModeCommand::Execute() {
  const int number = CommandParams->cullingMode;
  engine::Log::Info("Change Animator Culling Mode {}", number);
  // The range check comes before the cast and the loop, so a bad number leaves no animator half
  // way changed: 2 passes, while 3 and -1 throw.
  if (number < static_cast<int>(engine::AnimatorCullingMode::AlwaysAnimate) ||
      number > static_cast<int>(engine::AnimatorCullingMode::CullCompletely)) {
    throw std::invalid_argument("No animator culling mode has the number " + std::to_string(number) +
                                " (0 AlwaysAnimate, 1 CullUpdateTransforms, 2 CullCompletely).");
  }
  const auto mode = static_cast<engine::AnimatorCullingMode>(number);
  // Searching below each root includes inactive children. Only animators present now are reached;
  // one created later keeps its own mode.
  for (const engine::GameObject* root : KrFindObjectsSearch::getAllRootObjects())
    for (engine::Animator* animator : root->GetComponentsInChildren<engine::Animator>(true))
      animator->SetCullingMode(mode);
  return "Ok";
}

}  // namespace Kestrune
