#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/effects/ObjectPool.h"
#include "core/util/CameraBoundData.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "seasonal/SeasonalStage.h"
#include "seasonal/world/InGameSeasonalGuest.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class InGameAstar;
class InGameScriptBubbleSeasonalNpc;
class InGameSeasonalFacility;
class InGameSeasonalMainObj;
class InGameSeasonalSupplyNPC;
class SeasonalLoadJoin;

// The root of a seasonal stage template: the whole world of one theme. Its set-up loads the HUD, the facilities'
// and figures' widgets, the speech bubble and the guest pool, and reports once all are in; while the mode runs
// it spawns the guests the seasonal rules ask for and answers their look-ups.
class InGameAcademySeasonal : public engine::Behaviour, public ISeasonalStage {
  ENGINE_TYPE(InGameAcademySeasonal, engine::Behaviour)
  ENGINE_FIELDS(InGameAcademySeasonal)

 public:
  // ---- Set in the template
  engine::Ref<InGameAstar> Astar;
  std::vector<engine::Ref<InGameSeasonalFacility>> roomList;
  // Parallel: entry i of each is wait position i.
  std::vector<engine::Ref<engine::Transform>> waitTransList;
  std::vector<engine::Ref<engine::Transform>> serveTransList;
  std::vector<engine::Ref<engine::Transform>> attackTransList;
  engine::Ref<engine::Transform> enterTrans;
  engine::Ref<engine::Transform> outTrans;
  // The pooled guest's template and its parent.
  engine::AssetReference workerRef;
  engine::Ref<engine::Transform> workerRoot;
  std::vector<engine::Ref<InGameSeasonalSupplyNPC>> supplyNpcList;
  CameraBoundData cameraBound;
  engine::Ref<InGameSeasonalMainObj> mainObj;
  engine::Ref<engine::Transform> npcBubbleTrans;

  // ---- Run time
  std::map<int, engine::Ref<InGameSeasonalFacility>> facilityDict;
  engine::Ref<InGameScriptBubbleSeasonalNpc> npcBubble;
  int ThemeIdx = 10001;
  ObjectPool<InGameSeasonalGuest> pool;

  // Sets the stage up; `done` runs once everything it loads has reported.
  void Set(std::function<void()> done);
  // Called by the mode before it lets the stage go.
  void UnLoad();
  // The set-up has completed.
  bool IsSetDone() const { return setDone_; }

  // ---- What the seasonal rules ask of the stage
  void SpawnGuest() override;
  void After(float seconds, std::function<void()> action) override;
  ISeasonalFacility* GetFacility(int idx) override;
  void PlayMainObjStepAction() override;
  void PlayMainObjFeedAction() override;

  InGameSeasonalFacility* GetFacilityObj(int idx) const;
  // A wait position's points; null outside the lists.
  engine::Transform* GetWaitPos(int idx) const;
  engine::Transform* GetServePos(int idx) const;
  engine::Transform* GetAttackPos(int idx) const;
  engine::Transform* GetMainObjTrans() const;
  engine::Transform* GetMainObjDamageTrans() const;

  // Shown 5 s, then hidden for 10 to 19 s, from the end of the set-up.
  static constexpr int SpeechMinWait = 10;
  static constexpr int SpeechMaxWaitExclusive = 20;
  static constexpr float SpeechShowTime = 5;
  static constexpr int SpeechScripts = 3;
  // The step ceremony waits behind every other quiet-screen action, and holds the HUD this long after the
  // step-up.
  static constexpr int StepActionOrder = 99;
  static constexpr float StepActionHold = 1.0f;

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void OnSetDone(std::function<void()> done);
  // The step ceremony: the HUD blocked, the milestone popup, the camera onto the main object, the step-up,
  // then the HUD back, the milestone tutorial the first time and the piggy bank's share.
  void RunStepCeremony(std::function<void()> next);
  void StepCeremonyCamera(bool hudOpen, std::function<void()> next);
  engine::Routine StepCeremonyEnd(bool hudOpen, std::function<void()> next);
  void PlaceGuest(InGameSeasonalGuest* guest);
  engine::Routine SpeechRoutine();
  engine::Routine AfterRoutine(float seconds, std::function<void()> action);
  // The system forgets this stage (it is going).
  void Detach();

  std::shared_ptr<SeasonalLoadJoin> join_;
  bool setDone_ = false;
};

}  // namespace Kestrune
