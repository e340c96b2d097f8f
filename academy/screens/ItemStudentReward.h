#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class StudentLevelData;
class Student_Upgrade_RewardData;

// One level reward of a student category: its threshold, its reward cards, and the claim button once the exp
// reaches the threshold.
class ItemStudentReward : public engine::Behaviour {
  ENGINE_TYPE(ItemStudentReward, engine::Behaviour)
  ENGINE_FIELDS(ItemStudentReward)

 public:
  engine::Ref<engine::Text> levelText;
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  engine::Ref<engine::GameObject> rewardDoneObj;
  engine::Ref<engine::Button> getBtn;
  engine::Ref<engine::Text> getBtnText;
  const Student_Upgrade_RewardData* td = nullptr;
  std::shared_ptr<StudentLevelData> userData;
  std::vector<engine::BigInteger> realReward;
  bool rewardDone = false;

  void Set(const Student_Upgrade_RewardData& row);
  void RefreshBtn();
  void OnClickGet();

  // What reward `j` of the row grants: its value (the test group's when `groupB`), times the academy income for
  // money, over 100, plus the student trophy's percent except for boxes.
  static engine::BigInteger RewardAmount(int type, int idx, int value, const engine::BigInteger& academyIncome,
                                         int trophyPercent);

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
