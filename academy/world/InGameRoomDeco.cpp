/*
 * Decides which decorations of a room show at a level and stages the appearance of a newly reached
 * one. The control fills its list and the missing levels in Awake, then CheckDecoObj sets the
 * active flags and compares the newest reached object with lastOpenObj. A first check or an
 * unchanged result is applied quietly; a new object is hidden again and handed to DecoOpenProc,
 * which shows it after the effect.
 */
#include "academy/world/InGameRoomDeco.h"

#include <charconv>
#include <string>
#include <system_error>

#include "core/sound/SoundPlayer.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomDeco);
ENGINE_REGISTER_COMPONENT(InGameRoomDecoControl);
ENGINE_DEFINE_FIELDS(InGameRoomDeco) { fields.Add("OpenLevel", &InGameRoomDeco::OpenLevel); }
ENGINE_DEFINE_FIELDS(InGameRoomDecoControl) {
  fields.Add("decoList", &InGameRoomDecoControl::decoList);
  fields.Add("decoOpenList", &InGameRoomDecoControl::decoOpenList);
  fields.Add("openDelay", &InGameRoomDecoControl::openDelay);
  fields.Add("inactiveBefore", &InGameRoomDecoControl::inactiveBefore);
  fields.Add("lastOpenObj", &InGameRoomDecoControl::lastOpenObj);
}

void InGameRoomDeco::SetOpenLevelFromName() {
  const std::string& name = gameObject()->name();
  std::string digits;
  for (char c : name)
    if (c >= '0' && c <= '9') digits.push_back(c);
  OpenLevel = 0;
  if (digits.empty()) return;
  int value = 0;
  // A number too large for an int comes back as an error, not an exception, and OpenLevel keeps
  // the 0 set above.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    engine::Log::Warning("InGameRoomDeco: the digits of \"{}\" do not fit a level; it opens from 0", name);
    return;
  }
  OpenLevel = value;
}

void InGameRoomDeco::Awake() {
  if (OpenLevel == -1) SetOpenLevelFromName();
}

namespace {

// The decorations under `go` whose objects are active themselves up to the control, parent before children.
void CollectActive(engine::GameObject* go, std::vector<engine::Ref<InGameRoomDeco>>& out) {
  // An inactive object ends the walk for its whole subtree, so active decorations below it are
  // left out as well.
  if (!go->activeSelf()) return;
  for (InGameRoomDeco* deco : go->GetComponents<InGameRoomDeco>()) out.emplace_back(deco);
  for (engine::Transform* child : go->transform()->children()) CollectActive(child->gameObject(), out);
}

}  // namespace

void InGameRoomDecoControl::Awake() {
  if (decoList.empty()) {
    // The children's own Awake has not run yet, so their active flags are read directly.
    for (engine::Transform* child : transform()->children()) CollectActive(child->gameObject(), decoList);
  }
  // Inactive decorations have not read their level yet.
  for (auto& deco : decoList)
    if (InGameRoomDeco* d = deco.Get(); d && d->OpenLevel < 0) d->SetOpenLevelFromName();
  firstCheck = false;
}

engine::GameObject* InGameRoomDecoControl::DecoObject(int idx) const {
  if (idx < 0 || static_cast<size_t>(idx) >= decoList.size()) return nullptr;
  InGameRoomDeco* deco = decoList[static_cast<size_t>(idx)].Get();
  return deco ? deco->gameObject() : nullptr;
}

int InGameRoomDecoControl::CheckDecoObj(int level) {
  if (decoList.empty()) return -1;
  // Starting from the last shown object means a level that reaches nothing counts as no change.
  engine::GameObject* newest = lastOpenObj.Get();
  int idx = -1;
  for (size_t i = 0; i < decoList.size(); ++i) {
    InGameRoomDeco* deco = decoList[i].Get();
    if (!deco || level < deco->OpenLevel) continue;
    newest = deco->gameObject();
    // Counts reached entries, so it equals the list position only while the list ascends by
    // OpenLevel and has no empty entries. With levels 0, 3 and 5, level 4 ends at 1, the second
    // decoration.
    ++idx;
  }
  for (size_t i = 0; i < decoList.size(); ++i) {
    InGameRoomDeco* deco = decoList[i].Get();
    if (!deco) continue;
    // With inactiveBefore this pass hides every decoration, and the newest is switched on again
    // further down or by the routine.
    KrUtility::SetActiveCheck(deco->gameObject(), !inactiveBefore && level >= deco->OpenLevel);
  }

  const bool revealed = newest != lastOpenObj.Get() && newest != nullptr && firstCheck;
  if (!revealed) {
    if (inactiveBefore) KrUtility::SetActiveCheck(newest, true);
    lastOpenObj = newest;
    firstCheck = true;
    return -1;
  }
  KrUtility::SetActiveCheck(newest, false);
  // Stored before the effect ends, so a repeated check at the same level is no second reveal; it
  // shows the object without waiting.
  lastOpenObj = newest;
  firstCheck = true;
  if (isActiveAndEnabled()) {
    StartCoroutine(DecoOpenProc(idx));
    return idx;
  }
  // No routine runs on an inactive control: the decoration shows at once and the camera stays.
  KrUtility::SetActiveCheck(newest, true);
  return -1;
}

engine::Routine InGameRoomDecoControl::DecoOpenProc(int idx) {
  engine::Ref<engine::GameObject> effect;
  if (idx >= 0 && static_cast<size_t>(idx) < decoOpenList.size()) effect = decoOpenList[static_cast<size_t>(idx)];
  if (!effect) {
    KrUtility::SetActiveCheck(DecoObject(idx), true);
    co_return;
  }
  engine::Ref<engine::GameObject> before(DecoObject(idx - 1));
  // With inactiveBefore, CheckDecoObj has just hidden this one too; it is brought back so the
  // place is not bare during the effect. For idx 0 there is none before.
  KrUtility::SetActiveCheck(before.Get(), true);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("OpenObject");
  // Hidden and shown again, the effect restarts.
  effect->SetActive(false);
  effect->SetActive(true);
  co_await engine::WaitForSeconds(openDelay);
  KrUtility::SetActiveCheck(DecoObject(idx), true);
  // The older decoration goes only after the new one is on, which leaves no gap between them.
  KrUtility::SetActiveCheck(before.Get(), !inactiveBefore);
}

}  // namespace Kestrune
