/*
 * Shows a pooled result emoji over a student, either on a percent roll or because the camera is
 * near. ShowEmoji calls Rolls and, on a hit, ShowRolled; ShowFullLineEmoji tests the distance and
 * goes through Play. Init has to run first, since the chances start at 0 and a draw from 1 to 100
 * never hits 0. The caller's end action needs care in any change: a path either hands it to the
 * emoji or runs it on the spot.
 */
#include "academy/economy/EmojiSystem.h"

#include "academy/world/InGameStudyResultUI.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Object.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

void EmojiSystem::Init() {
  const Define* define = tables_.GetTable<Define>();
  auto read = [define](const char* key) { return TruncateToInt(DefineExtension::FValue(define, key)); };
  student_success_emoji_percent = read("student_success_emoji_percent");
  student_fail_emoji_percent = read("student_fail_emoji_percent");
  student_retry_emoji_percent = read("student_retry_emoji_percent");
  student_emoji_time = read("student_emoji_time");
}

int EmojiSystem::Draw() const {
  return neighbours_.draw ? neighbours_.draw() : engine::Random::Default().Range(1, 101);
}

bool EmojiSystem::CanMake(const GameRoot* root) const {
  const EffectPathAttribute& path = InGameStudyResultUI::EffectPath();
  if (root && engine::AssetStore::Exists(path.Path)) return true;
  engine::Log::Warning("EmojiSystem: the emoji \"{}\" cannot be made", path.Path);
  return false;
}

bool EmojiSystem::Play(engine::Transform* trans, std::function<void(InGameStudyResultUI*)> onReady) const {
  const engine::Vector3 position = trans->position();
  if (neighbours_.play) return neighbours_.play(position, trans, std::move(onReady));
  GameRoot* root = GameRoot::GetInstance();
  if (!CanMake(root)) return false;
  root->EffectSystem().MultiPlay<InGameStudyResultUI>(position, std::move(onReady), trans);
  return true;
}

bool EmojiSystem::Rolls(engine::Transform* trans, bool isSuccess, bool isRetry) const {
  // A retry wins over success. The draw is made before the check that `trans` is alive, so each
  // call uses up one number; a chance of 30 hits on draws 1 to 30.
  const int chance = isRetry     ? student_retry_emoji_percent
                     : isSuccess ? student_success_emoji_percent
                                 : student_fail_emoji_percent;
  const int r = Draw();
  return chance >= r && engine::IsAlive(trans);
}

bool EmojiSystem::ShowRolled(engine::Transform* trans, bool isSuccess, bool isRetry, InplaceAction endEvent) {
  const int seconds = student_emoji_time;
  if (neighbours_.play) {
    // std::function needs a copyable callable, so the action sits behind a shared pointer. This
    // method keeps its own hold on it and can still run it when nothing was made.
    auto pending = std::make_shared<InplaceAction>(std::move(endEvent));
    const bool made = Play(trans, [isSuccess, isRetry, seconds, pending](InGameStudyResultUI* emoji) {
      emoji->SetResult(isSuccess, isRetry, seconds, std::move(*pending));
      emoji->SetAutoRemove(true, static_cast<float>(seconds));
    });
    // Whoever chains to the emoji's end goes on without it.
    if (!made && *pending) (*pending)();
    return made;
  }
  GameRoot* root = GameRoot::GetInstance();
  // Checked before the action is moved into the callback, because after that it could no longer be
  // run from here.
  if (!CanMake(root)) {
    if (endEvent) endEvent();
    return false;
  }
  // The end is held in place by the emoji's own callback, so a shown emoji allocates nothing.
  root->EffectSystem().MultiPlay<InGameStudyResultUI>(
      trans->position(),
      [isSuccess, isRetry, seconds, end = std::move(endEvent)](InGameStudyResultUI* emoji) mutable {
        emoji->SetResult(isSuccess, isRetry, seconds, std::move(end));
        emoji->SetAutoRemove(true, static_cast<float>(seconds));
      },
      trans);
  return true;
}

void EmojiSystem::ShowFullLineEmoji(engine::Transform* trans) {
  if (!engine::IsAlive(trans)) return;
  engine::Vector3 camera;
  if (neighbours_.cameraPosition) {
    if (!neighbours_.cameraPosition(camera)) return;
  } else {
    GameRoot* root = GameRoot::GetInstance();
    const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
    const engine::Camera* main = mode ? mode->MainCamera() : nullptr;
    if (!main) return;
    camera = main->transform()->position();
  }
  const engine::Vector3 d = camera - trans->position();
  // Squares are compared to avoid a root: the limit 150 is about 12.2 units. An offset of (10, 5,
  // 4) gives 141 and shows, (10, 5, 5) gives 150 and does not.
  if (d.x * d.x + d.y * d.y + d.z * d.z >= kFullLineDistanceSq) return;
  const int seconds = student_emoji_time;
  Play(trans, [seconds](InGameStudyResultUI* emoji) {
    emoji->SetFullLine();
    emoji->SetAutoRemove(true, static_cast<float>(seconds));
  });
}

}  // namespace Kestrune
