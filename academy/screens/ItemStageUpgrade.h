#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One row of the stage page: a stage that is open (the current one or one already cleared) or locked, with the
// fame that counts toward entering it. The row of the stage after the current one is where the player moves on.
class ItemStageUpgrade : public engine::Behaviour {
  ENGINE_TYPE(ItemStageUpgrade, engine::Behaviour)
  ENGINE_FIELDS(ItemStageUpgrade)

 public:
  static constexpr const char* NameFormatKey = "str_student_page_stage_name";
  static constexpr const char* NextUpdateKey = "str_next_update";
  static constexpr const char* ThumbnailFormat = "Icon_Stage_Thumbnail_{0:D2}";

  std::vector<engine::Ref<engine::Text>> nameText;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::Text> lockFameText;
  engine::Ref<engine::GameObject> fameEnoughObj;
  engine::Ref<engine::GameObject> fameNotEnoughObj;
  engine::Ref<engine::GameObject> openObj;
  std::vector<engine::Ref<engine::Image>> stageIcon;
  engine::Ref<engine::GameObject> curFameRoot;
  engine::Ref<engine::Text> curFameText;
  engine::Ref<engine::GameObject> nowObj;
  engine::Ref<engine::GameObject> clearObj;
  engine::Ref<engine::GameObject> fingerObj;

  // The stage of the row; -1 for a row never given one (a teaser of the layout).
  int stage = -1;
  bool isOpen = false;
  bool isUnlock = false;
  bool isEnoughFame = false;
  bool isNow = false;
  // The current stage's fame, while the row shows it.
  engine::SubscriptionGroup disposables;

  void Set(int stage);
  void RefreshText();
  void OnClick();
  void GoNextStage();
  void SendStageClearLog();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
