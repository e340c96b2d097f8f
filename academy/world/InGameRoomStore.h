#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomFacility.h"
#include "academy/world/InGameUnit.h"
#include "core/config/Config.h"
#include "core/effects/PoolQueue.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

namespace Kestrune {

class InGameBubbleBtn;
class InGameRoomWorkTimeUI;
class StageWiringReport;
class StoreData;
class Store_Info;
class Store_InfoData;
class Store_Upgrade;

// The decorations of one store object, where a browsing student stands to look at it and the way it faces
// there; Index is the object's Store_Upgrade index, written when the room opens.
struct StoreDecoList {
  ENGINE_FIELDS(StoreDecoList)

 public:
  engine::Ref<engine::Transform> viewTrans;
  InGameUnit::Direction direction = InGameUnit::Direction::Front_Left;
  int Index = 0;
  std::vector<engine::Ref<InGameRoomDecoControl>> DecoList;
};

// The store: an arriving student first browses its objects for the store's view time under a progress bar,
// then pays at the single counter. What the students pay collects in the store, up to its cap, until the
// player taps the collect bubble.
class InGameRoomStore : public InGameRoomFacility {
  ENGINE_TYPE(InGameRoomStore, InGameRoomFacility)
  ENGINE_FIELDS(InGameRoomStore)

 public:
  // The work-time bars over browsing students: made ahead, lent out, given back.
  class UiPool {
   public:
    PoolQueue<engine::Ref<InGameRoomWorkTimeUI>> poolQueue;
    int loadWaitCnt = 0;
    engine::Ref<engine::Transform> parent;

    // Remembers where free bars wait and starts `size` bars loading.
    void Init(engine::Transform* parentTrans, int size);
    void Create(int n);
    // A bar, shown, now when one is free, else once the loads in flight are done, in the order asked. Null
    // when no bar can be made.
    // A free bar is handed to `onLoad` in place; only a wait keeps it in a std::function.
    template <class F>
    void Get(F&& onLoad) {
      if (InGameRoomWorkTimeUI* bar = TakeFree()) {
        onLoad(bar);
        return;
      }
      Wait(std::function<void(InGameRoomWorkTimeUI*)>(std::forward<F>(onLoad)));
    }
    void Return(InGameRoomWorkTimeUI* bar);
    // Releases every free bar.
    void Clear();
    size_t WaitingCount() const { return waiters_.size(); }

   private:
    void Park(InGameRoomWorkTimeUI* bar);
    void Serve();
    // A free bar, shown; null while bars are awaited or none is free.
    InGameRoomWorkTimeUI* TakeFree();
    void Wait(std::function<void(InGameRoomWorkTimeUI*)> onLoad);
    std::deque<std::function<void(InGameRoomWorkTimeUI*)>> waiters_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
  };

  static constexpr float ShopPauseMin = 1;
  static constexpr float ShopPauseMax = 3;

  // The collect bubble's anchor; the first slot's time anchor when empty.
  engine::Ref<engine::Transform> csTrans;
  // One entry per Store_Upgrade row of the store, in row order.
  std::vector<StoreDecoList> objList;
  // Where an arriving student walks before it browses.
  engine::Ref<engine::Transform> entranceTrans;
  const Store_InfoData* td = nullptr;
  std::shared_ptr<StoreData> userData;
  engine::Ref<InGameBubbleBtn> bubbleBtn;
  UiPool uiPool;
  int maxVisit = 0;
  int curVisit = 0;
  engine::BigInteger maxReward{0};
  bool isLoadDone = false;

  InGameRoomStore() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Store; }

  std::string GetRoomName() const override { return Config::StoreRoomName; }
  std::string GetRoomNameString() const override;
  bool IsOpenRoom() const override;
  // The plain way in: the approach path of the facility rooms is not walked to a store.
  void AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const override {
    InGameRoomBase::AppendEnterPoints(fromOrder, fromIdx, out);
  }
  void InitOpen() override;
  // Takes the student in to browse: false when the store is closed or as many browse as it allows.
  bool CheckEnterWaitLine(InGameStudent* student) override;
  // Each student of the counter pays into the store (within its cap) and goes on; the counter refills.
  void OnSlotWorkingDone(int slotIdx) override;
  void StudentLoadDone() override;

  void OnChangeTimeLevel(int level);
  void OnChangeObjLevel(int objIdx, int level) override;
  // The collect bubble's tap: the store's money goes to the player when the income text is ready.
  void OnClickReward();
  // After browsing: the counter or a wait line, which ends the visit; false when every place is taken.
  bool CheckEnterSlot(InGameStudent* student);
  // Walks the student to a randomly picked object and looks at it for a while, again and again while it
  // browses.
  void Shopping(InGameStudent* student);
  // Entry r of objList and the point to look at it from (the transfer point and 0 without objects).
  int GetRandomShoppingItem(engine::Vector3& point) const;
  // A restored browsing student: it browses again from where it stands, from its saved progress.
  bool SetLoadStore(InGameStudent* student);
  // Authoring check: Index, a first line of max_student spots, exactly one counter (re-collected from the
  // room's children when the list differs or has a hole) and one objList entry per object row. Says what it
  // changed or found.
  void AutoSetting(int storeIdx, const Store_Info* info, const Store_Upgrade* upgrade,
                   StageWiringReport* report = nullptr);
  // Uniform draws in [min, max) for the picks and pauses; tests set it.
  static inline std::function<float(float min, float max)> draw;

 protected:
  void Awake() override;
  void OnDestroy() override;
  Config::FacilityType FacilityType() const override { return Config::FacilityType::Store; }
  bool ReadRecord(FacilityInfo& info) override;
  void ApplyRow() override;
  void OpenRecord() override;
  void OpenPanel() override;

 private:
  // The student browses now: its visit counted, its bar asked for.
  void BeginBrowse(InGameStudent* student);
  void OnBarReady(engine::Ref<InGameStudent> student, InGameRoomWorkTimeUI* bar);
  engine::Routine SearchingProgress(engine::Ref<InGameStudent> student, engine::Ref<InGameRoomWorkTimeUI> bar,
                                    float duration, bool withBar);
  engine::Routine ShopPause(engine::Ref<InGameStudent> student, float seconds);
  void EndBrowse(InGameStudent* student, InGameRoomWorkTimeUI* bar);
  // A visit is over: curVisit goes down, never below 0.
  void EndVisit();
  bool IsBrowsing(const InGameStudent* student) const;
  void LoadBubble();
  static float Draw(float min, float max);
  // The collect bubble's watch of the money; ends with the bubble.
  engine::SubscriptionGroup bubbleDisposables_;
  bool poolReady_ = false;
};

}  // namespace Kestrune
