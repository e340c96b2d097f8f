#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "minigames/MiniGameSystem.h"

namespace engine {
class Behaviour;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class CommonProgress;
class Endless_PackageData;
class Endless_PointRewardData;
class ItemPackageMiniGameEndless;
class ItemToolTip;
class ProgressText;

// The endless package of the running minigame: a row of step cells of which only the first can be claimed,
// the point bar toward the ladder's next rung, the theme's title, background and point icon and the time left.
// A claim is booked by the minigame system in the frame of its grant; the page then plays it: points fly to
// the bar, the bar fills (with the rung's popup when one was reached), the cells slide and the next step enters.
class PagePackageMinigameEndless : public UIBase {
  ENGINE_TYPE(PagePackageMinigameEndless, UIBase)
  ENGINE_FIELDS(PagePackageMinigameEndless)

 public:
  KR_UI_PATH(PagePackageMinigameEndless);

  static constexpr float kIconSpread = 80.0f;
  static constexpr float kSlideOffset = 500.0f;

  PagePackageMinigameEndless() { uiType = UIBaseType::Page; }

  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Image> pointIcon;
  engine::Ref<CommonProgress> pointProgress;
  engine::Ref<ProgressText> pointText;
  engine::Ref<engine::Button> pointBtn;
  engine::Ref<ItemToolTip> toolTip;
  engine::Ref<engine::Transform> bgRoot;
  engine::Ref<engine::GameObject> touchBlock;
  engine::Ref<engine::Behaviour> grid;
  std::vector<engine::Ref<ItemPackageMiniGameEndless>> itemList;

  int themeIdx = 0;
  int location = 0;
  std::vector<const Endless_PackageData*> tdList;
  const Endless_PointRewardData* curPointTd = nullptr;
  std::vector<engine::Vector3> posList;
  engine::Ref<engine::GameObject> bgInst;
  engine::RoutineHandle coRun;
  engine::RoutineHandle toolTipProc;
  float toolTipTime = 3.0f;
  engine::SubscriptionGroup disposables;

  // The running minigame's type; -1 when none runs.
  int CurThemeIdx() const;
  void Init(int location);
  // The claim callback of every cell: plays the claim the cell began.
  void GetReward();
  // `count` rows of the theme's chain from `startIdx`, wrapping into its repeating rows.
  std::vector<const Endless_PackageData*> GetDataList(int startIdx, int count) const;
  void SetPoint();
  void OnChangeRemainTime(int seconds);
  void OnClickToolTip();
  // A claim is being played.
  bool Playing() const { return coRun.IsRunning(); }

 protected:
  void Awake() override;
  void OnShowBefore() override;
  void OnShowAfter() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine ShowReward(MiniGameSystem::EndlessClaim claim);
  // Books the claim of `row` when the cell begins it (a store step was booked by its purchase already).
  void OnClaim(const Endless_PackageData& row);
  void FillCell(ItemPackageMiniGameEndless& cell, int order, const Endless_PackageData* row);
  void LoadBackground(int theme);
  void ShowPoint(float value, int max);
  void CountPoint(float from, float to, int max);
  // Clears what a claim holds: the back-key guard, the touch block and the screen's input lock.
  void ReleaseClaimLocks();
  void UpdateBadge() const;

  MiniGameSystem::EndlessClaim claim_;
  bool claimBooked_ = false;
  std::shared_ptr<bool> rungOpen_;
  int bgSerial_ = 0;
  std::shared_ptr<engine::Sprite> pointSprite_;
};

}  // namespace Kestrune
