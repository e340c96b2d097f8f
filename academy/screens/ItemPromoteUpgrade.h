#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class PromoteData;
class Student_PromoteData;

// One upgrade row of a promotion page: the exam time (type 0) or the examinees at once (type 1) of a room, or the
// exam time of every lane of a field for one price. It shows the value at the current level and the price of the
// next, follows the stage's money, and hides its button at the maximum.
class ItemPromoteUpgrade : public engine::Behaviour {
  ENGINE_TYPE(ItemPromoteUpgrade, engine::Behaviour)
  ENGINE_FIELDS(ItemPromoteUpgrade)

 public:
  static constexpr const char* PlusKey = "str_plus";
  static constexpr const char* SecondKey = "str_second";

  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> valueText;
  engine::Ref<ButtonPressed> upBtn;
  // The disabled look over the button; runs the same handler, so a short tap still reaches the money check.
  engine::Ref<engine::Button> upDisableBtn;
  int type = -1;
  const Student_PromoteData* td = nullptr;
  std::shared_ptr<PromoteData> pd;
  std::vector<std::shared_ptr<PromoteData>> pdList;
  engine::SubscriptionGroup disposables;

  // A room's upgrade of `upgradeType`.
  void Set(int upgradeType, const Student_PromoteData* tableData, std::shared_ptr<PromoteData> promoteData);
  // A field's upgrade of `upgradeType` over every lane's record, in lane order; the last lane leads.
  void Set(int upgradeType, std::vector<std::shared_ptr<PromoteData>> promoteData);
  void Refresh();
  void RefreshField();
  void OnClickLevelUp();
  void OnClickLevelUpField();
  engine::Transform* GetBtnTrans() const;
  void Dispose() { disposables.Clear(); }

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  // The entry `type` of a record's levels; 0 when it has none.
  int LevelOf(const PromoteData* record) const;
  void Bind(bool field);
  void Show(const engine::BigInteger& price, int level, int max);
  int upListener_ = -1;
  int disableListener_ = -1;
};

}  // namespace Kestrune
