#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class PageMiniGameLuckyBeed;

// One bead of the lucky-bead board: closed it hides a currency reward or the fail face; its animator shows the
// pick and the opening, and raises the events that move the board on.
class ItemLuckyBeed : public engine::Behaviour {
  ENGINE_TYPE(ItemLuckyBeed, engine::Behaviour)
  ENGINE_FIELDS(ItemLuckyBeed)

 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Button> button;
  Config::RewardInfo reward;
  bool isFail = false;
  int failPercent = 0;
  PageMiniGameLuckyBeed* ui = nullptr;
  int idx = -1;
  std::string atlasName = "LuckyBeed";
  std::string failIconName = "LuckyBeed_Icon_Fail";
  // Picked and failed in this round.
  bool isOpened = false;

  void Init(PageMiniGameLuckyBeed* page, int index);
  void Set(bool fail, const Config::RewardInfo& value, int percent);
  void PlayAni(const std::string& state);
  // The length of the state playing now; 0 without an animator.
  float GetAniTime() const;
  // The bead's button.
  void Select();
  // After the continue advert: pickable again with a pick that cannot fail, unless this is the failed bead.
  void SetContinue();
  void Interactable(bool value);
  bool IsInteractable() const;
  // Opened by another bead's pick.
  void Open(bool isSuccess);
  // The state last asked for (for tests).
  const std::string& State() const { return state_; }

  // Animation events.
  void ShowEffect();
  void OpenAll();
  void ShowFail();
  void Refresh();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;

 private:
  std::string state_;
  std::shared_ptr<engine::Sprite> sprite_;
};

}  // namespace Kestrune
