#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/IScreenAction.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "game/ContentsOpenSystem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class HUDBottom;
class HUDMaterial;
class HudPackageListBtn;
class HudPiggyBankButton;
class Mission_DataData;
class ToastMessageMission;

// The main mode's heads-up display: the currency bar at the top, the bottom menu, the feature buttons in the
// left and right columns and the package buttons. It is a page under the HUD root that answers popups (its
// columns hide while one is open) and can be lifted above them; it owns its subscriptions, never the data it
// shows. Opened by the academy mode when it loads its UI, and built anew (cleared, unloaded, opened) at a
// segment change. Others reach it through UISystem::GetUI<HUDTotal>() and test it for null.
class HUDTotal : public UIBase, public IScreenAction, public ILocalizeRefresh {
  ENGINE_TYPE(HUDTotal, UIBase)
  ENGINE_FIELDS(HUDTotal)

 public:
  KR_UI_PATH(HUDTotal);

  static constexpr const char* MissionToastKey = "ToastMessage_Mission";
  // The canvas's order while lifted over the popups (on the top layer), and at rest (on the page layer).
  static constexpr int TopOnSortingOrder = 20000;
  static constexpr int RestSortingOrder = 100;

  HUDTotal();

  // Template fields.
  engine::Ref<engine::GameObject> touchBlock;
  engine::Ref<Kestrune::HUDMaterial> HUDMaterial;
  engine::Ref<Kestrune::HUDBottom> HUDBottom;
  engine::Ref<engine::Text> segmentText;
  std::vector<engine::Ref<engine::GameObject>> LeftRoot;
  std::vector<engine::Ref<engine::GameObject>> RightRoot;
  engine::Ref<engine::Transform> missionToastParent;
  // The one-time event: its manager's icon, the unspent points and the time left.
  engine::Ref<engine::Button> oneTimeEventBtn;
  engine::Ref<engine::Image> oneTimeIconImg;
  engine::Ref<engine::Text> oneTimePointText;
  engine::Ref<engine::Text> oneTimeText;
  // The seasonal event: the theme's icon and, while it runs, its time left.
  engine::Ref<engine::GameObject> seasonalRoot;
  engine::Ref<engine::Button> seasonalBtn;
  engine::Ref<engine::Image> seasonalIconImg;
  engine::Ref<engine::GameObject> seasonalTimeRoot;
  engine::Ref<engine::Text> seasonalTimeText;
  engine::Ref<engine::Button> miniGameBtn;
  engine::Ref<HudPiggyBankButton> piggyBtn;
  engine::Ref<engine::Button> passBtn;
  engine::Ref<engine::Button> stageBtn;
  // The current minigame: its time, the player's tickets and their icons.
  engine::Ref<engine::GameObject> miniGameRoot;
  engine::Ref<engine::Text> miniGameTimeText;
  engine::Ref<engine::Text> miniGameTicketText;
  engine::Ref<engine::Image> miniGameIcon;
  engine::Ref<engine::Image> miniGameTicketIcon;
  // The teasers of the seasonal event and the minigame, shown while their content is not open yet.
  engine::Ref<engine::Button> seasonalTeasingBtn;
  engine::Ref<engine::Button> miniGameTeasingBtn;
  // Shown while the magic tree has a reward ready; a tap looks at the tree.
  engine::Ref<engine::Button> magicTreeBtn;
  // Shown while students sleep, with their count; a tap looks at the last one.
  engine::Ref<engine::Button> sleepNaviBtn;
  engine::Ref<engine::Text> sleepNaviCountText;
  // The sudden event's button: one look per kind (the rally before, while and after it runs, the support, the
  // shuttle with its dot) and the time bar of the look shown.
  engine::Ref<engine::Button> suddenEventBtn;
  engine::Ref<engine::GameObject> rallyBeforeObj;
  engine::Ref<engine::Slider> rallyBeforeTimeSlider;
  engine::Ref<engine::GameObject> rallyWhileObj;
  engine::Ref<engine::Slider> rallyWhileTimeSlider;
  engine::Ref<engine::GameObject> rallyAfterObj;
  engine::Ref<engine::Slider> supportTimeSlider;
  engine::Ref<engine::Image> supportIcon;
  engine::Ref<engine::GameObject> supportObj;
  engine::Ref<engine::Slider> shuttleTimeSlider;
  engine::Ref<engine::GameObject> shuttleObj;
  engine::Ref<engine::GameObject> shuttleRedDotObj;
  // The offerwall link's reward, shown while it can be received.
  engine::Ref<engine::Button> freecashBtn;
  // The offerwall buttons: never shown.
  engine::Ref<engine::Button> offerWallMiniBtn;
  engine::Ref<engine::Button> offerWallBtn;
  // The package buttons: five dedicated slots (a root holding its button) and the list buttons.
  engine::Ref<engine::GameObject> attPackageRoot;
  engine::Ref<engine::Button> attPackageBtn;
  engine::Ref<engine::GameObject> noAdsRoot;
  engine::Ref<engine::Button> noAdsPackageBtn;
  engine::Ref<engine::Text> noAdsSaleText;
  engine::Ref<engine::GameObject> stepPackRoot;
  engine::Ref<engine::Button> stepPackBtn;
  engine::Ref<engine::GameObject> onePlusSixRoot;
  engine::Ref<engine::Button> onePlusSixBtn;
  engine::Ref<engine::GameObject> newStarterRoot;
  engine::Ref<engine::Button> newStarterBtn;
  std::vector<engine::Ref<HudPackageListBtn>> packListBtnList;

  // The HUD parts this page answers for: All.
  std::vector<UIBase::HUDType> aniType{UIBase::HUDType::All};
  // The last value given to ScreenAction; the columns are shown when the page is made.
  bool screenAction = true;
  // The mission toast, once its template has been made.
  engine::Ref<ToastMessageMission> missionUi;

  // IScreenAction
  const std::vector<UIBase::HUDType>& HudType() const override { return aniType; }
  bool IsScreenAction() const override { return screenAction; }
  void ScreenAction(bool value) override;
  bool IsScreenTopOn() const override;
  void ScreenTopOn(bool value) override;
  // ILocalizeRefresh
  void RefreshText() override;

  void SetTouchBlock(bool value);
  // Drops every subscription of the page.
  void Clear();
  Kestrune::HUDBottom* GetHudBottom() const { return HUDBottom.Get(); }
  // Where a currency's flight ends; the zero vector for a currency this HUD does not show.
  engine::Vector3 GetHUDWorldPos(int currency) const;
  engine::Transform* GetOneTimeBtnTrans() const;
  engine::Transform* GetSeasonalBtnTrans() const;
  engine::Transform* GetMiniGameBtnTrans() const;
  HudPiggyBankButton* GetPiggyBtn() const { return piggyBtn.Get(); }
  // The stage button is shown once moving stage is open; until then it waits for the opening.
  void CheckStageBtn();

  // ---- Feature buttons (HUDTotalFeatures.cpp)

  // The group of subscriptions waiting for a content's opening: cleared, or made when missing.
  void ClearContentsOpen(ContentsOpenIndex index);
  engine::SubscriptionGroup& GetContentOpenDispose(ContentsOpenIndex index);
  // Both show the bottom menu exactly when their content is open, so the one run last decides; at creation the
  // mission check runs last. The shop check also refreshes the shop's badges and the package buttons, and at
  // the shop's opening plays its button's unlock.
  void CheckShopBtn();
  void CheckMissionActive();
  void CheckPiggyBankBtn();
  void CheckPassBtn();
  void OnClickPass();
  // The running theme's button with its time, or the finished theme's without one while its last reward waits;
  // hidden without a theme (the seasonal system asks again when one starts). Waits while the content is closed.
  void CheckSeasonalBtn();
  void RefreshTextSeasonal();
  void OnClickSeasonal();
  // Shown while a one-time event runs with a reward left; the event and its pages ask again.
  void CheckOneTimeBtn();
  void OnClickOneTimeEvent();
  // The minigame button while the minigame is open and one is chosen, following its time, the tickets and its
  // completion; no waiting for the opening (the minigame's opening popup asks again).
  void CheckMiniGameBtn();
  void OnClickMiniGame();
  // Shown while the seasonal event is closed and its teaser open; waits for the teaser while both are closed.
  void CheckSeasonalTeasingBtn();
  // Shown while the minigame is closed and its teaser open; waits for the teaser while both are closed.
  void CheckMiniGameTeasingBtn();
  void OnClickSeasonalTeasing();
  void OnClickMiniGameTeasing();
  void OnClickMagicTree();
  void OnClickNaviBtn();
  void OnChangeSleepCount();
  // The sudden event's look by its kind and state, and the bar of that look following the time left.
  void OnChangeSuddenEventActive(bool active);
  void OnClickSuddenEvent();
  // Opens the stage page.
  void OnClickStage();
  // The support look's icon: the managers' own once their content is open.
  void CheckSupportIcon();
  // Shown while its content is open and the link reward can be received; waits for the content while closed.
  void CheckFreecashBtn();
  bool IsVisibleFreecash() const;
  void OnClickFreecash();
  // Whatever the offerwall content says, both offerwall buttons stay hidden.
  void CheckOfferWallBtn();
  // Shows the mission toast with a row under `parent` (the default parent when null); a null row closes it.
  // Nothing until the toast has been made.
  void OpenMissionUI(const Mission_DataData* row, engine::Transform* parent);
  void CloseMissionUI();

  // ---- Package buttons

  // Every dedicated check, then every list button rebuilt.
  void CheckPackageBtn();
  // The list buttons holding the package rebuilt, then its dedicated check (30, 32, 33, 34).
  void CheckPackageBtn(int package);
  void CheckNoAdsBtn();
  void CheckAttPackageBtn();
  void CheckStepPackageBtn();
  void CheckOnePlusSixPackageBtn();
  void CheckNewStarterPackageBtn();
  bool IsOnPackage(int package) const;
  // Makes room for an icon flying in: the package's dedicated slot shows without its button, and so does the
  // first list button holding it; the landing check shows them again.
  void SetBeforePackageOpen(int package);
  // Where a package's icon flies: the first list button holding it, else its dedicated button; none.
  engine::Transform* GetPackageBtnTrans(int package) const;
  // The no-ads discount label.
  void RefreshTextPackage();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadMissionToast();
  void BindPackageButtons();
  // The creation's steps for the feature buttons, in its order: the first clicks; after the package buttons the
  // sudden event, the mission toast and the other clicks; the sleep and magic-tree subscriptions; the content
  // checks; the offerwall link's answers.
  void BindFeatureClicks();
  void BindFeatureButtons();
  void SubscribeFeatureValues();
  void RunContentChecks();
  void WatchFreecashLink();
  void ShowBottomMenu(bool show);
  // While `index` is closed, waits for its opening to run `check` again.
  void WaitOpening(ContentsOpenIndex index, bool open, void (HUDTotal::*check)());
  // Shows `root` with `button` exactly when `show`; a hidden root hides its button with it.
  static void ShowSlot(const engine::Ref<engine::GameObject>& root, const engine::Ref<engine::Button>& button,
                       bool show);
  HudPackageListBtn* FirstListButtonHolding(int package) const;

  // Each frame's last answer of the offerwall link re-checks its button at that frame's end; for the page's life.
  engine::SubscriptionGroup freecashLinkDispose_;
  // The sprites shown, kept while shown.
  std::shared_ptr<engine::Sprite> supportSprite_;
  std::shared_ptr<engine::Sprite> miniGameSprite_;
  std::shared_ptr<engine::Sprite> miniGameTicketSprite_;
  std::shared_ptr<engine::Sprite> seasonalSprite_;
  std::shared_ptr<engine::Sprite> oneTimeSprite_;
  // The one-time event's countdown, formatted into storage kept between seconds.
  std::string oneTimeTextBuffer_;
  engine::SubscriptionGroup disposables;
  engine::SubscriptionGroup suddenEvtDispose;
  engine::SubscriptionGroup magicTreeDispose;
  engine::SubscriptionGroup oneTimeEventDispose;
  engine::SubscriptionGroup miniGameDispose;
  engine::SubscriptionGroup seasonalTimeDispose;
  std::map<ContentsOpenIndex, engine::SubscriptionGroup> contentsOpenDisposeDict;
};

}  // namespace Kestrune
