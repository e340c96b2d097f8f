/*
 * Flies a reward icon from a start point through a middle point to an end point. SetPlayIcon()
 * picks the image, sets its sprite and builds a tween sequence, whose last step calls Arrive().
 * Arrive() shows the hit effect, starts the countdown to the icon's release, plays the sound and
 * runs the caller's callback. Since all of this happens over time, the closures hold a Ref to the
 * icon and check it, and OnDestroy() cancels both the flight and the pending release.
 */
#include "ui/RewardIcon.h"

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "game/TimeSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(RewardIcon);
ENGINE_DEFINE_FIELDS(RewardIcon) {
  fields.Add("classSkillRoot", &RewardIcon::classSkillRoot)
      .Add("classSkillIcon", &RewardIcon::classSkillIcon)
      .Add("commonIcon", &RewardIcon::commonIcon)
      .Add("icon", &RewardIcon::icon)
      .Add("animator", &RewardIcon::animator)
      .Add("secondMoveTime", &RewardIcon::secondMoveTime)
      .Add("firstEffectTime", &RewardIcon::firstEffectTime)
      .Add("hitEffect", &RewardIcon::hitEffect);
}

namespace {
// Shown once the frame's layout has run, so it never flashes at its old place.
engine::Routine ShowIconAtEndOfFrame(engine::Ref<engine::Image> image) {
  co_await engine::WaitForEndOfFrame();
  if (engine::Image* i = image.Get()) KrUtility::SetActiveCheck(i->gameObject(), true);
}
}  // namespace

std::shared_ptr<engine::Sprite> RewardIcon::FindIconSprite(const std::string& name) {
  Config* config = Config::Instance();
  if (!config) return nullptr;
  // The first atlas holding the name wins, so the order decides which sprite is used when several
  // share a name.
  for (const char* atlas : {"hud", "dynamicshop", "dynamic", "icon", "icon_stage", "Trophy", "common"})
    if (auto sprite = config->GetAtlasImg(atlas, name)) return sprite;
  engine::Log::Warning("RewardIcon: no atlas has the sprite \"{}\"", name);
  return nullptr;
}

void RewardIcon::SetPlayIcon(engine::Vector3 worldStartPos, engine::Vector3 worldMiddlePos,
                             engine::Vector3 worldEndPos, const std::string& Icon, RewardIconType type,
                             std::function<void()> OnEnd, const std::string& endSoundKey, float delay,
                             const std::string& Ani, float firsttime) {
  KrUtility::SetActiveCheck(classSkillRoot, type == RewardIconType::ClassSkill);
  if (engine::Image* common = commonIcon.Get()) KrUtility::SetActiveCheck(common->gameObject(), type == RewardIconType::Common);
  // For any type other than these two, icon keeps the image it already had.
  if (type == RewardIconType::Common) icon = commonIcon;
  if (type == RewardIconType::ClassSkill) icon = classSkillIcon;
  StartCoroutine(ShowIconAtEndOfFrame(icon));
  // The icon is moved to its start point in this call, ahead of the end-of-frame routine that
  // makes the image visible.
  transform()->SetPosition(worldStartPos);
  if (engine::Image* image = icon.Get()) image->SetSprite(FindIconSprite(Icon).get());
  if (engine::Animator* anim = animator.Get()) anim->Play(Ani, 0, 0.0f);

  engine::Ref<RewardIcon> self(this);
  auto moveTo = [self](engine::Vector3 target, float seconds, engine::Ease ease) {
    return engine::Tweens::To([self] { return self ? self->transform()->position() : engine::Vector3{}; },
                              [self](engine::Vector3 p) {
                                if (!self) return;
                                engine::Transform* t = self->transform();
                                t->SetPosition(p);
                                const engine::Vector3 local = t->localPosition();
                                // The path is given in world space, but the local depth is set to
                                // zero on each step so the icon stays in its parent's plane.
                                t->SetLocalPosition({local.x, local.y, 0});
                              },
                              target, seconds)
        .SetEase(ease);
  };
  // A second call on the same icon drops the earlier flight, along with its arrival callback, so
  // two sequences do not pull at one transform.
  if (flight_) flight_.Kill();
  flight_ = engine::Tweens::MakeSequence();
  // The steps run one after another. With a delay of 0.5, a firsttime of 0.3, a firstEffectTime of
  // 0.2 and a secondMoveTime of 0.4, "Hide" starts at 1.0 seconds and the icon arrives at 1.4.
  flight_.AppendInterval(delay);
  flight_.Append(moveTo(worldMiddlePos, firsttime, engine::Ease::InQuart));
  flight_.AppendInterval(firstEffectTime);
  flight_.AppendCallback([self] {
    if (RewardIcon* r = self.Get())
      if (engine::Animator* anim = r->animator.Get()) anim->Play("Hide", 0, 0.0f);
  });
  flight_.Append(moveTo(worldEndPos, secondMoveTime, engine::Ease::InCirc));
  flight_.AppendCallback([self, onEnd = std::move(OnEnd), endSoundKey] {
    if (RewardIcon* r = self.Get()) r->Arrive(onEnd, endSoundKey);
  });
}

void RewardIcon::Arrive(std::function<void()> onEnd, const std::string& endSoundKey) {
  KrUtility::SetActiveCheck(hitEffect, true);
  engine::Ref<RewardIcon> self(this);
  // The release waits for the countdown so that the hit effect has time to be seen. The
  // subscription is stored before the callback runs, so if that destroys the icon, OnDestroy() can
  // still dispose of it.
  release_ = TimeSystem::CreateCountDownObservable(1).Subscribe([](const float&) {}, [self] {
    RewardIcon* r = self.Get();
    if (!r) return;
    engine::AssetStore::ReleaseOrDestroy(r->gameObject());
  });
  if (!endSoundKey.empty())
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(endSoundKey);
  // The callback comes last because it may do anything to the icon; no member is used after it. An
  // empty callback is allowed.
  if (onEnd) onEnd();
}

void RewardIcon::OnDestroy() {
  if (flight_) flight_.Kill();
  // Ends the countdown if the icon is destroyed first, so no release is attempted later.
  release_.Dispose();
}

}  // namespace Kestrune
