#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "academy/world/FxPool.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "seasonal/SeasonalStage.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class InGameFingerUI;
class InGameSeasonalAutomateUI;
class InGameSeasonalGetMoneyUI;
class InGameSeasonalManager;
class InGameSeasonalOpenFacilityUI;
class InGameSeasonalOrderUI;
class InGameSeasonalUpgradeFacilityUI;
class InGameSeasonalWorker;
class ManagerData;
class PanAndZoom;
class SeasonalFacilityData;
class Seasonal_Facility_InfoData;
class Seasonal_Facility_UpgradeData;

// One facility of the seasonal stage. Closed, it shows its open panel (always, for the theme's first facility)
// and opens for seasonal money; open, it runs timed production cycles whose money is collected by a tap on its
// bubble, or at once when automated, and keeps what it made for its worker to carry to a guest's order. Nothing
// of it is saved: the run, `curReward` and `saveReward` start again with every stage load.
class InGameSeasonalFacility : public engine::Behaviour, public ISeasonalFacility {
  ENGINE_TYPE(InGameSeasonalFacility, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalFacility)

 public:
  static constexpr const char* slotStateActive = "Obj_Action";
  static constexpr const char* slotStateIdle = "Obj_Idle";
  static constexpr const char* OpenSound = "OpenFacility";
  static constexpr const char* AutoSound = "seasonal_auto_activate";
  static constexpr float FingerDelay = 3;
  static constexpr float EffectSeconds = 1.5f;
  static constexpr float ShortCutDelay = 0.1f;
  static constexpr int AutoAniOrder = 2;

  // ---- Set in the template
  int Index = 0;
  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> closeObject;
  engine::Ref<engine::Transform> openTrans;
  engine::Ref<engine::Transform> progressTrans;
  engine::Ref<engine::Transform> productTrans;
  engine::Ref<engine::Transform> productUITrans;
  engine::Ref<engine::Transform> upgradeUITrans;
  engine::Ref<engine::Transform> moneyTrans;
  engine::Ref<engine::Transform> automateTrans;
  engine::Ref<engine::Transform> rewardEfcTrans;
  engine::Ref<engine::Transform> camFocusTrans;
  engine::Ref<engine::Transform> colliderTrans;
  std::vector<engine::Ref<engine::Animator>> slotAnim;
  engine::Ref<InGameSeasonalWorker> worker;
  engine::Ref<InGameSeasonalManager> manager;
  engine::Ref<GameNotificationRegister> reddot;
  engine::Ref<engine::GameObject> Fx_Upgrade;

  // ---- Run time
  engine::SubscriptionGroup disposables;
  engine::Ref<InGameSeasonalAutomateUI> automateUI;
  bool playingAutoAni = false;
  engine::Ref<InGameSeasonalGetMoneyUI> moneyUI;
  engine::Ref<InGameSeasonalOpenFacilityUI> openUI;
  engine::Ref<InGameSeasonalOrderUI> orderUI;
  engine::Ref<InGameSeasonalOrderUI> openBtnUI;
  engine::Ref<InGameSeasonalOrderUI> saveProductUI;
  engine::Ref<InGameSeasonalUpgradeFacilityUI> upgradeUI;
  engine::Ref<InGameFingerUI> guideFingerUI;
  engine::Ref<engine::GameObject> activeUI;
  std::shared_ptr<SeasonalFacilityData> userData;
  const Seasonal_Facility_InfoData* td = nullptr;
  const Seasonal_Facility_UpgradeData* upTd = nullptr;
  std::shared_ptr<ManagerData> managerData;
  engine::BigInteger curReward{0};
  engine::BigInteger saveReward{0};
  engine::RoutineHandle makeRoutine;
  engine::RoutineHandle guideFingerRoutine;
  engine::RoutineHandle checkUIProc;
  bool isFirst = false;
  bool isInit = false;
  FxPool fxPool;
  // The run in progress, 0 to past 1, and its length in seconds.
  float makeProgress = 0;
  float makeDuration = 0;
  // Level-up effects played, for the world's tests.
  int fxPlayed = 0;

  // Loads the widgets, the worker and the effect pool; `done` runs once they are all in, then Init.
  void LoadUI(std::function<void()> done);
  void Init();

  void RefreshReward() override;
  void CheckReward() override;
  void PlayAutoAni() override;
  int FacilityIdx() const override { return Index; }
  engine::Transform* CamFocusTrans() override;
  engine::Transform* ZoomTrans() override;
  engine::Transform* UpgradeIconTrans() override;

  void OnClickShortCut() override;
  void OnClickManager() override;
  void OnClickOpenFacility();
  void OnClickCloseFacility();
  // The open panel's button.
  void OnClickFacilityOpen();
  // The money bubble's tap.
  void OnClickReward();
  engine::Transform* GetManagerTrans() const;
  void PlayManagerAction();

  bool IsOpen() const;
  bool IsAuto() const;
  // Production waits for the money to be collected.
  bool IsWaitingForCollection() const;

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void InitOpen();
  void InitClose();
  void OnChangeLevel(int level);
  void OnChangeFacilityEnforce();
  void OnChangeManagerLevel();
  void CheckStartOrder();
  void StartServe();
  void StartMake();
  engine::Routine Make();
  void GetReward();
  void FxUpgradeOn();
  void CheckActiveUI(engine::GameObject* panel);
  engine::Routine CheckActiveUIHide();
  engine::Routine GuideFingerProc();
  void StopFingerProc();
  engine::Routine After(float seconds, std::function<void()> action);
  engine::Routine AutoAni(std::function<void()> next);
  void PlaySlots(const char* state);
  PanAndZoom* Camera() const;
  void Unbind();

  std::vector<engine::RaycastResult> hits_;
  bool waitingCollect_ = false;
  bool widgetsWarned_ = false;
};

}  // namespace Kestrune
