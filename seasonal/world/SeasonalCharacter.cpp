/*
 * Builds the asset keys of the running theme's characters and puts an instantiated character onto
 * a unit. Both key functions take their number from Series; Load turns a key into a child of the
 * unit and wires its animator into charAnim. Each path through Load's outcome calls done once,
 * with null on failure, so a caller that counts loads can use it as its report.
 */
#include "seasonal/world/SeasonalCharacter.h"

#include <utility>

#include "academy/world/InGameCatInit.h"
#include "academy/world/InGameUnit.h"
#include "core/tables/SeasonalTables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/AtlasOptimizerSprite.h"

namespace Kestrune::SeasonalCharacter {

int Series() {
  GameRoot* root = GameRoot::GetInstance();
  const Seasonal_ThemeData* theme = root ? root->SeasonalSystem().ThemeTd : nullptr;
  // Integer division drops the rest: theme 10001 gives series 1, 20001 gives 2, and 10000 gives 0.
  return theme ? (theme->theme() - 1) / 10000 : 1;
}

std::string GuestKey(int variant) {
  // The series is padded to three digits and the variant is not, so series 1 with variant 2 gives
  // Seasonal001_Guest_2.
  return engine::CompositeFormatter::Format("Seasonal{0:000}_Guest_{1}", Series(), variant);
}

std::string DeliveryKey() { return engine::CompositeFormatter::Format("Seasonal{0:D3}_Delivery", Series()); }

void Load(InGameUnit* unit, engine::Transform* charRoot, const std::string& key, std::function<bool()> alive,
          std::function<void(engine::GameObject*)> done) {
  if (!engine::AssetStore::Exists(key)) {
    engine::Log::Error("The seasonal character \"{}\" cannot be instantiated", key);
    if (done) done(nullptr);
    return;
  }
  engine::Ref<InGameUnit> owner(unit);
  engine::Ref<engine::Transform> parent(charRoot ? charRoot : unit->transform());
  engine::AssetStore::InstantiateAsync(key, parent.Get())
      .Completed([owner, parent, key, alive = std::move(alive),
                  done = std::move(done)](const engine::InstantiateOperation& op) {
        engine::GameObject* inst = op.Result();
        if (!inst) {
          engine::Log::Error("The seasonal character \"{}\" cannot be instantiated", key);
          if (done) done(nullptr);
          return;
        }
        InGameUnit* u = owner.Get();
        // The unit, the parent or the caller's interest may have ended while the load ran, so the
        // instance is released here instead of staying behind without an owner. An empty alive
        // counts as still wanted.
        if (!u || !parent.Get() || (alive && !alive())) {
          engine::AssetStore::ReleaseOrDestroy(inst);
          if (done) done(nullptr);
          return;
        }
        if (auto* atlas = inst->GetComponent<AtlasOptimizerSprite>()) atlas->SetEnabled(false);
        if (auto* place = inst->GetComponent<InGameCatInit>()) place->SetEnabled(false);
        inst->transform()->SetParent(parent.Get(), false);
        inst->transform()->SetLocalPosition({0, 0, 0});
        u->charAnim = inst->GetComponent<engine::Animator>();
        inst->SetActive(true);
        if (done) done(inst);
      });
}

}  // namespace Kestrune::SeasonalCharacter
