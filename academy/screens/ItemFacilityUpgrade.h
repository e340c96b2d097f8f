#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/KrUtility.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/Log.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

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

  // Shows the rows of `stage` in `table` on the panel's items, one row an item in slot order, and hides the items
  // left over; rows out of slot order or past the items are told once, naming the table, stage and template.
  template <class Table>
  static void InitRows(const std::vector<engine::Ref<ItemFacilityUpgrade>>& items, const Table* table, int stage,
                       int roomOrder, const std::function<void()>& changeLevel, const char* panel,
                       const char* tableName, std::string_view templateKey);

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

template <class Table>
void ItemFacilityUpgrade::InitRows(const std::vector<engine::Ref<ItemFacilityUpgrade>>& items, const Table* table,
                                   int stage, int roomOrder, const std::function<void()>& changeLevel,
                                   const char* panel, const char* tableName, std::string_view templateKey) {
  std::vector<decltype(table->DataList().front().get())> rows;
  if (table)
    for (const auto& row : table->DataList())
      if (row && row->stage() == stage) rows.push_back(row.get());
  bool ordered = true;
  for (size_t i = 0; i < rows.size(); ++i) ordered = ordered && rows[i]->index() == static_cast<int>(i) + 1;
  if (!ordered || rows.size() > items.size())
    engine::Log::Warning("{}: table {} has {} rows for stage {}{}, template {} has {} row items; rows past the items "
                         "are not shown",
                         panel, tableName, rows.size(), stage, ordered ? "" : " out of slot order", templateKey,
                         items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    ItemFacilityUpgrade* item = items[i].Get();
    if (!item) continue;
    const bool shown = i < rows.size();
    KrUtility::SetActiveCheck(item->gameObject(), shown);
    if (shown) item->Init(rows[i], static_cast<int>(i), roomOrder, changeLevel);
  }
}

}  // namespace Kestrune
