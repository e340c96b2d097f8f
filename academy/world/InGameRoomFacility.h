#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomDeco.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameOpenClassUI;
class PanAndZoom;

// A facility room the player unlocks through a bubble and then furnishes with bought objects: the library, the
// store, and the rooms that follow their pattern. It holds what they share: the closed and open looks, the
// unlock bubble and the opening with its camera move and fame, the tap that opens the room's panel, decoration
// reveals that point the camera at what just appeared, and an approach path taken only by students coming from
// one given room. A kind supplies its design row, its record and what its open room does.
class InGameRoomFacility : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomFacility, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomFacility)

 public:
  static constexpr float CloudSeconds = 1.5f;
  static constexpr float IncomeSeconds = 1.5f;
  // The fame of an opening lands after this pause.
  static constexpr float FameEndDelay = 0.5f;

  // What the unlock and the lines need of the kind's design row.
  struct FacilityInfo {
    std::string nameKey;
    int maxStudent = 0;
    engine::BigInteger unlockGold{0};
    int unlockPointHurdle = 0;
    int buildGetPoint = 0;
  };

  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> closeObject;
  // The unlock bubble's anchor, the camera's target while the room opens, and where the fame flies from.
  engine::Ref<engine::Transform> unlockMoneyTrans;
  // Walked first by students coming from the room (pathHouseOrder, pathHouseIdx) only.
  std::vector<engine::Ref<engine::Transform>> fromHousePath;
  int pathHouseOrder = -1;
  int pathHouseIdx = -1;
  std::vector<engine::Vector3> fromHousePointList;
  // The unlock bubble while the room is closed.
  engine::Ref<InGameOpenClassUI> unlockUI;

  void AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const override;
  // The base set-up, then the row and record: without either the room stays as the template shows it and takes
  // nobody; otherwise it sets its lines from the row and goes on open or closed.
  void Init() override;
  // A tap: the camera moves to the room and its panel opens; nothing while the tutorial allows no popup or
  // without the mode's camera.
  void OnClickRoom() override;
  bool IsOpenBubbleActive() const override;
  InGameOpenClassUI* GetOpenBubbleUI() const override { return unlockUI.Get(); }

  // The open room: looks, levels, slots, objects. Kinds call BeginOpen first and EndOpen last.
  virtual void InitOpen() {}
  // The closed room: its look and, once loaded, its unlock bubble.
  virtual void InitClose();
  // The bubble's open step (the price is paid): only with the prerequisite met and the room still closed.
  virtual void OnClickRoomOpen();

  // The bubble's open button, a pointer target for tutorials; none without a bubble.
  engine::GameObject* GetOpenBtnObj() const;
  // The bubble's transform; none without a bubble.
  engine::Transform* GetUnlockTrans() const;
  const FacilityInfo& Info() const { return info_; }
  // The last Init found its row and record.
  bool HasRecord() const { return hasRecord_; }

  // The mode's camera; none outside a mode.
  static PanAndZoom* Camera();
  // The one camera move of rooms: to `target` at the basic zoom, the view kept for the return. Null when there
  // is no camera (nothing moves). Without `backup` the view saved by an earlier focus stays the one to return
  // to (a decoration shown while its panel is open).
  static PanAndZoom* FocusOn(const engine::Transform* target, bool backup = true);
  // Plays the income text at `at`. When it is ready, `amount` is read, shown in the short form and handed to
  // `pay`; when it cannot be made, `pay` gets the amount at once (with a warning naming the effect), so what it
  // carries is never lost.
  // The two are held as they are passed, never in a std::function: a pooled text takes them in place.
  template <class Amount, class Pay>
  static void PlayIncomeEffect(engine::Vector3 at, Amount amount, Pay pay) {
    auto fail = [amount, pay]() mutable {
      WarnNoIncomeEffect();
      pay(amount());
    };
    EffectSystem* effects = IncomeEffects();
    if (!effects) {
      fail();
      return;
    }
    effects->MultiPlay<IconTextEffect>(
        at,
        [amount, pay](IconTextEffect* text) mutable {
          const engine::BigInteger value = amount();
          ShowIncomeText(text, value);
          pay(value);
        },
        nullptr, std::move(fail));
  }

 private:
  static EffectSystem* IncomeEffects();
  static void WarnNoIncomeEffect();
  static void ShowIncomeText(IconTextEffect* text, const engine::BigInteger& value);

 protected:
  void Awake() override;
  void OnDestroy() override;

  // ---- What the kind supplies
  virtual Config::FacilityType FacilityType() const { return Config::FacilityType::None; }
  // Reads the design row for (Index, current stage) and the record; false when either is missing.
  virtual bool ReadRecord(FacilityInfo& info) { (void)info; return false; }
  // The row's values beyond the lines (the store's visitors and cap).
  virtual void ApplyRow() {}
  // Marks the record open (and its first object bought).
  virtual void OpenRecord() {}
  // Opens the kind's bottom panel.
  virtual void OpenPanel() {}

  // ---- Steps of InitOpen
  // Drops the subscriptions and shows the open look.
  void BeginOpen();
  // Every slot initialised with the room's completion and name, not failable, active below activeSlotCount.
  void InitSlots();
  // Shows slot (level - 1) and uses that many seats, within the room's slots; plays the cloud there and fills
  // the new seat from the lines.
  void OpenSeats(int level);
  // Every slot works `seconds` a cycle, active or not.
  void SetSlotTimes(float seconds);
  // Hides the unlock bubble if there is one.
  void EndOpen();
  // The first decoration of `decos` that `level` reveals for the first time; -1 for none. When there is one and
  // a camera point exists for it, the camera moves there.
  int RevealDecorations(const std::vector<engine::Ref<InGameRoomDecoControl>>& decos, int level);
  // Pairs saved object i with entry i of a decoration list, to the shorter of the two (saying so when they
  // differ), and subscribes each object's level.
  template <class Entry, class Record>
  void PairObjects(std::vector<Entry>& objList, const std::vector<std::shared_ptr<Record>>& objDatas);
  // The room's objects reach a new level.
  virtual void OnChangeObjLevel(int objIdx, int level) { (void)objIdx, (void)level; }

  FacilityInfo info_;

 private:
  void OnOpenFocusEnd();
  void FinishOpen();
  void WarnPairing(size_t saved, size_t listed) const;
  bool hasRecord_ = false;
  bool opening_ = false;
  bool seatsReported_ = false;
};

template <class Entry, class Record>
void InGameRoomFacility::PairObjects(std::vector<Entry>& objList, const std::vector<std::shared_ptr<Record>>& objDatas) {
  if (objList.empty()) return;
  if (objList.size() != objDatas.size()) WarnPairing(objDatas.size(), objList.size());
  const size_t n = std::min(objList.size(), objDatas.size());
  engine::Ref<InGameRoomFacility> self(this);
  for (size_t i = 0; i < n; ++i) {
    const auto& obj = objDatas[i];
    if (!obj) continue;
    objList[i].Index = obj->Index;
    const int objIdx = obj->Index;
    obj->Level
        .Subscribe([self, objIdx](const int& level) {
          if (InGameRoomFacility* room = self.Get()) room->OnChangeObjLevel(objIdx, level);
        })
        .AddTo(disposables);
  }
}

}  // namespace Kestrune
