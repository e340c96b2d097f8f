/*
 * Combines two hub entries into one dot: a change of either calls UpdateActive, which shows the
 * dot when the first is on and the second is not. Records marked awakeRegit are bound in Awake;
 * the owner binds the others through Init. The callbacks hold a plain this pointer, so OnDestroy
 * must drop both kinds of binding.
 */
#include "ui/GameNotificationIgnoreRegister.h"

#include <string>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameSystems.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GameNotificationIgnoreRegister);
ENGINE_DEFINE_FIELDS(GameNotificationIgnoreRegister) {
  fields.Add("redDot", &GameNotificationIgnoreRegister::redDot)
      .Add("notiData", &GameNotificationIgnoreRegister::notiData)
      .Add("ignoreData", &GameNotificationIgnoreRegister::ignoreData);
}
ENGINE_DEFINE_FIELDS(GameNotificationIgnoreRegister::Data) {
  using D = GameNotificationIgnoreRegister::Data;
  fields.Add("awakeRegit", &D::awakeRegit)
      .Add("category", &D::category)
      .Add("targetIdx", &D::targetIdx)
      .Add("targetSubIdx", &D::targetSubIdx)
      .Add("reverse", &D::reverse);
}

namespace {
GameNotificationSystem* Hub() { return GameSystems::Current().GameNotification; }
}  // namespace

// The category comes from stored fields as a plain number, so Awake checks it before a bind; Init
// does not.
bool GameNotificationIgnoreRegister::Valid(const Data& record, const char* which) {
  if (GameNotificationSystem::IsCategory(static_cast<int>(record.category))) return true;
  engine::Log::Warning(
      "GameNotificationIgnoreRegister: {} has category {} in "
      "{}, which is none; left unbound",
      gameObject() ? gameObject()->name() : std::string(), static_cast<int>(record.category), which);
  return false;
}

std::shared_ptr<engine::Subscription> GameNotificationIgnoreRegister::BindRecord(const Data& record, bool watched) {
  GameNotificationSystem* hub = Hub();
  auto entry = hub ? hub->GetData(record.category, record.targetIdx, record.targetSubIdx) : nullptr;
  if (!entry) return nullptr;
  return std::make_shared<engine::Subscription>(entry->on.Subscribe([this, watched](bool v) {
    // The watched record stores its state, the ignore record does not. With reverse set, a value
    // of false gives on = true.
    if (watched) notiData.on = v != notiData.reverse;
    UpdateActive();
  }));
}

void GameNotificationIgnoreRegister::Awake() {
  if (notiData.awakeRegit && Valid(notiData, "notiData"))
    if (auto bound = BindRecord(notiData, true)) disposables.Add(std::move(*bound));
  if (ignoreData.awakeRegit && Valid(ignoreData, "ignoreData"))
    if (auto bound = BindRecord(ignoreData, false)) disposables.Add(std::move(*bound));
}

void GameNotificationIgnoreRegister::OnDestroy() {
  disposables.Clear();
  for (Data* record : {&notiData, &ignoreData})
    if (record->disposables) record->disposables->Dispose();
}

void GameNotificationIgnoreRegister::Init() {
  if (!ignoreData.awakeRegit) {
    // The old binding goes first, so a repeated Init does not leave two callbacks on the entry.
    if (ignoreData.disposables) ignoreData.disposables->Dispose();
    ignoreData.disposables = BindRecord(ignoreData, false);
  }
  if (!notiData.awakeRegit) {
    if (notiData.disposables) notiData.disposables->Dispose();
    notiData.disposables = BindRecord(notiData, true);
  }
  // Needed even when no entry was found to bind, since then no callback has refreshed the dot.
  UpdateActive();
}

void GameNotificationIgnoreRegister::UpdateActive() {
  GameNotificationSystem* hub = Hub();
  // A missing ignore entry counts as off.
  auto ignore = hub ? hub->GetData(ignoreData.category, ignoreData.targetIdx, ignoreData.targetSubIdx) : nullptr;
  // The ignore state is read from the hub at this moment, not from the record.
  KrUtility::SetActiveCheck(redDot, notiData.on && !(ignore && ignore->on.Value()));
}

void GameNotificationIgnoreRegister::UpdateRedDotPos(engine::Vector3 worldPos) {
  if (engine::GameObject* dot = redDot.Get())
    if (engine::Transform* t = dot->transform()) t->SetPosition(worldPos);
}

}  // namespace Kestrune
