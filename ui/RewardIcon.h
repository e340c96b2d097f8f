#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

namespace Kestrune {

// One icon that jumps to a middle point, waits there a moment and flies on to a HUD element, with a burst and a
// sound on arrival; it releases itself a second later. Made per flight from "UI/Component/Reward_Icon".
class RewardIcon : public engine::Behaviour {
  ENGINE_TYPE(RewardIcon, engine::Behaviour)
  ENGINE_FIELDS(RewardIcon)

 public:
  static constexpr const char* TemplateKey = "UI/Component/Reward_Icon";
  enum class RewardIconType : int32_t { Common = 0, ClassSkill = 1 };

  engine::Ref<engine::GameObject> classSkillRoot;
  engine::Ref<engine::Image> classSkillIcon;
  engine::Ref<engine::Image> commonIcon;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Animator> animator;
  float secondMoveTime = 1.5f;
  float firstEffectTime = 0.7f;
  engine::Ref<engine::GameObject> hitEffect;

  void SetPlayIcon(engine::Vector3 worldStartPos, engine::Vector3 worldMiddlePos, engine::Vector3 worldEndPos,
                   const std::string& Icon, RewardIconType type, std::function<void()> OnEnd,
                   const std::string& endSoundKey, float delay, const std::string& Ani, float firsttime);

  // The sprite of that name from the first atlas of the icon chain that has it, then "common"; null, with one
  // warning naming it, when none has.
  static std::shared_ptr<engine::Sprite> FindIconSprite(const std::string& name);

 protected:
  void OnDestroy() override;

 private:
  void Arrive(std::function<void()> onEnd, const std::string& endSoundKey);

  engine::Sequence flight_;
  engine::Subscription release_;
};

}  // namespace Kestrune
