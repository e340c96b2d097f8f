#pragma once

#include <array>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/IScreenAction.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class HUDSeasonalBottom;
class HudPackageListBtn;
class HudPiggyBankButton;
class IconGridList;
class ItemSeasonalMission;
class ProgressText;

// The seasonal mode's heads-up display: the theme's time left, the milestone bar with its step counter and the
// reward list, the mission slots, the supply buttons, the currency bar, the piggy bank, the seasonal package
// buttons (a left column and three foldable groups on the right), the way back to the academy and the bottom
// menu. It holds no state of its own: everything it shows follows the seasonal system, the stage record and the
// shop. It also blocks touches for the world's animations and tells where reward flights end.
class HUDSeasonalTotal : public UIBase, public IScreenAction, public ILocalizeRefresh {
  ENGINE_TYPE(HUDSeasonalTotal, UIBase)
  ENGINE_FIELDS(HUDSeasonalTotal)

 public:
  KR_UI_PATH(HUDSeasonalTotal);

  // Folder numbers of the right column and their count.
  static constexpr int arrIdxSuperJump = 0;
  static constexpr int arrIdxJumping = 1;
  static constexpr int arrIdxAutomate = 2;
  static constexpr int arrIdxCount = 3;
  static constexpr int TopOnSortingOrder = 20000;
  static constexpr int RestSortingOrder = 100;
  static constexpr const char* StepTextKey = "str_seasonal_hud_milestone_step";

  HUDSeasonalTotal();

  std::vector<UIBase::HUDType> aniType{UIBase::HUDType::All};
  bool screenAction = false;
  engine::Ref<engine::GameObject> touchBlock;
  engine::Ref<Kestrune::HUDMaterial> HUDMaterial;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> mileStoneText;
  engine::Ref<engine::Slider> mileStoneSlider;
  engine::Ref<ProgressText> mileStoneSliderText;
  engine::Ref<engine::Button> mileStoneRewardBtn;
  engine::Ref<engine::GameObject> mileStoneReddot;
  // The mission slots, list position = slot number; they are filled with the seasonal missions.
  std::vector<engine::Ref<ItemSeasonalMission>> missionList;
  engine::Ref<HudPiggyBankButton> piggyBtn;
  engine::Ref<engine::GameObject> elixirSupplyRoot;
  engine::Ref<engine::Button> elixirSupplyBtn;
  engine::Ref<engine::GameObject> goldSupplyRoot;
  engine::Ref<engine::Button> goldSupplyBtn;
  engine::Ref<engine::Slider> goldSupplySlider;
  engine::Ref<engine::Text> goldSupplyText;
  engine::Ref<HUDSeasonalBottom> HUDBottom;
  std::vector<engine::Ref<engine::GameObject>> TopRoot;
  std::vector<engine::Ref<engine::GameObject>> BottomRoot;
  std::vector<engine::Ref<engine::GameObject>> LeftRoot;
  std::vector<engine::Ref<engine::GameObject>> RightRoot;
  std::vector<engine::Ref<HudPackageListBtn>> packListBtnList;
  engine::Ref<engine::Transform> packagesLeftRoot;
  engine::Ref<engine::Transform> packagesRightRoot;
  std::vector<engine::Ref<IconGridList>> packageFolders;
  engine::Ref<HudPackageListBtn> originPackBtn;
  engine::Ref<engine::Button> backBtn;
  std::array<std::vector<engine::Ref<HudPackageListBtn>>, arrIdxCount> packBtnRightList;

  bool isTouchLock() const { return isTouchLock_; }

  // IScreenAction
  const std::vector<UIBase::HUDType>& HudType() const override { return aniType; }
  bool IsScreenAction() const override { return screenAction; }
  void ScreenAction(bool value) override;
  bool IsScreenTopOn() const override;
  void ScreenTopOn(bool value) override;
  // ILocalizeRefresh
  void RefreshText() override;

  void SetTouchBlock(bool value);
  // Each slot shows the seasonal mission of its position.
  void InitMission();
  HUDSeasonalBottom* GetHudBottom() const;
  HudPiggyBankButton* GetPiggyBtn() const { return piggyBtn.Get(); }
  // The currency bar's position of a currency; Potion (6) stands for the seasonal material (8) and Money (1)
  // for the seasonal money (7) here.
  engine::Vector3 GetHUDWorldPos(int cidx) const;

  // The milestone bar and its text for that much milestone money.
  void RefreshMileStone(const engine::BigInteger& money);
  void OnChangeStep(int step);
  void OnClickMileStoneReward();
  void OnClickBack();

  // ---- the package buttons
  void SetPackages();
  void CheckPackageBtn();
  void CheckPackageBtn(int packageIdx);
  void SortingPackageBtn();
  void SortingPackageBtn(int arrIdx);
  engine::Transform* GetPackageBtnTrans(int packageIdx, int subIdx) const;
  void CheckPackageBtnFold(int packageIdx, int subIdx);
  void SetBeforePackageOpen(int /*packageIdx*/) {}
  // The folder's key package: 24, 23 and 18 for folders 0, 1 and 2; -1 for any other number.
  static int FolderKeyPackage(int arrIdx);
  // The packages of the left column's last button and of the automate folder.
  static const std::vector<int>& BestPackages();
  static const std::vector<int>& AutomatePackages();

  // The milestone bar's value for `money` at `step` of `stepMax`, the step's target `target` and the previous
  // step's `base`: below the last step the fill starts at the previous target.
  static float MileStoneRatio(const engine::BigInteger& money, int step, int stepMax, const engine::BigInteger& target,
                              const engine::BigInteger& base);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Clear();
  void Subscribe();
  HudPackageListBtn* MakeButton(engine::Transform* parent, std::vector<int> packages, int subIdx);
  HudPackageListBtn* FindButton(int packageIdx, int subIdx, int* folder) const;

  engine::SubscriptionGroup disposable;
  int lastStep_ = 0;
  bool isTouchLock_ = false;
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
