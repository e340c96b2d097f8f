#pragma once

#include <functional>
#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;

// A facility's icon with an optional money line, over a facility (its run, its saved product, its closed look),
// a guest (its order) or a worker (the order it carries).
class InGameSeasonalOrderUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalOrderUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalOrderUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalOrderUI);
  enum class AniState { Idle = 0, Work = 1, NoAni = 2 };
  static constexpr const char* IconAtlas = "icon_stage";

  engine::Ref<engine::GameObject> moneyRoot;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> backImg;
  engine::Ref<engine::Image> iconImg;
  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<engine::Animator> anim;
  AniState aniState = AniState::NoAni;
  engine::Ref<GameNotificationRegister> reddot;
  std::function<void()> click;

  // Placed at `parent`, without its back icon and money line.
  void Init(engine::Transform* parent) override;
  void SetIcon(int index);
  void SetBackIcon(bool show, int index);
  void SetMoneyActive(bool show);
  void SetMoney(const std::string& text);
  void SetBg(bool show);
  void SetProgress(float progress);
  // The dimmed look of a closed facility's icon.
  void SetBtn();
  void SetAni(AniState state) { aniState = state; }
  // The red dot follows the facility's level-up badge.
  void SetReddot(int index);

  static const char* AniName(AniState state);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Kestrune
