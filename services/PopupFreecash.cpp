/*
 * Runs the popup that sends the player to a link page and pays a one-time reward once the service
 * reports the account as linked. The page button and the refresh button both lead to
 * GiveRewardIfLinked, the first when the app regains focus and the second at once. The answer is
 * turned into a toast key, and a good one also grants the reward. A record in the user data, not
 * the popup, remembers that the reward was paid.
 */
#include "services/PopupFreecash.h"

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/FreecashSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationSystem.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupFreecash);
ENGINE_DEFINE_FIELDS(PopupFreecash) {
  fields.Add("itemCardTotal", &PopupFreecash::itemCardTotal)
      .Add("freecashBtn", &PopupFreecash::freecashBtn)
      .Add("refreshBtn", &PopupFreecash::refreshBtn);
}

namespace {

void ShowToast(const std::string& key) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<PopupToastmessageSimple>([key](PopupToastmessageSimple* toast) {
    if (toast) toast->ShowKey(key);
  });
}

void HideActiveLoading(GameRoot& root) {
  if (Loading* loading = root.GetActiveLoading()) loading->Hide(true, nullptr);
}

}  // namespace

void PopupFreecash::Awake() {
  UIBase::Awake();
  engine::Ref<PopupFreecash> self(this);
  if (engine::Button* b = freecashBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupFreecash* popup = self.Get()) popup->OnClickFreecash();
    });
  if (engine::Button* b = refreshBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupFreecash* popup = self.Get()) popup->OnClickRefresh();
    });
  // The amount of the popup's creation: a cached popup shows it again.
  if (ItemCardTotal* card = itemCardTotal.Get())
    card->Set(Config::TypeCurrency, Config::IdCash, engine::BigInteger(ProjectUtility::GetFreecashRewardCount()));
}

// Clearing the disposables disconnects the focus listeners and cancels a running refresh timer, so
// neither outlives the popup.
void PopupFreecash::OnDestroy() {
  disposables_.Clear();
  UIBase::OnDestroy();
}

// Called by the opener with the place it opened from, which later goes into the log events. It
// also adds one to the daily click count before refreshing the notification, so the refresh sees
// the new count.
void PopupFreecash::Init(const std::string& location) {
  place = location;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UserData().AddRecordCount(Config::RecordCountKeys::DailyFreecashUIClickCount, 1);
  root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::Freecash, -1);
}

void PopupFreecash::OnClickFreecash() {
  // Back from the page: one link check at the next focus gain, per press.
  engine::Ref<PopupFreecash> self(this);
  // The listener stays connected until the popup is destroyed, so this flag is what limits it to
  // one check. Losing focus leaves it armed; the first gain clears it, and later gains do nothing.
  // Three presses before leaving make three listeners and so three checks, of which
  // GrantLinkReward pays one at most.
  auto armed = std::make_shared<bool>(true);
  const int id = engine::Application::FocusChanged().Connect([self, armed](bool focused) {
    if (!focused || !*armed) return;
    *armed = false;
    if (PopupFreecash* popup = self.Get()) popup->GiveRewardIfLinked();
  });
  disposables_.Add(engine::Subscription([id] { engine::Application::FocusChanged().Disconnect(id); }));
  if (GameRoot* root = GameRoot::GetInstance())
    root->FreecashSystem().OpenUrl().Catch(
        [](const std::string& error) { engine::Log::Warning("PopupFreecash: the link page did not open: {}", error); });
  SendLog("m_freecash_page", place);
}

void PopupFreecash::OnClickRefresh() {
  engine::Button* button = refreshBtn.Get();
  if (button) button->SetInteractable(false);
  engine::Ref<engine::Button> again(button);
  // Unscaled time keeps the button's wait running even when the game's time scale is zero.
  engine::FrameTimers::Timer(kRefreshSeconds, engine::FrameTime::Unscaled)
      .Subscribe([again](int64_t) {
        if (engine::Button* b = again.Get()) b->SetInteractable(true);
      })
      .AddTo(disposables_);
  GiveRewardIfLinked();
}

std::string PopupFreecash::ToastFor(engine::WebResult result, int code, bool isLinked, const std::string& linkedAccount,
                                    const std::string& account) {
  // The tests run from the service to the account. A code of 5 gives toast 2 even if the answer
  // says linked. With code 0, a link to "A" while the player is "B" gives toast 3; a link to "B"
  // gives an empty key, which the caller reads as success.
  if (result == engine::WebResult::ConnectionError || code != 0) return "str_freecash_link_toast_2";
  if (!isLinked || linkedAccount != account) return "str_freecash_link_toast_3";
  return {};
}

// Resolves to the key of the toast shown, or to an error when there is no game or the request
// fails. The place is copied at the start, so the log can still name it if the popup is gone when
// the answer comes.
engine::Task<std::string> PopupFreecash::GiveRewardIfLinked() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return engine::Task<std::string>::FromError("no game");
  engine::Ref<PopupFreecash> self(this);
  // Back from the browser a loading screen may stand over the game; it comes down for the check, and one that
  // came up while the service answered goes at once, so the toast is seen. Hidden through Hide, which runs any
  // callback waiting on that screen.
  HideActiveLoading(*root);
  auto task = root->FreecashSystem().SendIsLinkedReq().Then([self, from = place](const FreecashSystem::IsLinkedAnswer& answer) {
    GameRoot* r = GameRoot::GetInstance();
    const std::string account = r ? r->UserData().UserSegmentID : std::string();
    std::string key = ToastFor(answer.result, answer.answer.code, answer.answer.is_linked, answer.answer.account_id,
                               account);
    if (key.empty()) {
      key = "str_freecash_link_toast_1";
      // The check started while the popup showed completes, and pays, even when it has closed since.
      if (PopupFreecash* popup = self.Get()) {
        popup->GrantReward();
        popup->Hide();
      } else if (r) {
        GrantLinkReward(from);
      }
    }
    ShowToast(key);
    if (r) HideActiveLoading(*r);
    return key;
  });
  task.Catch([](const std::string& error) { engine::Log::Warning("PopupFreecash: the link check failed: {}", error); });
  return task;
}

void PopupFreecash::GrantReward() { GrantLinkReward(place); }

void PopupFreecash::GrantLinkReward(const std::string& from) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  // The record is tested and set before anything is granted, so of several checks that succeed,
  // the first pays and the rest return here. Moving the set below the effect would open a gap for
  // a second payment if the effect led back here.
  if (user.GetRecordValue(Config::RecordKeys::FreecashLinked) == 1) return;
  user.SetRecordValue(Config::RecordKeys::FreecashLinked, 1);
  const int n = ProjectUtility::GetFreecashRewardCount();
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdCash, engine::BigInteger(n),
                                  {.isCenterStart = true, .delayOnEnd = 0.5f, .reward = true});
  ProjectUtility::SendGetGemLogCheck(Config::TypeCurrency, Config::IdCash, engine::BigInteger(n),
                                     Config::GemLogPlace::freecash);
  SendLog("m_freecash_link", from);
}

// Missing data does not stop the event: without user data, "lv" and "segment" are sent as 0. "lv"
// is the main stage data's fame point value.
void PopupFreecash::SendLog(const char* event, const std::string& from) {
  GameRoot* root = GameRoot::GetInstance();
  const UserDataSystem* user = root ? &root->UserData() : nullptr;
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(
      IngameEventType::None, event,
      {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
       KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}), KrParameter("place", from),
       KrParameter("segment", int64_t{user ? static_cast<int>(user->UserSegmentType) : 0})});
}

}  // namespace Kestrune
