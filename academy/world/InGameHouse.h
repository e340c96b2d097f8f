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
class House_InfoData;
class InGameOpenClassUI;
class InGameSlot;
class InGameStudent;

// A dormitory house on the map (not a room). Its supervisor's office initialises it and promises its free beds
// to the students it serves. So far its key, points and beds, its record's open flag and its income; the beds'
// work and the unlock come with the house's own work.
class InGameHouse : public engine::Behaviour {
  ENGINE_TYPE(InGameHouse, engine::Behaviour)
  ENGINE_FIELDS(InGameHouse)

 public:
  // Key of the House_Info row and of the house record.
  int Index = 0;
  // The entry point students walk to.
  engine::Ref<engine::Transform> TransferTrans;
  // Where the camera looks when the house is tapped.
  engine::Ref<engine::Transform> FocusTrans;
  // The beds: one per House_Bed row of the house, plus the first.
  std::vector<engine::Ref<InGameSlot>> bedList;
  engine::SubscriptionGroup disposables;
  // Follows the record's open flag.
  engine::ObservableValue<bool> IsOpen{false};
  // Free beds not yet promised to a student; 0 after Init until the stage has restored its students.
  engine::ObservableValue<int> vacancyCount{0};
  const House_InfoData* tableData = nullptr;
  std::shared_ptr<HouseData> userData;
  // The unlock bubble while the house is locked.
  engine::Ref<InGameOpenClassUI> unlockUI;

  // Reads the row and the record and joins the stage's house list; without either the house stays inert and
  // unregistered. Its supervisor calls it at the stage's set-up.
  virtual void Init();
  // A tap on the house; the house's own work focuses the camera and opens its panel.
  virtual void OnClickRoom() {}
  // Whether the unlock bubble shows (the house is locked and its prerequisite open), and the bubble.
  virtual bool IsOpenBubbleActive() const { return false; }
  InGameOpenClassUI* GetOpenBubbleUI() const { return unlockUI.Get(); }
  // The open button of the unlock bubble; none without a bubble.
  engine::GameObject* GetOpenBtnObj() const;
  // The bubble's transform; none without one.
  engine::Transform* GetUnlockTrans() const;
  engine::Transform* GetTransferTrans() const { return TransferTrans.Get(); }
  // Bed `bed`; none outside the beds.
  InGameSlot* GetSlot(int bed) const;
  // Whether the house takes the student into a bed. The beds' work comes with the house's own work; until then
  // no house takes anyone, and the student walks out of the academy.
  virtual bool CheckEnter(InGameStudent* student) {
    (void)student;
    return false;
  }
  // The house's income per guest; -1 without its record.
  engine::BigInteger GetReward() const;

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
