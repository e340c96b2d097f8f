#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/math/Vector.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class ChildObjectPicker;
class MagicTreeData;

// The ripe magic tree's three reward boxes: one pick, the other two revealed, all three for an advert. What was
// won is granted when the popup closes, and the tree's cool-down starts again then (or at the take-all).
class PopupMagicTree : public UIBase {
  ENGINE_TYPE(PopupMagicTree, UIBase)
  ENGINE_FIELDS(PopupMagicTree)

 public:
  KR_UI_PATH(PopupMagicTree);
  static constexpr int BoxCount = 3;
  static constexpr const char* GetAllKey = "str_all_get";
  static constexpr const char* SelectedState = "OpenSelected";
  static constexpr const char* OpenState = "Open";
  // Seconds after the pick before a grant's goods fly to the HUD.
  static constexpr float GrantFlyDelay = 0.5f;
  static constexpr float CloseDelay = 1.0f;

  struct StageDecoInfo {
    ENGINE_FIELDS(StageDecoInfo)

   public:
    int stage = 0;
    std::vector<engine::Ref<engine::GameObject>> decoArr;
  };

  engine::Ref<engine::GameObject> boxOpenDim;
  std::vector<engine::Ref<ChildObjectPicker>> itemList;
  std::vector<engine::Ref<engine::Animator>> boxAnim;
  engine::Ref<engine::GameObject> descObj;
  engine::Ref<AdsButton> getAllBtn;
  engine::Ref<engine::Button> exitBtn;
  std::vector<StageDecoInfo> stageDecoList;
  std::array<engine::Ref<engine::Text>, BoxCount> boxMoneyTextArr;
  std::array<engine::Ref<engine::Button>, BoxCount> boxGetBtnArr;
  std::array<engine::Ref<engine::Image>, BoxCount> boxIconImgArr;
  std::shared_ptr<MagicTreeData> userData;
  int selectIdx = -1;
  bool isRunning = false;
  engine::BigInteger baseReward{0};
  // The pending grants, run once when the popup hides.
  std::vector<std::function<void()>> rewardEfc;
  float boxOpenDelay = 0.4f;
  engine::Vector3 upScale{1.2f, 1.2f, 1};
  int logType = 0;
  bool rewardedGem = false;
  bool rewardedMoney = false;
  bool gemInList = false;

  // The amount a box shows and grants: money as a percentage of the academy reward, plus the tree's ability.
  engine::BigInteger GetReward(const Config::RewardInfo& reward) const;
  void OnClickBox(int index);
  void OnClickGetAll();
  void Hide() override;

  // Whether box `index` holds a reward to show and grant.
  bool HasReward(int index) const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void SetIcons();
  void AddGrant(const Config::RewardInfo& reward, const engine::BigInteger& amount, int box, bool positionNow);
  void SendLog(int type);
  void ClearFlags() { rewardedGem = rewardedMoney = gemInList = false; }
  void RestartCoolOnce();
  // The cool-down was restarted in this opening.
  bool coolRestarted_ = false;
  bool hidden_ = false;
  // Told once per opening for each box without its reward.
  std::array<bool, BoxCount> warned_{};
};

}  // namespace Kestrune
