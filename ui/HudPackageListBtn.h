#pragma once

#include <climits>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class TweenScriptComponent;

// A HUD button that advertises the shop's offers of its package list: of those that can be bought now it shows
// the one ending soonest, with its icon, name, countdown and red dot, and a tap opens that offer (or the list of
// them). It rebuilds itself whenever one of its offers starts, is bought or ends; a build is never patched.
class HudPackageListBtn : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(HudPackageListBtn, engine::Behaviour)
  ENGINE_FIELDS(HudPackageListBtn)

 public:
  static constexpr int NoCountdown = INT_MAX;
  // Manager offers with this much left or less start the icon tweens.
  static constexpr int HurrySeconds = 3 * 60 * 60;
  static constexpr const char* ManagerIconFormat = "HUD_Icon_Package_Manager_{0}";
  static constexpr const char* AttendanceNameKey = "str_attendpackage_hud";
  static constexpr const char* DoubleRevenueNameKey = "str_gold_double_package_hud_title";

  std::vector<int> packageList;
  int subIdx = -1;
  bool isOpenList = false;
  engine::Ref<engine::Image> iconImg;
  engine::Ref<engine::Image> subIconImg;
  engine::Ref<engine::Button> clickBtn;
  engine::Ref<engine::GameObject> nameRoot;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::GameObject> timeRoot;
  engine::Ref<engine::Text> timeText;
  std::vector<engine::Ref<TweenScriptComponent>> timeTweenArr;
  engine::Ref<GameNotificationRegister> reddot;
  InAppPurchaseLocation location = InAppPurchaseLocation::hud;

  // The offer shown; -1 while hidden.
  engine::ObservableValue<int> curPack{-1};
  std::vector<int> activeList;
  std::vector<int> subscribeList;
  // Seconds left of the shown offer; NoCountdown without a countdown.
  engine::ObservableValue<int> RemainTime{NoCountdown};
  bool isPlayedTween = false;

  void Set(std::vector<int> list, int sub, bool openList);
  void Init();
  void AddPackageList(int pid);
  bool ContainsPackage(int pid) const;
  // Makes room for an icon flying in: the parent shows, the button itself hides until the next check.
  void SetBeforePackageOpen();
  // Drops the build's subscriptions, the red dot's binding and the language list.
  void Clear();
  void RefreshText() override;
  void OnClick();

  // The groups of the package numbers.
  static bool IsManagerPack(int pid);
  static int ManagerPackGrade(int pid);
  static bool IsJumpPack(int pid) { return pid == 23 || pid == 24; }
  static bool IsEndlessPack(int pid) { return pid >= 43 && pid <= 45; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void DropUnknownPackages();
  // Whether a purchasable package's offer shows now, else it waits.
  bool IsShownNow(int pid) const;
  // Whole seconds to the end of the package's offer; NoCountdown without one.
  int SortKey(int pid) const;
  void Display();
  void WatchEnd();
  void WatchWaiting();
  void ShowCountdown(const engine::ObservableValue<int>& seconds, bool twoDigit, bool managerTweens);
  void SetIcon(engine::Image* image, std::shared_ptr<engine::Sprite> sprite, const char* what, int idx);
  void ShowName(const char* key);

  engine::SubscriptionGroup disposables;
  std::shared_ptr<engine::Sprite> iconSprite_;
  std::shared_ptr<engine::Sprite> subIconSprite_;
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
