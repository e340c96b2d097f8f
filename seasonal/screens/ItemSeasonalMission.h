#pragma once

#include <cstdint>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "seasonal/SeasonalSystem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ProgressText;

// One seasonal mission slot on the seasonal HUD: what the mission is about, its title, its progress, its
// reward and the claim at the goal, or a shortcut to where it advances. A slot without a mission hides.
class ItemSeasonalMission : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemSeasonalMission, engine::Behaviour)
  ENGINE_FIELDS(ItemSeasonalMission)

 public:
  static constexpr const char* Atlas = "seasonal_common";
  static constexpr const char* BoxAtlas = "dynamicshop";

  engine::Ref<engine::Image> targetImg;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Slider> slider;
  engine::Ref<ProgressText> sliderText;
  engine::Ref<engine::GameObject> claimTextObj;
  engine::Ref<engine::GameObject> claimObj;
  engine::Ref<engine::Image> rewardImg;
  engine::Ref<engine::Button> claimBtn;
  engine::Ref<engine::Image> claimRewardIcon;
  engine::Ref<engine::Button> shortcutBtn;
  int slot = -1;
  SeasonalSystem::SeasonalMissionInfo* info = nullptr;

  void Init(int slot);
  void SetTargetImg();
  void RefreshText() override;
  void OnClickClaim();
  void OnClickShortCut();
  // The bar's value: progress × 100 integer-divided by the goal, in hundredths; a goal of 0 or less reads full.
  static float Ratio(const engine::BigInteger& progress, const engine::BigInteger& goal);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void OnProgress(const engine::BigInteger& x);
  void Unregister();
  engine::SubscriptionGroup disposables;
  // The watched mission's goal and type, kept so the watch never reads a rebuilt list.
  engine::BigInteger goal_{0};
  int kind_ = -1;
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
