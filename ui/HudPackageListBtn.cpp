/*
 * Turns a list of package numbers into one HUD button. Init splits the purchasable numbers into
 * those that show now and those that wait, orders the first group by seconds left and puts its
 * front into curPack. Display paints that pick, WatchEnd subscribes to the events that can end it,
 * and WatchWaiting to those that can start a waiting one. Their handlers lead back to Init, which
 * clears the shared subscription group before it builds again.
 */
#include "ui/HudPackageListBtn.h"

#include <algorithm>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/PackageData.h"
#include "player/SaturatingInt.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/PackageIdx.h"
#include "shop/PopupPackageList.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationRegister.h"
#include "ui/GameNotificationSystem.h"
#include "ui/TweenScriptComponent.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudPackageListBtn);
ENGINE_DEFINE_FIELDS(HudPackageListBtn) {
  fields.Add("packageList", &HudPackageListBtn::packageList)
      .Add("subIdx", &HudPackageListBtn::subIdx)
      .Add("isOpenList", &HudPackageListBtn::isOpenList)
      .Add("iconImg", &HudPackageListBtn::iconImg)
      .Add("subIconImg", &HudPackageListBtn::subIconImg)
      .Add("clickBtn", &HudPackageListBtn::clickBtn)
      .Add("nameRoot", &HudPackageListBtn::nameRoot)
      .Add("nameText", &HudPackageListBtn::nameText)
      .Add("timeRoot", &HudPackageListBtn::timeRoot)
      .Add("timeText", &HudPackageListBtn::timeText)
      .Add("reddot", &HudPackageListBtn::reddot)
      .Add("location", &HudPackageListBtn::location);
}

namespace {

using Category = GameNotificationSystem::NotificationCategory;

GameRoot* Root() { return GameRoot::GetInstance(); }

// Null both without a game root and without shop data, so callers need a single test.
ShopData* Shop() {
  GameRoot* root = Root();
  return root ? root->UserData().ShopData.get() : nullptr;
}

bool ContentOpen(ContentsOpenIndex key) {
  GameRoot* root = Root();
  return root && root->ContentsOpenSystem().IsOpen(key);
}

// Whether the number names a package of the shop (1 to 7 and 12 to 45).
bool KnownPackage(int pid) { return (pid >= 1 && pid <= 7) || (pid >= 12 && pid <= 45); }

// The current stage's manager offers of a grade.
std::vector<std::shared_ptr<ManagerPackageData>> StageManagerOffers(int grade) {
  std::vector<std::shared_ptr<ManagerPackageData>> out;
  GameRoot* root = Root();
  ShopData* shop = Shop();
  if (!root || !shop) return out;
  UserDataSystem& user = root->UserData();
  // Without main or stage data the stage counts as 0.
  const int stage = user.mainData && user.mainData->StageData ? user.mainData->StageData->StageIdx : 0;
  for (const auto& offer : shop->ManagerPackages) {
    // Empty entries and offers whose manager has no table row are left out, so callers may
    // dereference every offer they get.
    const Manager_InfoData* row = offer ? root->ManagerSystem().GetManagerInfoTd(offer->mIdx) : nullptr;
    if (row && row->stage() == stage && row->grade() == grade) out.push_back(offer);
  }
  return out;
}

// Of the stage's offers of a grade, the one that ends first.
std::shared_ptr<ManagerPackageData> FirstEndingOffer(int grade) {
  // Stays null when the grade has no offer. On equal end times the strict comparison keeps the one
  // listed first.
  std::shared_ptr<ManagerPackageData> first;
  for (const auto& offer : StageManagerOffers(grade))
    if (!first || offer->endTime < first->endTime) first = offer;
  return first;
}

int SecondsUntil(engine::DateTime end) { return WholeSeconds(end - TimeSystem::GetCurTime()); }

}  // namespace

bool HudPackageListBtn::IsManagerPack(int pid) { return (pid >= 13 && pid <= 15) || (pid >= 40 && pid <= 42); }

// Both number ranges map to the grades 1 to 3: 14 gives 14 - 12 = 2, and 41 gives 41 - 39 = 2. The
// result 0 means that the number is no manager package.
int HudPackageListBtn::ManagerPackGrade(int pid) {
  if (pid >= 13 && pid <= 15) return pid - 12;
  if (pid >= 40 && pid <= 42) return pid - 39;
  return 0;
}

void HudPackageListBtn::DropUnknownPackages() {
  // A number the shop does not know is a layout mistake.
  std::erase_if(packageList, [this](int pid) {
    if (KnownPackage(pid)) return false;
    engine::Log::Warning("HudPackageListBtn \"{}\": {} is no package; dropped", gameObject()->name(), pid);
    return true;
  });
}

void HudPackageListBtn::Awake() {
  DropUnknownPackages();
  engine::Ref<HudPackageListBtn> self(this);
  if (engine::Button* button = clickBtn.Get())
    button->onClick().AddListener([self] {
      if (HudPackageListBtn* b = self.Get()) b->OnClick();
    });
  // The tweens are no laid-out field: they are gathered from the icon's own object, and
  // ShowCountdown plays them. Clearing first keeps a tween from being listed twice.
  timeTweenArr.clear();
  if (engine::Image* icon = iconImg.Get())
    for (TweenScriptComponent* tween : icon->gameObject()->GetComponents<TweenScriptComponent>())
      timeTweenArr.emplace_back(tween);
}

void HudPackageListBtn::OnEnable() {
  // The flag keeps the button in the language list once. It is set only after a real registration,
  // so an enable without a game root leaves the next one free to try again.
  if (GameRoot* root = Root(); root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
}

void HudPackageListBtn::OnDisable() {
  if (GameRoot* root = Root(); root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
}

void HudPackageListBtn::OnDestroy() { Clear(); }

// Only stores the values; the button on screen changes with the next Init.
void HudPackageListBtn::Set(std::vector<int> list, int sub, bool openList) {
  packageList = std::move(list);
  subIdx = sub;
  isOpenList = openList;
}

// Rebuilds at once, so the new number can become the shown pick right away. Duplicates are not
// looked for here; ContainsPackage tells a caller whether the number is already listed.
void HudPackageListBtn::AddPackageList(int pid) {
  packageList.push_back(pid);
  Init();
}

bool HudPackageListBtn::ContainsPackage(int pid) const {
  return std::find(packageList.begin(), packageList.end(), pid) != packageList.end();
}

void HudPackageListBtn::SetBeforePackageOpen() {
  if (engine::Transform* parent = transform()->parent()) KrUtility::SetActiveCheck(parent->gameObject(), true);
  KrUtility::SetActiveCheck(gameObject(), false);
}

void HudPackageListBtn::Clear() {
  disposables.Clear();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  // Called directly for its unregistering. It resets the flag, so a later call by the engine finds
  // nothing left to remove.
  OnDisable();
}

bool HudPackageListBtn::IsShownNow(int pid) const {
  GameRoot* root = Root();
  // The shop's own check overrules all the group rules below. A package that matches none of those
  // groups needs nothing more and shows.
  if (!root || !root->ShopSystem().IsOpenPackage(pid)) return false;
  ShopData* shop = Shop();
  if (IsManagerPack(pid)) return !StageManagerOffers(ManagerPackGrade(pid)).empty();
  // Only a record value of -1 holds this package back; a value of 0 already lets it show.
  if (pid == static_cast<int>(PackageIdx::SDoubleRevenue))
    return root->UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, pid) != -1;
  if (IsJumpPack(pid)) {
    std::shared_ptr<PairPackageData> pair;
    // The offer is looked up by package and subIdx together, so the same number can show on one
    // button and wait on another with a different subIdx.
    return shop && shop->TryGetPairPackage(pid, subIdx, pair);
  }
  if (pid == static_cast<int>(PackageIdx::AttendanceFive)) return ContentOpen(ContentsOpenIndex::AttendancePackage);
  if (IsEndlessPack(pid)) return ContentOpen(ContentsOpenIndex::MiniGameEndlessPack);
  if (root->ShopSystem().IsTimePackage(pid)) {
    std::shared_ptr<PackageData> offer;
    return shop && shop->TryGetPackage(pid, offer);
  }
  return true;
}

int HudPackageListBtn::SortKey(int pid) const {
  ShopData* shop = Shop();
  GameRoot* root = Root();
  if (!shop || !root) return NoCountdown;
  if (IsManagerPack(pid)) {
    // The same choice as in Display, so the button is ranked by the very offer whose countdown it
    // shows.
    auto offer = FirstEndingOffer(ManagerPackGrade(pid));
    return offer ? SecondsUntil(offer->endTime) : NoCountdown;
  }
  if (IsJumpPack(pid)) {
    std::shared_ptr<PairPackageData> pair;
    return shop->TryGetPairPackage(pid, subIdx, pair) ? SecondsUntil(pair->EndTime) : NoCountdown;
  }
  // These packages rank behind every offer with an end time, because NoCountdown is the largest
  // int. That holds for the endless packs too, although Display gives them a running countdown.
  if (pid == static_cast<int>(PackageIdx::SDoubleRevenue) || pid == static_cast<int>(PackageIdx::AttendanceFive) ||
      IsEndlessPack(pid) || !root->ShopSystem().IsTimePackage(pid))
    return NoCountdown;
  std::shared_ptr<PackageData> offer;
  return shop->TryGetPackage(pid, offer) ? SecondsUntil(offer->EndTime) : NoCountdown;
}

void HudPackageListBtn::Init() {
  // Must come before the new build: otherwise the previous pick's countdown would go on writing
  // timeText and RemainTime beside the new one's.
  disposables.Clear();
  // The optional parts start hidden and Display turns on just what the new pick needs. Without
  // this a pick with no countdown would keep the time of the one before it.
  KrUtility::SetActiveCheck(nameRoot, false);
  KrUtility::SetActiveCheck(timeRoot, false);
  if (engine::Image* sub = subIconImg.Get()) KrUtility::SetActiveCheck(sub->gameObject(), false);
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  // Lets the hurry tweens play again for the new build.
  isPlayedTween = false;
  activeList.clear();
  subscribeList.clear();
  RemainTime.SetValue(NoCountdown);
  // The HUD may build a button before its own creation step has run.
  DropUnknownPackages();

  GameRoot* root = Root();
  if (root) {
    ShopSystem& shop = root->ShopSystem();
    for (int pid : packageList) {
      // A package that cannot be bought lands in neither list, so it is not shown and WatchWaiting
      // sets up no watch for it.
      if (!shop.IsPurchasablePackage(pid, subIdx)) continue;
      (IsShownNow(pid) ? activeList : subscribeList).push_back(pid);
    }
  }
  // Each key is computed once, before sorting. SortKey reads the clock, and a key that changed
  // between two comparisons would break the consistent order std::sort relies on.
  std::vector<std::pair<int, int>> keyed;
  keyed.reserve(activeList.size());
  for (int pid : activeList) keyed.emplace_back(SortKey(pid), pid);
  // Fewest seconds first, and the higher number first on equal keys. With 17 at 600 seconds and 43
  // and 45 both at NoCountdown, the order becomes 17, 45, 43.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  for (size_t i = 0; i < keyed.size(); ++i) activeList[i] = keyed[i].second;
  // Has to be set before the calls below, since Display and WatchEnd read the pick from here.
  curPack.SetValue(activeList.empty() ? -1 : activeList.front());

  Display();
  WatchEnd();
  // Runs even when nothing is shown. Display then hides the object, but OnDisable leaves these
  // subscriptions in place, so a waiting offer that starts can bring the button back.
  WatchWaiting();
}

void HudPackageListBtn::SetIcon(engine::Image* image, std::shared_ptr<engine::Sprite> sprite, const char* what,
                                int idx) {
  if (!image) return;
  if (!sprite) {
    engine::Log::Warning("HudPackageListBtn \"{}\": no {} icon for {}; the icon stays", gameObject()->name(), what,
                         idx);
    return;
  }
  // The image is given a raw pointer, so the member set next holds the shared ownership for as
  // long as the sprite is displayed. The image switches first, so the old sprite is let go only
  // when it is no longer in use, and the move empties the local pointer only after its last read.
  image->SetSprite(sprite.get());
  (image == iconImg.Get() ? iconSprite_ : subIconSprite_) = std::move(sprite);
}

void HudPackageListBtn::ShowName(const char* key) {
  KrUtility::SetActiveCheck(nameRoot, true);
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetString(Config::Localize(), key));
}

// Ties the time text to a seconds value that is owned elsewhere. The subscription joins the
// build's group and so ends with the next Init or Clear.
void HudPackageListBtn::ShowCountdown(const engine::ObservableValue<int>& seconds, bool twoDigit,
                                      bool managerTweens) {
  KrUtility::SetActiveCheck(timeRoot, true);
  engine::Ref<HudPackageListBtn> self(this);
  seconds
      .Subscribe([self, twoDigit, managerTweens](int value) {
        HudPackageListBtn* b = self.Get();
        if (!b) return;
        if (engine::Text* text = b->timeText.Get())
          text->SetText(twoDigit ? ProjectUtility::GetTimeStringFormattingTwoDigit(value)
                                 : ProjectUtility::GetTimeStringFormattingShortColons(value));
        // Passes the seconds on, so that observers of the button need not know which source the
        // shown offer counts from.
        b->RemainTime.SetValue(value);
        // Starts the tweens once per build. The limit is 3 * 60 * 60 = 10800 seconds: a value of
        // 10801 does nothing, 10800 plays them, and 10799 finds the flag already set.
        if (managerTweens && !b->isPlayedTween && !b->timeTweenArr.empty() && value <= HurrySeconds) {
          b->isPlayedTween = true;
          for (const auto& tween : b->timeTweenArr)
            if (TweenScriptComponent* t = tween.Get()) t->Play();
        }
      })
      .AddTo(disposables);
}

void HudPackageListBtn::Display() {
  const int pid = curPack.Value();
  // The only place in a build that shows or hides the button itself. It runs before the root and
  // shop checks, so the visibility follows the pick even when they fail.
  KrUtility::SetActiveCheck(gameObject(), pid >= 0);
  if (pid < 0) return;
  GameRoot* root = Root();
  ShopData* shop = Shop();
  if (!root || !shop) return;
  const int packageType = static_cast<int>(Config::RewardType::Package);
  // This helper and the two after it capture locals by reference. They are meant for this call
  // alone and must not be handed to a subscription, which would outlive those locals.
  auto packageIcon = [&](int n) { SetIcon(iconImg.Get(), ProjectUtility::GetRewardIconImg(packageType, n), "package", n); };
  auto activeCountdown = [&] {
    std::shared_ptr<PackageData> offer;
    // Without a running offer the time root simply stays hidden, as Init left it.
    if (shop->TryGetPackage(pid, offer)) ShowCountdown(offer->RemainTimeProperty, false, false);
  };
  auto facilityIcon = [&](int facility) {
    engine::Image* sub = subIconImg.Get();
    if (!sub) return;
    // Init hides the second icon on each build, so it appears only for the packages that name a
    // facility.
    KrUtility::SetActiveCheck(sub->gameObject(), true);
    SetIcon(sub, ProjectUtility::GetRewardIconImg(static_cast<int>(Config::RewardType::SFacility), facility),
            "facility", facility);
  };
  GameNotificationSystem& hub = root->GameNotification();

  if (pid == static_cast<int>(PackageIdx::NoAdsSale)) {
    packageIcon(pid);
    activeCountdown();
  } else if (IsManagerPack(pid)) {
    if (auto offer = FirstEndingOffer(ManagerPackGrade(pid))) {
      Config* config = Config::Instance();
      // The sprite key carries the manager's index: an offer with mIdx 12 asks for
      // "HUD_Icon_Package_Manager_12".
      const std::string key = engine::CompositeFormatter::Format(ManagerIconFormat, offer->mIdx);
      SetIcon(iconImg.Get(), config ? config->GetAtlasImg("hud", key) : nullptr, "manager", offer->mIdx);
      ShowCountdown(offer->remainTime, false, true);
    }
  } else if (pid == static_cast<int>(PackageIdx::SDoubleRevenue)) {
    packageIcon(pid);
    ShowName(DoubleRevenueNameKey);
  } else if (pid >= 18 && pid <= 22) {
    // The packages 18 to 22 share the icon of 22, and the facility icon on top tells them apart.
    packageIcon(22);
    activeCountdown();
    if (auto facility = root->SeasonalSystem().GetFacilityDataByPackage(pid)) facilityIcon(facility->idx);
  } else if (IsJumpPack(pid)) {
    packageIcon(pid);
    facilityIcon(subIdx);
    std::shared_ptr<PairPackageData> pair;
    if (shop->TryGetPairPackage(pid, subIdx, pair)) ShowCountdown(pair->RemainTimeProperty, false, false);
  } else if (pid >= 25 && pid <= 27) {
    // The packages 25 to 27 share the icon of 27, while the countdown still belongs to the actual
    // pick.
    packageIcon(27);
    activeCountdown();
  } else if (pid == static_cast<int>(PackageIdx::AttendanceFive)) {
    packageIcon(pid);
    ShowName(AttendanceNameKey);
    if (GameNotificationRegister* dot = reddot.Get()) {
      // Init has released the dot from its former category. It is bound to the new one first, so
      // the update that follows already finds it there.
      dot->Init(Category::EnableAttPackReward, -1, -1, false);
      hub.UpdateNotification(Category::EnableAttPackReward, -1);
    }
  } else if (IsEndlessPack(pid)) {
    // The icon is the layout's.
    ShowCountdown(root->MiniGameSystem().remainTimeProp, true, false);
    if (GameNotificationRegister* dot = reddot.Get()) {
      dot->Init(Category::EnableMiniGameEndless, -1, -1, false);
      hub.UpdateNotification(Category::EnableMiniGameEndless, -1);
    }
  } else if (pid == 17 || pid == 28) {
    packageIcon(pid);
    activeCountdown();
  } else {
    packageIcon(pid);
  }
}

// Subscribes to whatever can make the current pick outdated. Each group with its own source
// returns early, and the rest reach the purchase watch at the end.
void HudPackageListBtn::WatchEnd() {
  GameRoot* root = Root();
  ShopData* shop = Shop();
  if (!root || !shop) return;
  const int pid = curPack.Value();
  engine::Ref<HudPackageListBtn> self(this);
  auto rebuild = [self] {
    if (HudPackageListBtn* b = self.Get()) b->Init();
  };
  if (IsManagerPack(pid)) {
    // Any change of the count rebuilds: an added offer may end sooner than the shown one, and a
    // removed one may be the shown one.
    shop->ManagerPackages.ObserveCountChanged().Subscribe([rebuild](int) { rebuild(); }).AddTo(disposables);
    return;
  }
  if (IsJumpPack(pid)) {
    std::shared_ptr<PairPackageData> pair;
    if (shop->TryGetPairPackage(pid, subIdx, pair)) {
      // Compares the pointer, not the numbers, so the removal of another pair does not rebuild.
      // The captured shared pointer also keeps the pair alive while the subscription lasts.
      shop->PairPackages.ObserveRemove()
          .Subscribe([rebuild, pair](const engine::ListRemoveEvent<std::shared_ptr<PairPackageData>>& e) {
            if (e.value == pair) rebuild();
          })
          .AddTo(disposables);
      pair->IsPurchase.Subscribe([rebuild](bool bought) {
            if (bought) rebuild();
          })
          .AddTo(disposables);
      // Left only when a pair was found; without one the code goes on to the purchase watch below.
      return;
    }
  }
  // Skip(1) passes over the first value delivered. Were that the current one and already 0, each
  // build would queue the next one without end.
  if (IsEndlessPack(pid)) {
    // At the end of the frame: the minigame's own end runs first.
    root->MiniGameSystem()
        .remainTimeProp.AsObservable()
        .Skip(1)
        .Subscribe([self](int seconds) {
          GameRoot* r = Root();
          if (seconds > 0 || !r) return;
          // The root is fetched anew when the value arrives, and the button is checked again
          // inside the callback, since either may be gone by the time its code runs.
          r->WaitEndFrameCallback(
              [self] {
                if (HudPackageListBtn* b = self.Get()) b->Init();
              },
              1);
        })
        .AddTo(disposables);
    return;
  }
  // The test for pid >= 0 keeps a hidden button, whose pick is -1, from asking the shop about a
  // package.
  if (pid >= 0 && root->ShopSystem().IsTimePackage(pid)) {
    std::shared_ptr<PackageData> offer;
    if (shop->TryGetPackage(pid, offer))
      shop->ActivePackages.ObserveRemove()
          .Subscribe([rebuild, offer](const engine::ListRemoveEvent<std::shared_ptr<PackageData>>& e) {
            if (e.value == offer) rebuild();
          })
          .AddTo(disposables);
  }
  // Timed and plain packages both come here, as a purchase can take either out of the purchasable
  // set.
  shop->PurchasePackages.ObserveAdd()
      .Subscribe([rebuild, pid](const engine::ListAddEvent<int>& e) {
        if (e.value == pid) rebuild();
      })
      .AddTo(disposables);
}

// The counterpart of WatchEnd: for each waiting package it watches the one thing that could let it
// show, and leaves the decision itself to Init.
void HudPackageListBtn::WatchWaiting() {
  GameRoot* root = Root();
  ShopData* shop = Shop();
  if (!root || !shop) return;
  engine::Ref<HudPackageListBtn> self(this);
  auto rebuild = [self] {
    if (HudPackageListBtn* b = self.Get()) b->Init();
  };
  // One watch serves all manager packages, because its handler rebuilds for an added offer of any
  // grade. Without the flag a list of 13, 14 and 15 would hold three identical subscriptions.
  bool managerWatched = false;
  for (int pid : subscribeList) {
    if (IsManagerPack(pid)) {
      if (managerWatched) continue;
      managerWatched = true;
      shop->ManagerPackages.ObserveAdd()
          .Subscribe([rebuild](const engine::ListAddEvent<std::shared_ptr<ManagerPackageData>>&) { rebuild(); })
          .AddTo(disposables);
    } else if (pid == static_cast<int>(PackageIdx::SDoubleRevenue)) {
      UserDataSystem& user = root->UserData();
      // Without seasonal data there is nothing to watch, and the package waits for a rebuild with
      // another cause.
      if (SeasonalStageData* stage = user.seasonalData ? user.seasonalData->StageData.get() : nullptr)
        stage->isDouble.Subscribe([rebuild](bool on) {
               if (on) rebuild();
             })
            .AddTo(disposables);
    } else if (IsJumpPack(pid)) {
      // A copy, so a later Set does not change what this handler compares with before the next
      // Init.
      const int sub = subIdx;
      shop->PairPackages.ObserveAdd()
          .Subscribe([rebuild, pid, sub](const engine::ListAddEvent<std::shared_ptr<PairPackageData>>& e) {
            if (e.value && e.value->PackageIndex == pid && e.value->Index == sub) rebuild();
          })
          .AddTo(disposables);
    } else if (pid == static_cast<int>(PackageIdx::AttendanceFive) || IsEndlessPack(pid)) {
      const ContentsOpenIndex key = pid == static_cast<int>(PackageIdx::AttendanceFive)
                                        ? ContentsOpenIndex::AttendancePackage
                                        : ContentsOpenIndex::MiniGameEndlessPack;
      // If the content is already open, the shop's own check is what holds the package back, and a
      // watch on the content would not help.
      if (!root->ContentsOpenSystem().IsOpen(key)) root->ContentsOpenSystem().Subscribe(key, rebuild, &disposables);
    } else if (root->ShopSystem().IsTimePackage(pid)) {
      shop->ActivePackages.ObserveAdd()
          .Subscribe([rebuild, pid](const engine::ListAddEvent<std::shared_ptr<PackageData>>& e) {
            if (e.value && e.value->Index == pid) rebuild();
          })
          .AddTo(disposables);
    }
    // A plain package that waits shows at the next rebuild started from outside.
  }
}

// Looks the name up again after a language change. These two packages are the only ones for which
// Display shows a name.
void HudPackageListBtn::RefreshText() {
  if (curPack.Value() == static_cast<int>(PackageIdx::AttendanceFive)) ShowName(AttendanceNameKey);
  if (curPack.Value() == static_cast<int>(PackageIdx::SDoubleRevenue)) ShowName(DoubleRevenueNameKey);
}

void HudPackageListBtn::OnClick() {
  GameRoot* root = Root();
  if (!root) return;
  // Counts the configured packages, not the active ones: a list of three with one active offer
  // still opens the popup.
  if (packageList.size() > 1 && isOpenList) {
    const InAppPurchaseLocation where = location;
    // Copies taken at the tap, so the popup gets these offers even if a rebuild changes activeList
    // before the callback runs.
    const std::vector<int> offers = activeList;
    root->UISystem().OpenUI<PopupPackageList>([where, offers](PopupPackageList* popup) { popup->Init(where, offers); });
    return;
  }
  if (curPack.Value() < 0) return;
  root->ShopSystem().OpenPackagePopup(curPack.Value(), static_cast<int>(location), {}, subIdx);
}

}  // namespace Kestrune
