/*
 * Runs delayed callbacks, repeats an animator state until it takes hold, finds where a collected
 * reward should fly to, and copies an image from the data folder to the persistent one. The delays
 * are coroutines started on a Behaviour that the caller passes in, which hands back a handle to
 * follow them by. The functions keep no state of their own between calls. Missing HUDs, animators
 * and files end in an empty result or a log line, not an exception raised here.
 */
#include "game/RootUtilities.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

namespace {

// The callback is taken by value, so the coroutine frame owns it for the whole wait; a reference
// could dangle once the caller has returned.
engine::Routine WaitTime(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds(seconds);
  if (action) action();
}

engine::Routine WaitEndFrames(std::function<void()> action, int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::WaitForEndOfFrame();
  if (action) action();
}

// A relative path that stays inside the folder it is joined to.
bool IsContainedRelative(const std::filesystem::path& path) {
  // The root name is tested apart because on Windows "C:x" has one without being absolute, and
  // joining it could replace the base folder.
  if (path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace

engine::RoutineHandle RootUtilities::WaitTimeAndCallback(engine::Behaviour& owner, float seconds,
                                                         std::function<void()> action) {
  return owner.StartCoroutine(WaitTime(seconds, std::move(action)));
}

engine::RoutineHandle RootUtilities::WaitEndFrameCallback(engine::Behaviour& owner, std::function<void()> action,
                                                          int frames) {
  // With no frames to wait, the action runs before this call returns and the handle is empty, so a
  // caller must not rely on it being deferred.
  if (frames <= 0) {
    if (action) action();
    return {};
  }
  return owner.StartCoroutine(WaitEndFrames(std::move(action), frames));
}

engine::Routine RootUtilities::WaitAnimatorStateChange(engine::Ref<engine::Animator> animator, std::string state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
  while (true) {
    co_await engine::WaitForEndOfFrame();
    // The reference is resolved again after each wait, as the animator may have been destroyed
    // meanwhile; that ends the routine.
    engine::Animator* a = animator.Get();
    if (!a || a->GetCurrentAnimatorStateInfo(0).IsName(state)) co_return;
    a->Play(state);
  }
}

engine::Vector3 RootUtilities::GetRewardEndPos(UISystem* ui, GameType mode, int type, int idx) {
  if (!ui) return {};
  if (type == static_cast<int>(Config::RewardType::Currency)) {
    if (mode == GameType::Seasonal) {
      if (auto* hud = ui->GetUI<HUDSeasonalTotal>()) return hud->GetHUDWorldPos(idx);
    } else if (mode == GameType::Main) {
      if (auto* hud = ui->GetUI<HUDTotal>()) return hud->GetHUDWorldPos(idx);
    }
    return {};
  }
  // The range test relies on the seasonal card types lying next to each other in the enum, from
  // SManager to SFacility_Random.
  const bool seasonalCard = type >= static_cast<int>(Config::RewardType::SManager) &&
                            type <= static_cast<int>(Config::RewardType::SFacility_Random);
  if (seasonalCard && mode == GameType::Seasonal) {
    if (auto* hud = ui->GetUI<HUDSeasonalTotal>())
      if (HUDSeasonalBottom* bottom = hud->GetHudBottom())
        if (engine::Transform* target = bottom->GetRewardTrans(type)) return target->position();
  }
  // A default position means that no target was found.
  return {};
}

bool RootUtilities::CopyImage(const std::string& path) {
  const std::filesystem::path relative(path);
  if (!IsContainedRelative(relative)) {
    engine::Log::Warning("CopyImage: \"{}\" is not a relative path inside the data folder; nothing copied", path);
    return false;
  }
  const std::filesystem::path source = engine::Paths::DataPath() / relative;
  std::error_code ec;
  const bool isFile = std::filesystem::is_regular_file(source, ec);
  const std::optional<std::string> bytes = isFile ? engine::AtomicFile::Read(source) : std::nullopt;
  if (!bytes) {
    engine::Log::Warning("CopyImage: cannot read \"{}\"; nothing copied", source.string());
    return false;
  }
  const std::filesystem::path target = engine::Paths::PersistentDataPath() / relative;
  // The error code is not looked at here; if the folder could not be made, the write below fails
  // and reports it.
  std::filesystem::create_directories(target.parent_path(), ec);
  if (!engine::AtomicFile::Write(target, *bytes)) {
    engine::Log::Warning("CopyImage: cannot write \"{}\"", target.string());
    return false;
  }
  return true;
}

}  // namespace Kestrune
