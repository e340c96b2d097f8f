/*
 * Opening an area switches its objects, then writes its bounds and zoom to the current mode; open
 * areas overwrite each other there, so the last one called decides the view.
 */
#include "academy/world/InGameArea.h"

#include "academy/world/PanAndZoom.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameArea);
ENGINE_DEFINE_FIELDS(InGameArea) {
  fields.Add("AreaIndex", &InGameArea::AreaIndex)
      .Add("unlockObjList", &InGameArea::unlockObjList)
      .Add("lockObjList", &InGameArea::lockObjList)
      .Add("cameraBound", &InGameArea::cameraBound);
}

void InGameArea::SetArea(int curIndex) {
  // With AreaIndex 2, an index of 1 changes nothing, while 2 or 3 opens; a later lower index does
  // not close it again.
  if (curIndex < AreaIndex) return;
  for (const auto& ref : unlockObjList) KrUtility::SetActiveCheck(ref.Get(), true);
  // Runs second, so an object in both lists ends up hidden.
  for (const auto& ref : lockObjList) KrUtility::SetActiveCheck(ref.Get(), false);
  const InGameSystem* flow = GameSystems::Current().InGameSystem;
  InGameMode* mode = flow ? flow->GetInGame<InGameMode>() : nullptr;
  // Without a running InGameMode the objects stay switched and only the view is skipped.
  if (!mode) return;
  if (PanAndZoom* camera = mode->IngameCamera()) {
    camera->boundMinX = cameraBound.cameraMinXPadding;
    camera->boundMaxX = cameraBound.cameraMaxXPadding;
    camera->boundMinY = cameraBound.cameraMinYPadding;
    camera->boundMaxY = cameraBound.cameraMaxYPadding;
  }
  mode->SetCameraZoom(cameraBound.camOrthographicSize, cameraBound.camMaxOrthographicSize);
}

}  // namespace Kestrune
