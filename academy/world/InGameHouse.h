#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}

namespace Kestrune {

class HouseData;
class House_Info;
class House_Bed;
class House_InfoData;
class House_Upgrade;
class InGameOpenClassUI;
class InGameRoomDecoControl;
class InGameSlot;
class InGameStudent;
class StageWiringReport;

// The decorations of one house object; Index is the object's House_Upgrade index, written when the house opens.
struct HouseDecoList {
  ENGINE_FIELDS(HouseDecoList)

 public:
  int Index = 0;
  std::vector<engine::Ref<InGameRoomDecoControl>> DecoList;
};

// A dormitory house on the map (not a room). Its supervisor's office promises its free beds to the students it
// serves; a student walks in, claims a free bed, sleeps there for the house's time and leaves its backpack on the
// bed it now owns; at the end of its route it comes back to move out, and the bed is free again. While locked it
// shows an unlock bubble; its record's bed, time and object levels raise beds, stays and decorations.
class InGameHouse : public engine::Behaviour {
  ENGINE_TYPE(InGameHouse, engine::Behaviour)
  ENGINE_FIELDS(InGameHouse)

 public:
  static constexpr float CloudSeconds = 1.5f;
  // The fame of an opening lands after this pause.
  static constexpr float FameEndDelay = 0.5f;

  // Key of the House_Info row and of the house record.
  int Index = 0;
  // The entry point students walk to.
  engine::Ref<engine::Transform> TransferTrans;
  // Where the camera looks when the house is tapped.
  engine::Ref<engine::Transform> FocusTrans;
  // Where the unlock bubble sits and the opening is shown.
  engine::Ref<engine::Transform> unlockMoneyTrans;
  // Camera points for newly shown decorations, by decoration position.
  std::vector<engine::Ref<engine::Transform>> LevelUpFocusTrans;
  // The beds: bed i is slot i.
  std::vector<engine::Ref<InGameSlot>> bedList;
  // Backpack i shows while bed i is owned.
  std::vector<engine::Ref<engine::GameObject>> backpackList;
  // Handed to the dormitory panel.
  bool isBunkBed = false;
  int bedType = -1;
  std::vector<HouseDecoList> objList;
  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> closeObject;
  engine::SubscriptionGroup disposables;
  // Beds in use: the bed level.
  int activeSlotCount = 1;
  engine::ObservableValue<bool> IsOpen{false};
  // Free beds not yet promised to a student; 0 after Init until the stage has restored its students.
  engine::ObservableValue<int> vacancyCount{0};
  const House_Info* table = nullptr;
  const House_InfoData* tableData = nullptr;
  std::shared_ptr<HouseData> userData;
  // The unlock bubble while the house is locked.
  engine::Ref<InGameOpenClassUI> unlockUI;
  int bedMaxLevel = 1;
  int timeMaxLevel = 1;

  // Reads the row and the record and joins the stage's house list, then sets itself up open or locked; without
  // either the house stays inert and unregistered. Its supervisor calls it at the stage's set-up.
  virtual void Init();
  void InitOpen();
  void InitClose();
  // The unlock bubble's open step (the price is paid): only with the prerequisite met and the house locked.
  void OnClickRoomOpen();
  // A tap: the camera moves to the house and its panel opens.
  virtual void OnClickRoom();
  // Shows the unlock bubble and refreshes what it shows (for a tutorial).
  void ForceUnlockUIOpen();

  // The first bed in use, free and not owned, that a newcomer may claim; none.
  InGameSlot* GetDirectEnterSlot() const;
  // Takes the student into its own bed or, without one, into a free bed; false when the house is locked, no bed
  // is free, or its bed is not there or taken.
  virtual bool CheckEnter(InGameStudent* student);
  // A student has reached its bed: the stay starts; on a move-out visit it packs up.
  void OnWorkingStart(InGameSlot* slot);
  // The stay on bed `idx` is over.
  void OnSlotWorkingDone(int idx);
  void OnChangeSlotLevel(int level);
  void OnChangeTimeLevel(int level);
  void OnChangeObjLevel(int objIdx, int level);

  engine::Transform* GetTransferTrans() const { return TransferTrans.Get(); }
  engine::Transform* GetFocusTrans() const { return FocusTrans.Get(); }
  // Bed `bed`; none outside the beds.
  InGameSlot* GetSlot(int bed) const;
  InGameOpenClassUI* GetOpenBubbleUI() const { return unlockUI.Get(); }
  // The open button of the unlock bubble; none without a bubble.
  engine::GameObject* GetOpenBtnObj() const;
  // The bubble's transform; none without one.
  engine::Transform* GetUnlockTrans() const;
  bool IsUnlockUILoaded() const { return unlockUI.Get() != nullptr; }
  // The house is locked, its bubble exists and the bubble's prerequisite is open.
  virtual bool IsOpenBubbleActive() const;
  // The house's income per guest; -1 without its record.
  engine::BigInteger GetReward() const;
  // Beds the record knows of.
  int GetBedCount() const;
  // Authoring check: one bed per House_Bed row of the house plus one, re-collected from the house's children
  // when the list differs or has a hole. Says what it changed or found.
  void AutoSetting(const House_Upgrade* upTable, const House_Bed* seatTable, StageWiringReport* report = nullptr);

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  // Backpack `bed` follows whether its bed is owned.
  void BindBackpack(int bed);
  // Whether bed `bed` is free in the record; false outside it.
  bool IsBedFree(int bed) const;
  void SetBedFree(int bed, bool free);
  void OnOpenFocusEnd();
  void FinishOpen();
  bool opening_ = false;
};

}  // namespace Kestrune
