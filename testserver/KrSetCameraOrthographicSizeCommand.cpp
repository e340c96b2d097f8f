/*
 * Registers the "setCameraOrthographicSize" command, reads its integer size and applies it to the
 * main camera.
 */
#include "testserver/KrSetCameraOrthographicSizeCommand.h"

#include "engine/world/Camera.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrJsonReader.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(
    KrCommandRegistry::WithCommand<KrSetCameraOrthographicSizeParams, KrSetCameraOrthographicSizeCommand>());
}  // namespace

void KrSetCameraOrthographicSizeParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("size", size);
}

std::string KrSetCameraOrthographicSizeCommand::Execute() {
  engine::Camera* camera = engine::Camera::main();
  // Checked before the camera is used, so a scene without a main camera raises an error instead of
  // a null dereference.
  if (!camera) throw PlatformNullReferenceError();
  // The size arrives as an integer and is converted to float unscaled.
  camera->SetOrthographicSize(static_cast<float>(CommandParams->size));
  return "Ok";
}

}  // namespace Kestrune
