#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class Admissions_Office;
class Admissions_OfficeData;
class ButtonPressed;
class FacilityData;
class Sorting_Hat;
class Sorting_HatData;

// One slot's row in the admission office or sorting hat panel. An open slot shows its level, seconds per
// student and wait line, and levels up through a hold-to-repeat button; a closed slot offers to be added for
// its price and fame hurdle, once every earlier slot is open. Each upgrade has a twin in the disabled look that
// runs the same handler, so a tap on an unaffordable upgrade still reaches the money check.
class ItemFacilityUpgrade : public engine::Behaviour {
  ENGINE_TYPE(ItemFacilityUpgrade, engine::Behaviour)
  ENGINE_FIELDS(ItemFacilityUpgrade)

 public:
  // Template fields.
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> infoObj;
  engine::Ref<engine::Text> infoText;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Text> waitText;
  engine::Ref<engine::GameObject> waitReddot;
  engine::Ref<engine::GameObject> addObj;
  engine::Ref<ButtonPressed> upBtn;
  engine::Ref<engine::Text> upPriceText;
  engine::Ref<engine::Button> upDisableBtn;
  engine::Ref<engine::Button> addBtn;
  engine::Ref<engine::Button> addDisableBtn;
  engine::Ref<engine::Text> addPriceText;
  engine::Ref<engine::GameObject> needFame;
  engine::Ref<engine::GameObject> notEnoughFame;
  std::vector<engine::Ref<engine::Text>> fameText;

  // State.
  int slotIdx = -1;
  bool isAdmission = false;
  engine::SubscriptionGroup disposables;
  // The price of the row's button: the level-up of an open slot, the slot itself for a closed one; -1 none.
  engine::BigInteger curPrice{-1};
  std::shared_ptr<FacilityData> userData;
  const Admissions_OfficeData* admissionTd = nullptr;
  const Admissions_Office* admissionTable = nullptr;
  const Sorting_HatData* hatTd = nullptr;
  const Sorting_Hat* hatTable = nullptr;
  int roomOrder = 0;
  bool isOpen = false;
  std::function<void()> onChangeLevel;
  // Every earlier slot is open, so this one may be added.
  bool havePrevItem = false;

  // Shows slot `index` of the room at route order `roomOrder`, from its stage row; `changeLevel` runs at each
  // level change of the slot.
  void Init(const Admissions_OfficeData* row, int index, int roomOrder, std::function<void()> changeLevel);
  void Init(const Sorting_HatData* row, int index, int roomOrder, std::function<void()> changeLevel);

  void Subscribe();
  void UnSubscribe() { disposables.Clear(); }

  void OnChangeLevel(int level);
  void OnChangeMoney(const engine::BigInteger& money);
  void OnChangeFame(int level);
  void OnChangeWaitCount(int count);
  void OnClickLevelUp();
  void OnClickAdd();
  bool IsEnoughUnlockHurdle() const;
  bool IsEnoughHurdle() const;

  // A slot panel's throughput: 60 / t summed in single precision over the times above 0 (a time of 0 or
  // below is left out), taken to the nearest whole number, halves to the even one.
  static int StudentsPerMinute(const std::vector<float>& times);

  // Pointer targets of the mission short-cuts.
  engine::Transform* GetLevelBtnTrans() const;
  engine::Transform* GetAddBtnTrans() const;

  // The row's slot data as read from its stage row (0 without a row).
  int RowIndex() const;
  int MaxLevel() const;
  int MaxStudent() const;
  int UnlockHurdle() const;
  int BuildGetPoint() const;
  // The curves of the row's room at slot `slotIdx`.
  float LevelTime(int level) const;
  engine::BigInteger LevelUpPrice(int level) const;
  int LevelHurdle(int level) const;
  // The title of slot number `number` (1-based); `forToast` keeps the plain sorting-hat title on stage 4.
  std::string SlotTitle(int number, bool forToast) const;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void InitRow(int index, int order, std::function<void()> changeLevel);
  int SlotLevel() const;
  bool SlotCountCovers() const;
  void SetUpInteractable(bool value);
  void SetAddInteractable(bool value);
  void ShowHurdle(int hurdle);
};

}  // namespace Kestrune
