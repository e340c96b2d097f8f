// The offers with a life of their own: manager offers, the step and 1+6 packages, the theme window, the
// attendance package, their announcements and the free trials.
#include <algorithm>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PackageIdx.h"
#include "shop/PopupFreeTrial.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

namespace {

constexpr int kThemePack = static_cast<int>(PackageIdx::ThemePack);
constexpr int kOnePlusSix = static_cast<int>(PackageIdx::OnePlusSixPack);
constexpr int kAttendance = static_cast<int>(PackageIdx::AttendanceFive);

UserDataSystem* User() { return GameSystems::Current().UserData; }

// Looked up on each use and never kept, because the callbacks below run much later, when the HUD
// may be gone.
HUDTotal* Hud() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
}

bool ContentOpen(ContentsOpenIndex key) {
  const ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}

// Without user data the count reads 0, the same as "not announced yet". The announcement checks
// below therefore make sure there is a user before they rely on it.
int Count(Config::RecordCountKeys key, int package) {
  const UserDataSystem* user = User();
  return user ? user->GetRecordCount(key, package) : 0;
}
int Count(Config::RecordCountKeys key) {
  const UserDataSystem* user = User();
  return user ? user->GetRecordCount(key) : 0;
}

// The analytics "stage" and "lv" every shop event starts with.
std::vector<KrParameter> StageParameters() {
  const UserDataSystem* user = User();
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  // A missing stage record logs level 0, so the event still goes out with both parameters.
  return {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
          KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0})};
}

// Flies a package's icon from the HUD to its HUD button, then runs `landed`; without the HUD or the button it
// runs `landed` at once.
void FlyPackageIcon(const char* icon, int package, std::function<void()> landed) {
  HUDTotal* hud = Hud();
  engine::Transform* target = hud ? hud->GetPackageBtnTrans(package) : nullptr;
  if (!hud || !target) {
    // `landed` has to run on this path too: the popup queue's `next` hangs on it, and the queue
    // would wait for it forever.
    if (landed) landed();
    return;
  }
  ProjectUtility::IconGetEffect(hud->transform()->position(), target->position(), 0 /* common icon */, icon,
                                std::move(landed), {}, true, "HudIcon", "Show", 0);
}

}  // namespace

// ---------------------------------------------------------------- manager offers

void ShopSystem::InitManagerPackage() {
  // Gives a pack index to saved offers that have none yet (pIdx -1), and drops those whose manager
  // is no longer in the tables. Offers that already have an index keep it.
  ShopData* shop = Shop();
  const ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  if (!shop || !managers) return;
  // Walks from the back because Remove shifts the later entries down. Of three offers, removing
  // the one at 1 moves the one at 2 into its place, and that one has been visited already.
  for (int i = shop->ManagerPackages.Count() - 1; i >= 0; --i) {
    // A copy of the pointer, so the offer outlives its own removal from the list.
    const std::shared_ptr<ManagerPackageData> offer = shop->ManagerPackages[i];
    if (!offer || offer->pIdx != -1) continue;
    if (const Manager_InfoData* info = managers->GetManagerInfoTd(offer->mIdx))
      offer->pIdx = GetManagerPackIdx(info->grade(), offer->curLevel);
    else
      shop->ManagerPackages.Remove(offer);
  }
}

const Package_DataData* ShopSystem::GetManagerPackTd(int grade, int level) const {
  const int idx = GetManagerPackIdx(grade, level);
  const auto* table = tables_.GetTable<Package_Data>();
  // A negative index means no pack fits this grade and level, and the table is not asked.
  return idx >= 0 && table ? table->GetData(idx) : nullptr;
}

// The level an offer opened at picks the goal: 3 for the first opening level, 5 for the second,
// and -1 for a level that opens no offer.
int ShopSystem::GetManagerPackGoalLevel(int level) {
  if (level == ManagerPackageOpenLevel_1) return 3;
  if (level == ManagerPackageOpenLevel_2) return 5;
  return -1;
}

// ---------------------------------------------------------------- step and 1+6 packages

int ShopSystem::GetStepPackageMaxStep(int idx) const {
  // Any index other than IAAStepPackOne gets the 1+6 limit.
  return idx == IAAStepPackOne ? StepPackageMaxStep : OnePlusSixMaxStep;
}

// Returns the new step, or -1 when the package has no record.
int ShopSystem::AddStepPackageStep(int idx) {
  const auto record = GetStepPackageData(idx);
  if (!record) return -1;
  record->Step += 1;
  // The reset time is set when the last step is reached, counted from that moment; earlier steps
  // leave it alone.
  if (record->Step >= GetStepPackageMaxStep(idx))
    record->ResetTime = ProjectUtility::GetNextResetDay(TimeSystem::GetCurTime(), engine::DayOfWeek::Monday);
  return record->Step;
}

// More than a check: when it returns true it has also activated the package. CheckPackageOpen
// therefore asks for the screen first, so a package with no screen is not activated.
bool ShopSystem::CheckOnePlusSixPackageOpen() {
  if (!ContentOpen(ContentsOpenIndex::Shop) || !ContentOpen(ContentsOpenIndex::OnePlusSixPack)) return false;
  const auto record = GetStepPackageData(kOnePlusSix);
  // No record counts as not started and does not block the opening.
  if (record && record->Step >= OnePlusSixMaxStep) return false;
  if (Count(Config::RecordCountKeys::OpenOnePlusSixPackIcon) != 0) return false;
  ActivePackage(kOnePlusSix);
  return true;
}

// ---------------------------------------------------------------- theme

void ShopSystem::InitThemePackage() {
  // Brings the saved theme in line with the calendar: finds the row whose dates hold now, then
  // keeps the saved theme, replaces it or clears it. The first matching row wins, so overlapping
  // windows are settled by table order.
  ShopData* shop = Shop();
  const auto* table = tables_.GetTable<Theme_Package>();
  if (!shop || !table) return;
  if (!shop->themePackData) shop->themePackData = std::make_shared<StepPackageData>();
  StepPackageData& theme = *shop->themePackData;
  const engine::DateTime now = TimeSystem::GetCurTime();
  const Theme_PackageData* current = nullptr;
  engine::DateTime end;
  for (const auto& row : table->DataList()) {
    if (!row || row->start_date().empty()) continue;
    const engine::DateTime start = TimeSystem::GetConvertUSTimeFromString(row->start_date());
    const engine::DateTime stop = TimeSystem::GetConvertUSTimeFromString(row->end_date());
    // The start belongs to the window and the end does not: at exactly the end time the theme is
    // over. A date that converts to zero ticks disables the row.
    if (start.Ticks() == 0 || stop.Ticks() == 0 || now < start || !(now < stop)) continue;
    current = row.get();
    end = stop;
    break;
  }
  // A bought theme with steps left is the player's until its steps are claimed.
  auto boughtUnfinished = [&] {
    if (theme.Index == -1 || !IsBuyPackage(kThemePack)) return false;
    // A theme has one row per step, so counting its rows gives its length. With 3 rows, Step 2 is
    // still unfinished and Step 3 is done.
    const auto steps = std::count_if(table->DataList().begin(), table->DataList().end(),
                                     [&](const auto& row) { return row && row->theme() == theme.Index; });
    return theme.Step < static_cast<int>(steps);
  };
  if (current) {
    // When a bought theme outlasts its own window into the next one, the old index and steps stay,
    // but the end time is that of the window running now.
    if (current->theme() == theme.Index || boughtUnfinished()) {
      themePackageEndTime = end;
      return;
    }
    // Themes take turns under one package index, so what the last one left there is removed before
    // the new index is set.
    RemovePackage(kThemePack, -1);
    theme.Index = current->theme();
    // A new theme starts at its first step.
    theme.Step = 0;
    // Back to 0, so that CheckThemePackageOpen announces the new theme; the count of the old one
    // would silence it.
    if (UserDataSystem* user = User()) user->ResetRecordCount(Config::RecordCountKeys::OpenPackageIcon, kThemePack);
    themePackageEndTime = end;
    return;
  }
  // Between windows a bought, unfinished theme stays claimable. Any other is cleared to -1, which
  // CheckThemePackageOpen takes as no theme.
  if (boughtUnfinished() || theme.Index == -1) return;
  theme.Index = -1;
  theme.Step = 0;
}

bool ShopSystem::IsThemePackageEnd() const {
  const auto theme = GetThemePackageData();
  // True when all steps are done while time still remains; once the time has run out it is false
  // again.
  return theme && theme->Step >= ThemeMaxStep && themePackageRemainTime.Value() > 0;
}

void ShopSystem::CheckThemePackageOpen() {
  GameRoot* root = GameRoot::GetInstance();
  const auto theme = GetThemePackageData();
  UserDataSystem* user = User();
  // Announced in the main game alone, and only with a theme set by InitThemePackage.
  if (!root || !user || !theme || root->CurGameType != GameType::Main || theme->Index == -1) return;
  if (!ContentOpen(ContentsOpenIndex::ThemePackage) || Count(Config::RecordCountKeys::OpenPackageIcon, kThemePack) != 0)
    return;
  // Until the theme page is built there is nothing to announce.
  if (!HasPackageScreen(kThemePack)) return;
  // Counted when queued: a later set-up before it ran queues nothing more.
  user->AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, kThemePack);
  // The queue may run this after the shop system is destroyed. The destructor turns the flag
  // false, so `this` is touched only after the flag has been checked.
  std::weak_ptr<bool> alive = alive_;
  root->WaitNoPopupCallback(
      [this, alive](std::function<void()> next) {
        const auto live = alive.lock();
        if (!live || !*live) {
          // Each way out of these callbacks runs `next`, or the popups queued behind would never
          // open.
          if (next) next();
          return;
        }
        OpenPackagePopup(kThemePack, LocationPopup, [this, alive, next] {
          // Checked once more, since the popup may have stayed open for long and the system may
          // have ended meanwhile.
          const auto stillLive = alive.lock();
          const auto record = stillLive && *stillLive ? GetThemePackageData() : nullptr;
          HUDTotal* hud = Hud();
          // If the player bought the theme and took its last step inside the popup, there is no
          // icon to fly; the HUD button is just checked again.
          if (!record || (IsBuyPackage(kThemePack) && record->Step >= ThemeMaxStep) || !hud) {
            if (hud) hud->CheckPackageBtn(kThemePack);
            if (next) next();
            return;
          }
          // Prepares the button before the flight, which needs it as its target; CheckPackageBtn
          // settles its state after the landing.
          hud->SetBeforePackageOpen(kThemePack);
          GameRoot* r = GameRoot::GetInstance();
          auto fly = [next] {
            FlyPackageIcon("HUD_Icon_Package_89_Halloween", kThemePack, [next] {
              if (next) next();
              if (HUDTotal* h = Hud()) h->CheckPackageBtn(kThemePack);
            });
          };
          if (r)
            r->WaitEndFrameCallback(fly, 10);
          else
            fly();
        }, -1);
      },
      90);
}

// ---------------------------------------------------------------- attendance

bool ShopSystem::IsActiveAttendance() const {
  const ShopData* shop = Shop();
  // Runs from the purchase until rewardedStep reaches AttPackageMaxDay; unbought or fully claimed,
  // it is inactive.
  return shop && shop->attPackData && IsBuyPackage(kAttendance) && shop->attPackData->rewardedStep < AttPackageMaxDay;
}

bool ShopSystem::CheckAttendanceReward() const {
  const ShopData* shop = Shop();
  // IsActiveAttendance comes first because it also proves that attPackData exists. The moment
  // nextDay itself already counts as due.
  return IsActiveAttendance() && !(TimeSystem::GetCurTime() < shop->attPackData->nextDay);
}

// Queues the attendance popup when a reward is due, but not before the game's opening popups are
// done.
void ShopSystem::CheckAttendanceRewardTime() {
  GameRoot* root = GameRoot::GetInstance();
  const InGameSystem* game = GameSystems::Current().InGameSystem;
  if (!root || !CheckAttendanceReward() || root->CurGameType != GameType::Main || !game || !game->InitPopupDone)
    return;
  root->WaitNoPopupCallback(
      [this](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        // The game type is asked again at its turn, since the player may have left the main game
        // while the popup was queued.
        if (r && r->CurGameType == GameType::Main)
          OpenPackagePopup(kAttendance, LocationPopup, std::move(next), -1);
        else if (next)
          next();
      },
      90);
}

// Moves the attendance on by one day but hands out no goods. It does not test whether a reward is
// due, so call it after CheckAttendanceReward.
void ShopSystem::GetTodayReward() {
  ShopData* shop = Shop();
  if (!shop || !shop->attPackData) return;
  AttendancePackageData& att = *shop->attPackData;
  // From here CheckAttendanceReward is false until the next reset time.
  att.nextDay = ProjectUtility::GetNextResetTime(TimeSystem::GetCurTime(), 9);
  att.rewardedStep += 1;
  // The last claim makes the package inactive, so its HUD button has to be checked again.
  if (att.rewardedStep >= AttPackageMaxDay)
    if (HUDTotal* hud = Hud()) hud->CheckAttPackageBtn();
  std::vector<KrParameter> args = StageParameters();
  // Logged after the increment: the claim that takes rewardedStep from 0 to 1 is day 1.
  args.emplace_back("day", int64_t{att.rewardedStep});
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_attd_reward", std::move(args));
}

bool ShopSystem::CheckAttendancePackageOpen() const {
  return ContentOpen(ContentsOpenIndex::Shop) && ContentOpen(ContentsOpenIndex::AttendancePackage) &&
         Count(Config::RecordCountKeys::OpenPackageIcon, kAttendance) == 0;
}

// ---------------------------------------------------------------- announcements

void ShopSystem::CheckPackageOpen() {
  // Queues the first announcements of the 1+6 and the attendance packages. Both can be queued in
  // one call, and the second then waits until the first has run its `next`.
  GameRoot* root = GameRoot::GetInstance();
  UserDataSystem* user = User();
  if (!root || !user || root->CurGameType == GameType::Seasonal) return;
  std::weak_ptr<bool> alive = alive_;
  // Each announcement is counted when it is queued, so a later InitPackage before it ran queues no second one.
  if (HasPackageScreen(kOnePlusSix) && CheckOnePlusSixPackageOpen()) {
    user->AddRecordCount(Config::RecordCountKeys::OpenOnePlusSixPackIcon, 1);
    root->WaitNoPopupCallback(
        [this, alive](std::function<void()> next) {
          const auto live = alive.lock();
          // The screen is looked up again, as it was known to exist only when the announcement was
          // queued.
          if (!live || !*live || !HasPackageScreen(kOnePlusSix)) {
            if (next) next();
            return;
          }
          packageScreens_[kOnePlusSix].open(
              LocationPopup,
              [next] {
                FlyPackageIcon("HUD_Icon_Package_OneplusSix", kOnePlusSix, [next] {
                  if (next) next();
                  if (HUDTotal* hud = Hud()) hud->CheckPackageBtn(kOnePlusSix);
                });
              },
              -1);
        },
        90);
  }
  if (HasPackageScreen(kAttendance) && CheckAttendancePackageOpen()) {
    user->AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, kAttendance);
    root->WaitNoPopupCallback(
        [this, alive](std::function<void()> next) {
          const auto live = alive.lock();
          GameRoot* r = GameRoot::GetInstance();
          // Unlike the 1+6 announcement, this one also needs the main game at its turn.
          if (!live || !*live || !r || r->CurGameType != GameType::Main || !HasPackageScreen(kAttendance)) {
            if (next) next();
            return;
          }
          packageScreens_[kAttendance].open(
              LocationPopup,
              [next] {
                HUDTotal* hud = Hud();
                GameRoot* g = GameRoot::GetInstance();
                if (!hud || !g) {
                  if (next) next();
                  return;
                }
                // The same order as for the theme: prepare the button, let the wait pass, then fly
                // the icon to it.
                hud->SetBeforePackageOpen(kAttendance);
                g->WaitEndFrameCallback(
                    [next] {
                      FlyPackageIcon("HUD_Icon_Package_Attendance3Days", kAttendance, [next] {
                        if (HUDTotal* h = Hud()) h->CheckPackageBtn(kAttendance);
                        if (next) next();
                      });
                    },
                    10);
              },
              -1);
        },
        90);
  }
  // The step and new-starter announcements: their checks never hold.
}

// ---------------------------------------------------------------- trials

bool ShopSystem::HasTrialChance(int pid) const {
  const ShopData* shop = Shop();
  // A trial is open while its package is not in the list; without shop data there is no trial at
  // all.
  return shop && std::find(shop->trialList.begin(), shop->trialList.end(), pid) == shop->trialList.end();
}

void ShopSystem::AddTrialList(int pid) {
  if (ShopData* shop = Shop()) shop->trialList.push_back(pid);
}

// The trial is used up before the popup opens, so HasTrialChance is false from here on, however
// the popup ends.
void ShopSystem::StartTrial(int pid, std::function<void()> actionOnClose) {
  AddTrialList(pid);
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupFreeTrial>([pid](PopupFreeTrial* popup) { popup->Init(pid); }, std::move(actionOnClose));
  else if (actionOnClose)
    actionOnClose();
  std::vector<KrParameter> args;
  args.emplace_back("stage", int64_t{ProjectUtility::GetLogMainStage()});
  // "idx" is left out when no shop row sells this package.
  if (const Shop_DataData* row = GetShopDataByPackageIdx(pid)) args.emplace_back("idx", int64_t{row->index()});
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_pac_exp", std::move(args));
}

}  // namespace Kestrune
