#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "ui/ItemCardItem.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class ItemToolTip;
class Onetime_Event_RewardData;

// One reward article of a step: a reward card with its tooltip, or the step's legendary manager.
class ItemOneTimeArticle : public ItemCardItem {
  ENGINE_TYPE(ItemOneTimeArticle, ItemCardItem)
  ENGINE_FIELDS(ItemOneTimeArticle)

 public:
  engine::Ref<ItemToolTip> toolTip;
  engine::Ref<engine::Button> iconBtn;
  float toolTipTime = 3.0f;
  bool isManager = false;
  int managerIndex = 0;
  // Runs in place of the article's own click when set (the manager choice).
  std::function<void()> onClickAction;

  void Set(int rewardType, int rewardIdx, const engine::BigInteger& amount) override;
  void OnClick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HideToolTip();
  // Shows for toolTipTime, or until the screen is pressed.
  engine::Routine ToolTipRoutine();
  engine::RoutineHandle toolTipRoutine_;
};

// One step reward of the event page: its level, its articles, and a free or paid claim button that the step's
// state locks, opens or marks as claimed.
class ItemOnetimeReward : public engine::Behaviour {
  ENGINE_TYPE(ItemOnetimeReward, engine::Behaviour)
  ENGINE_FIELDS(ItemOnetimeReward)

 public:
  engine::Ref<engine::Animator> itemAnim;
  engine::Ref<GameNotificationRegister> redDot;
  engine::Ref<engine::Text> levelText;
  std::vector<engine::Ref<ItemOneTimeArticle>> itemList;
  engine::Ref<engine::GameObject> btnObj;
  engine::Ref<engine::Button> freeBtn;
  engine::Ref<engine::Button> cashBtn;
  engine::Ref<engine::Text> cashBtnText;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::GameObject> lockImg;
  engine::Ref<engine::GameObject> lockEffect;
  engine::Ref<engine::GameObject> completeObj;

  const Onetime_Event_RewardData* td = nullptr;
  bool isLock = false;
  std::function<void()> listRefreshAction;
  int oldLevel = 0;
  std::string productId;
  // The Shop_Data row that sells the step; -1 for a free step.
  int shopIndex = -1;

  void Set(const Onetime_Event_RewardData* row, std::function<void()> refresh);
  void OnLevelUp(int level);
  void SetNewEvent() {
    isLock = false;
    oldLevel = 0;
  }
  void CheckCondition();
  // A press on the free or the paid button.
  void OnClickReward();
  // Whether the step is claimed.
  bool IsClaimed() const;

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  // Grants the step in one go, then shows what it gave; the popup's close runs the last-step check.
  void GetReward();
  void ChooseManager(ItemOneTimeArticle* article);
};

}  // namespace Kestrune
