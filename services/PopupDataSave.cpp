/*
 * Runs the account popup: it switches between a sign-in panel and a signed-in panel and moves the
 * player's save to and from the cloud copy. A sign-in, or a showing with a user already signed in,
 * logs into the backend with that id and then looks for mail, which decides whether the mailbox
 * entry appears. The save and load buttons write the local save first, then ask for the cloud
 * copy's date and confirm before one side replaces the other. A load ends in a game reload, and
 * AfterReload carries the changes to be put on the reloaded data.
 */
#include "services/PopupDataSave.h"

#include <memory>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "services/BackendPost.h"
#include "services/PopupMailBox.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrBackEndProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/PluginSystem.h"
#include "services/SignInServices.h"
#include "ui/PageFAQ.h"
#include "ui/PopupMessage.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupDataSave);
ENGINE_DEFINE_FIELDS(PopupDataSave) {
  fields.Add("LoginRoot", &PopupDataSave::LoginRoot)
      .Add("UserInfoRoot", &PopupDataSave::UserInfoRoot)
      .Add("GoogleLoginBtn", &PopupDataSave::GoogleLoginBtn)
      .Add("AppleLoginBtn", &PopupDataSave::AppleLoginBtn)
      .Add("UserInfoText", &PopupDataSave::UserInfoText)
      .Add("SaveBtn", &PopupDataSave::SaveBtn)
      .Add("LoadBtn", &PopupDataSave::LoadBtn)
      .Add("LogOutBtn", &PopupDataSave::LogOutBtn)
      .Add("PostRoot", &PopupDataSave::PostRoot)
      .Add("PostBtn", &PopupDataSave::PostBtn);
}

namespace {

// Null while there is no GameRoot. Callbacks here fetch the hub again instead of capturing the
// pointer, because they can run after the root has gone.
PluginSystem* Hub() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->PluginSystem() : nullptr;
}

std::string Text(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

void SetInteractable(engine::Button* button, bool on) {
  if (button) button->SetInteractable(on);
}

void SetShown(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Does nothing when the root or its basic loading screen is missing, so callers need no check of
// their own. A true call has to be paired with a later false one, or the screen stays up.
void BasicLoading(bool show) {
  GameRoot* root = GameRoot::GetInstance();
  Loading* loading = root ? root->GetLoadingObj(LoadingType::Basic) : nullptr;
  if (!loading) return;
  if (show) {
    loading->Show(false);
  } else {
    loading->Hide(true, {});
  }
}

// A message with the okay button only, which closes it.
void Tell(const std::string& titleKey, const std::string& message, std::function<void()> onYes = {}) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const std::string title = Text(titleKey);
  root->UISystem().OpenUI<PopupMessage>([title, message, onYes = std::move(onYes)](PopupMessage* box) {
    // An empty `onYes` is swapped for a lambda that does nothing, so the box is handed something
    // it can call.
    if (box) box->ShowOnlyYes(title, message, onYes ? onYes : [] {}, PopupMessage::kYesKey);
  });
}

// A confirmation: okay runs `onYes`, cancel runs `onNo`; both close it.
void Confirm(const std::string& titleKey, const std::string& message, std::function<void()> onYes,
             std::function<void()> onNo) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const std::string title = Text(titleKey);
  root->UISystem().OpenUI<PopupMessage>(
      [title, message, onYes = std::move(onYes), onNo = std::move(onNo)](PopupMessage* box) {
        if (box) box->Show(title, message, onYes, onNo, PopupMessage::kYesKey, PopupMessage::kNoKey);
      });
}

// What a confirmed load sets on the data the reload brings in.
std::function<void(UserDataSystem&)>& AfterReload() {
  // A function-local static, so the pending change does not depend on the popup that set it still
  // existing. An empty function means that nothing is waiting.
  static std::function<void(UserDataSystem&)> pending;
  return pending;
}

// Minutes are the finest unit shown: a copy saved on 3 March 2024 at 21:05:40 reads "2024-03-03
// 21:05".
std::string DateText(int64_t ticks) { return engine::DateTime(ticks).ToString("yyyy-MM-dd HH:mm"); }

}  // namespace

// Connects the buttons through one helper that takes a handler as a member pointer. A button
// missing from the layout is skipped, and a listener looks the popup up through its Ref, so a
// click that arrives after the popup is gone does nothing.
void PopupDataSave::Awake() {
  UIBase::Awake();
  engine::Ref<PopupDataSave> self(this);
  auto wire = [&self](engine::Button* button, void (PopupDataSave::*handler)()) {
    if (!button) return;
    button->onClick().AddListener([self, handler] {
      if (PopupDataSave* popup = self.Get()) (popup->*handler)();
    });
  };
  wire(GoogleLoginBtn.Get(), &PopupDataSave::OnClickGoogleLogin);
  wire(AppleLoginBtn.Get(), &PopupDataSave::OnClickAppleLogin);
  wire(SaveBtn.Get(), &PopupDataSave::OnClickSave);
  wire(LoadBtn.Get(), &PopupDataSave::OnClickLoad);
  wire(LogOutBtn.Get(), &PopupDataSave::OnClickLogout);
  wire(PostBtn.Get(), &PopupDataSave::OnClickPost);
  if (PluginSystem* hub = Hub()) hub->BackEndProp->CheckInit();
}

std::string PopupDataSave::EscapeURL(const std::string& url) { return PageFAQ::EscapeURL(url); }

void PopupDataSave::ShowSignedIn(const std::string& userId) {
  SetShown(LoginRoot.Get(), false);
  SetShown(UserInfoRoot.Get(), true);
  if (engine::Text* text = UserInfoText.Get()) text->SetText("User ID : " + userId);
}

// The Apple button appears on an iPhone only; with no hub the platform is unknown and the button
// is hidden too.
void PopupDataSave::ShowSignedOut() {
  PluginSystem* hub = Hub();
  const bool iPhone = hub && hub->LoginProp->Platforms().iPhone;
  if (engine::Button* apple = AppleLoginBtn.Get()) SetShown(apple->gameObject(), iPhone);
  SetShown(LoginRoot.Get(), true);
  SetShown(UserInfoRoot.Get(), false);
}

void PopupDataSave::OnShowBefore() {
  UIBase::OnShowBefore();
  // The buttons work again at every showing, whatever the last one left.
  SetInteractable(SaveBtn.Get(), true);
  SetInteractable(LoadBtn.Get(), true);
  // The mailbox entry starts hidden because the mail check answers later through callbacks.
  // Without this line, a popup shown again could still offer the entry from its last showing, even
  // to a signed-out player.
  SetShown(PostRoot.Get(), false);
  const std::optional<std::string> id = KrPlatformLoginProp::CurrentUserId();
  if (!id) {
    ShowSignedOut();
    return;
  }
  ShowSignedIn(*id);
  engine::Ref<PopupDataSave> self(this);
  // The mail check needs a backend login, so it is chained to the login's callback and not called
  // directly here.
  if (PluginSystem* hub = Hub())
    hub->BackEndProp->CustomLogin(*id, [self] {
      if (PopupDataSave* popup = self.Get()) popup->CheckPost();
    });
}

// The callback and the auto-save flag belong to one showing. Clearing them here keeps the next
// opener from inheriting an upload or a notification it did not ask for.
void PopupDataSave::OnHideAfter() {
  cb_LoginCallback = {};
  autoSave = false;
  UIBase::OnHideAfter();
}

// Shows the mailbox entry after three tests in turn: the backend is logged in, its token is still
// alive, and the fetched list has at least one post. Failing any of them hides the entry.
void PopupDataSave::CheckPost() {
  PluginSystem* hub = Hub();
  if (!hub || !hub->BackEndProp->IsLogin()) {
    SetShown(PostRoot.Get(), false);
    return;
  }
  engine::Ref<PopupDataSave> self(this);
  hub->BackEndProp->IsBackendTokenAlive([self](bool alive) {
    PopupDataSave* popup = self.Get();
    PluginSystem* h = Hub();
    if (!popup || !h) return;
    if (!alive) {
      SetShown(popup->PostRoot.Get(), false);
      return;
    }
    h->BackEndProp->CheckPost([self] {
      // The fetch hands over no list; its result is read from the shared BackendPost instance, so
      // this has to wait for the callback.
      if (PopupDataSave* p = self.Get()) SetShown(p->PostRoot.Get(), !BackendPost::Instance().postList.empty());
    });
  });
}

// ---- Sign-in and sign-out

void PopupDataSave::OnClickGoogleLogin() { OnLogin(GoogleLoginBtn.Get(), true); }

void PopupDataSave::OnClickAppleLogin() { OnLogin(AppleLoginBtn.Get(), false); }

// Shared by both sign-in buttons. The pressed button is disabled until the answer comes, so a
// second press cannot start another sign-in. A failed sign-in enables it again; after a successful
// one it stays disabled behind the hidden panel until OnClickLogout enables both.
void PopupDataSave::OnLogin(engine::Button* pressed, bool google) {
  PluginSystem* hub = Hub();
  if (!hub) return;
  SetInteractable(pressed, false);
  engine::Ref<PopupDataSave> self(this);
  engine::Ref<engine::Button> button(pressed);
  using Type = KrPlatformLoginProp::LoginPlatformType;
  hub->LoginProp->Login(google ? Type::Google : Type::Apple, [self, button, google](std::optional<CloudUser> user) {
    PopupDataSave* popup = self.Get();
    if (!popup) return;
    if (!user) {
      SetInteractable(button.Get(), true);
      if (google) engine::Log::Info("OnClickGoogleLogin user null");
      return;
    }
    popup->ShowSignedIn(user->UserId);
    PluginSystem* h = Hub();
    // With auto-save on, the sign-in itself triggers the upload and closes the popup, without the
    // overwrite question that OnClickSave asks. The backend login below still runs, and its
    // callback tolerates a popup that is gone.
    if (popup->autoSave && h) {
      h->DataProp.UpLoadData();
      popup->Hide();
    }
    if (h)
      h->BackEndProp->CustomLogin(user->UserId, [self] {
        if (PopupDataSave* p = self.Get()) p->CheckPost();
      });
    if (popup->cb_LoginCallback) popup->cb_LoginCallback(true);
  });
}

void PopupDataSave::OnClickLogout() {
  if (PluginSystem* hub = Hub()) hub->LoginProp->Logout();
  ShowSignedOut();
  SetShown(PostRoot.Get(), false);
  // One of these was disabled by the press that signed the player in; without this the panel would
  // come back with a dead button.
  SetInteractable(GoogleLoginBtn.Get(), true);
  SetInteractable(AppleLoginBtn.Get(), true);
}

// ---- Save and load

void PopupDataSave::OnClickSave() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  BasicLoading(true);
  SetInteractable(SaveBtn.Get(), false);
  const engine::DateTime now = TimeSystem::GetCurTime();
  UserDataSystem& user = root->UserData();
  // The time goes to the mode being played: seasonal data has its own last-login time, while the
  // other modes go through StampMainPause. It has to be set before the save below, or the written
  // file would carry the older time.
  if (root->CurGameType == GameType::Seasonal) {
    if (user.seasonalData) user.seasonalData->LastLoginTime = now;
  } else {
    ProjectUtility::StampMainPause(now);
  }
  user.Save(true);
  engine::Ref<PopupDataSave> self(this);
  root->PluginSystem().DataProp.GetSaveDate([self](const CloudResult&, int64_t saveDate) {
    BasicLoading(false);
    // Shared by the three ways this can end: no earlier copy, overwrite confirmed and overwrite
    // declined. It finds the button through the popup's Ref, as the popup may have closed while
    // the question was open.
    auto enableSave = [self] {
      if (PopupDataSave* p = self.Get()) SetInteractable(p->SaveBtn.Get(), true);
    };
    PluginSystem* hub = Hub();
    if (!hub) return;
    // The date is in ticks, and a value below 1 counts as no earlier copy. So 0 uploads at once,
    // while 1 or more first shows the date of the copy about to be replaced.
    if (saveDate < 1) {
      hub->DataProp.UpLoadData();
      Tell("str_popup_option_save", Text("str_data_save_complete"));
      enableSave();
      return;
    }
    Confirm(
        "str_popup_option_save", LocalizeExtension::GetFormat(Config::Localize(), "str_data_save_confirm", DateText(saveDate)),
        [self, enableSave] {
          GameRoot* r = GameRoot::GetInstance();
          if (!r) return;
          r->WaitTimeAndCallback(0.5f, [enableSave] {
            if (PluginSystem* h = Hub()) h->DataProp.UpLoadData();
            Tell("str_popup_data_title", Text("str_data_save_complete"));
            enableSave();
          });
        },
        enableSave);
  });
}

void PopupDataSave::OnClickLoad() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Stays disabled through the date query, the question and the download, so two loads cannot
  // overlap. `enableLoad` gives it back when there is no copy, when the player declines and when
  // the download ends.
  SetInteractable(LoadBtn.Get(), false);
  BasicLoading(true);
  root->UserData().Save(true);
  engine::Ref<PopupDataSave> self(this);
  auto enableLoad = [self] {
    if (PopupDataSave* p = self.Get()) SetInteractable(p->LoadBtn.Get(), true);
  };
  root->PluginSystem().DataProp.GetSaveDate([self, enableLoad](const CloudResult&, int64_t saveDate) {
    BasicLoading(false);
    if (saveDate < 1) {
      Tell("str_popup_option_load", Text("str_data_no_data"));
      enableLoad();
      return;
    }
    Confirm(
        "str_popup_option_load", LocalizeExtension::GetFormat(Config::Localize(), "str_data_load_confirm", DateText(saveDate)),
        [self, enableLoad] {
          GameRoot* r = GameRoot::GetInstance();
          if (!r) return;
          r->WaitTimeAndCallback(0.5f, [self, enableLoad] {
            PluginSystem* hub = Hub();
            if (!hub) return;
            hub->DataProp.DownLoadData([self, enableLoad](const CloudResult& result) {
              GameRoot* g = GameRoot::GetInstance();
              if (!g) return;
              if (result.outcome != CloudOutcome::Done) {
                // Nothing was staged: the running game and its save stay as they are.
                engine::Log::Warning("PopupDataSave: the cloud copy was not loaded ({})", result.detail);
                Tell("str_popup_option_load", Text("str_data_load_failed"));
                enableLoad();
                return;
              }
              UserDataSystem& user = g->UserData();
              // Counts as a first load when the record is still -1 and the main stage index is 1.
              // With the record at -1 but the stage at 2, no event is sent and the mark stays
              // unset; only the review record is written.
              const bool firstLoad = user.GetRecordValue(Config::RecordKeys::FirstLoadToOption) == -1 &&
                                     user.mainData && user.mainData->CurStageIdx == 1;
              if (firstLoad) KrAnalyticsProp::AllEvent(IngameEventType::None, "m_setting_load");
              // The reload takes the downloaded copy as the player's data: the two records are set on it too,
              // else the first-load mark would be lost and every later load would count as the first.
              AfterReload() = [firstLoad](UserDataSystem& loaded) {
                if (firstLoad) loaded.SetRecordValue(Config::RecordKeys::FirstLoadToOption, 1);
                loaded.SetRecordValue(Config::RecordKeys::OpenReviewPopup, 1);
              };
              // Applied twice on purpose: here to the data in memory, and again by ReloadData to
              // whatever the reload brings in. It must be stored before ReloadData runs, which
              // reads it once the player presses okay.
              AfterReload()(user);
              if (PopupDataSave* p = self.Get()) p->ReloadData();
              enableLoad();
            });
          });
        },
        enableLoad);
  });
}

// The reload starts when the player presses okay, not when this is called. A per-frame watcher
// then waits for the reload to finish, applies the pending change to the new data and saves it.
void PopupDataSave::ReloadData() {
  Tell("str_popup_data_title", Text("str_data_load_complete"), [] {
    ProjectUtility::ReLoadGame(false);
    if (!AfterReload()) return;
    // Kept for the run (never destroyed at exit, when the engine is already gone).
    static auto* watch = new engine::Subscription();
    *watch = engine::FrameTimers::EveryFrame().Subscribe([](int64_t) {
      // While the reload is still waiting, the root may hold the old data, and a change made now
      // could be lost with it.
      if (ProjectUtility::IsReloadWaiting()) return;
      if (GameRoot* root = GameRoot::GetInstance()) {
        if (auto apply = std::move(AfterReload())) {
          apply(root->UserData());
          root->UserData().Save(false);
        }
      }
      // A moved-from std::function may still hold something, so it is emptied explicitly.
      // Otherwise a later ReloadData could find an old change and apply it again.
      AfterReload() = {};
      watch->Dispose();
    });
  });
}

// ---- Mailbox

void PopupDataSave::OnClickPost() { OpenMailBox(); }

void PopupDataSave::OpenMailBox() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupMailBox>([](PopupMailBox* box) {
      if (box) box->Init();
    });
}

}  // namespace Kestrune
