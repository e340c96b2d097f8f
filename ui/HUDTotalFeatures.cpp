// The HUD's feature buttons: the bottom menu's gates, the piggy bank's, the pass's, the seasonal event's, the
// one-time event's, the minigame's, the teasers of contents still closed, the sudden event's, the offerwall link's,
// the magic tree's and the sleeping students', and the creation's steps that bind them.

#include <string>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/PageStageUpgrade.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/MiniGameData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PageMagicPass.h"
#include "progression/PageOnetimeEvent.h"
#include "seasonal/PopupSeasonalEnd.h"
#include "seasonal/PopupSeasonalEnter.h"
#include "seasonal/SeasonalSystem.h"
#include "services/FreecashSystem.h"
#include "services/PopupFreecash.h"
#include "tutorial/TutorialSystem.h"
#include "ui/FingerEffect.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HudBottomButton.h"
#include "ui/HudPiggyBankButton.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

namespace {

// A missing contents system reads as closed, so the checks below hide their buttons instead of
// failing while the game is not set up.
bool IsOpen(ContentsOpenIndex key) {
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}

// Gives 0 when there is no root or no main data yet. The teaser clicks compare this value, so 0
// must stay a harmless answer: it counts as "below stage 3" for one and as "not stage 1" for the
// other.
int CurStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
}

// The key is captured by value because the callers pass a temporary string, which may be gone by
// the time the UI system hands over the toast.
void Toast(const std::string& key) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<PopupToastmessageSimple>([key](PopupToastmessageSimple* toast) {
    if (toast) toast->ShowKey(key);
  });
}

// Null outside an in-game mode; callers must check it before moving the camera.
PanAndZoom* ModeCamera() {
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

// The listener holds a Ref to the HUD and resolves it at click time, so a click after the HUD is
// gone does nothing. Each call adds a listener and removes none, so a button should be bound once.
// A button that is not set is skipped.
void OnClick(const engine::Ref<engine::Button>& button, engine::Ref<HUDTotal> self, void (HUDTotal::*action)()) {
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self, action] {
      if (HUDTotal* hud = self.Get()) (hud->*action)();
    });
}

// The sprite `key` of `atlas` on `image`; a sprite the atlas lacks leaves the image as it is, with a warning.
void ShowSprite(engine::Image* image, const char* atlas, const std::string& key, std::shared_ptr<engine::Sprite>& keep) {
  if (!image) return;
  Config* config = Config::Instance();
  auto sprite = config ? config->GetAtlasImg(atlas, key) : nullptr;
  if (!sprite) {
    engine::Log::Warning("HUDTotal: the sprite \"{}\" is not in the atlas \"{}\"; the image stays", key, atlas);
    return;
  }
  // The image gets a raw pointer, while `keep` owns the sprite. The new sprite is set first and
  // only then does the move release the old one, so the image is not left pointing at a sprite
  // this reference has just let go.
  image->SetSprite(sprite.get());
  keep = std::move(sprite);
}

UISystem* Screens() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UISystem() : nullptr;
}

}  // namespace

// ---- Gates

void HUDTotal::ClearContentsOpen(ContentsOpenIndex index) {
  // Uses find rather than operator[], so clearing a gate that was never waited on adds no empty
  // group. The group itself stays in the dictionary for the next wait.
  if (auto it = contentsOpenDisposeDict.find(index); it != contentsOpenDisposeDict.end()) it->second.Clear();
}

// Creates the group on first use. The checks hand it to the contents system as the owner of their
// wait, and ClearContentsOpen on the same index ends that wait.
engine::SubscriptionGroup& HUDTotal::GetContentOpenDispose(ContentsOpenIndex index) {
  return contentsOpenDisposeDict[index];
}

// ---- Set-up

void HUDTotal::BindFeatureClicks() {
  engine::Ref<HUDTotal> self(this);
  OnClick(sleepNaviBtn, self, &HUDTotal::OnClickNaviBtn);
  OnClick(magicTreeBtn, self, &HUDTotal::OnClickMagicTree);
  OnClick(stageBtn, self, &HUDTotal::OnClickStage);
  OnClick(freecashBtn, self, &HUDTotal::OnClickFreecash);
}

void HUDTotal::BindFeatureButtons() {
  engine::Ref<HUDTotal> self(this);
  OnClick(suddenEventBtn, self, &HUDTotal::OnClickSuddenEvent);
  // Unlike the groups that the checks clear and refill, this subscription goes into the HUD's
  // general `disposables`, as it does not depend on any gate's state.
  if (GameRoot* root = GameRoot::GetInstance())
    root->SuddenEventSystem()
        .IsActive.AsObservable()
        .Subscribe([self](const bool& active) {
          if (HUDTotal* hud = self.Get()) hud->OnChangeSuddenEventActive(active);
        })
        .AddTo(disposables);
  LoadMissionToast();
  OnClick(oneTimeEventBtn, self, &HUDTotal::OnClickOneTimeEvent);
  OnClick(passBtn, self, &HUDTotal::OnClickPass);
  OnClick(seasonalBtn, self, &HUDTotal::OnClickSeasonal);
  OnClick(seasonalTeasingBtn, self, &HUDTotal::OnClickSeasonalTeasing);
  OnClick(miniGameBtn, self, &HUDTotal::OnClickMiniGame);
  OnClick(miniGameTeasingBtn, self, &HUDTotal::OnClickMiniGameTeasing);
}

// Ties the sleep and magic tree buttons to live values instead of to a content gate, so neither
// has an entry in RunContentChecks.
void HUDTotal::SubscribeFeatureValues() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<HUDTotal> self(this);
  root->SleepSystem()
      .sleepSlotList.ObserveCountChanged()
      .Subscribe([self](const int&) {
        if (HUDTotal* hud = self.Get()) hud->OnChangeSleepCount();
      })
      .AddTo(disposables);
  // Called once by hand because the subscription above reports changes of the count; without it
  // the button and its number would keep their old state until a student falls asleep or wakes.
  OnChangeSleepCount();
  // Emptied before subscribing, so a second run replaces the magic tree subscription rather than
  // adding another.
  magicTreeDispose.Clear();
  root->MagicTreeSystem()
      .IsOn.AsObservable()
      .Subscribe([self](const bool& on) {
        if (HUDTotal* hud = self.Get()) KrUtility::SetActiveCheck(hud->magicTreeBtn, on);
      })
      .AddTo(magicTreeDispose);
}

// Order matters for the first two checks: both set the bottom menu's visibility, so the later one
// decides. With the shop closed and missions open, the menu ends up shown. The teaser checks also
// run from inside the seasonal and minigame checks; repeating them is harmless, as each clears its
// own wait first.
void HUDTotal::RunContentChecks() {
  CheckShopBtn();
  CheckMissionActive();
  CheckPackageBtn();
  CheckPiggyBankBtn();
  CheckSupportIcon();
  CheckOneTimeBtn();
  CheckSeasonalBtn();
  CheckPassBtn();
  CheckStageBtn();
  CheckOfferWallBtn();
  CheckMiniGameBtn();
  CheckMiniGameTeasingBtn();
  CheckSeasonalTeasingBtn();
  CheckFreecashBtn();
}

void HUDTotal::WatchFreecashLink() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<HUDTotal> self(this);
  freecashLinkDispose_.Clear();
  // The received flag is not used. The response is only a signal to run CheckFreecashBtn again,
  // which works out the visibility afresh, and throttling by frame keeps a burst of responses from
  // repeating that work needlessly.
  engine::FrameTimers::ThrottleFrame(root->FreecashSystem().OnRecvIsLinkedResObservable())
      .Subscribe([self](const bool&) {
        if (HUDTotal* hud = self.Get()) hud->CheckFreecashBtn();
      })
      .AddTo(freecashLinkDispose_);
}

// ---- The bottom menu's gates

void HUDTotal::ShowBottomMenu(bool show) {
  // The member HUDBottom hides the class of the same name inside this class, so the type has to be
  // written with its namespace.
  if (Kestrune::HUDBottom* bottom = HUDBottom.Get()) bottom->gameObject()->SetActive(show);
}

// Safe to run again at any time: the old wait is dropped, the badges, package button and menu are
// brought up to date, and a new wait is made only if the shop is still closed. When the shop
// opens, the wait calls this same method, which then takes the open path.
void HUDTotal::CheckShopBtn() {
  ClearContentsOpen(ContentsOpenIndex::Shop);
  const bool open = IsOpen(ContentsOpenIndex::Shop);
  GameRoot* root = GameRoot::GetInstance();
  if (open && root) {
    GameNotificationSystem& badges = root->GameNotification();
    badges.UpdateNotification(GameNotificationSystem::NotificationCategory::EnableFreeBox, -1);
    badges.UpdateNotification(GameNotificationSystem::NotificationCategory::EnableAdsGem, -1);
    badges.UpdateNotification(GameNotificationSystem::NotificationCategory::EnableFreeGem, -1);
  }
  CheckPackageBtn();
  ShowBottomMenu(open);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (open || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::Shop,
      [self] {
        HUDTotal* hud = self.Get();
        GameRoot* r = GameRoot::GetInstance();
        if (!hud || !r) return;
        hud->CheckShopBtn();
        // The unlock animation is put off to the end of the frame so that it plays after
        // CheckShopBtn has made the bottom menu active. Both HUD and button are looked up again
        // there, since either may be gone by then.
        r->WaitEndFrameCallback(
            [self] {
              HUDTotal* h = self.Get();
              Kestrune::HUDBottom* bottom = h ? h->HUDBottom.Get() : nullptr;
              if (HudBottomButton* shop = bottom ? bottom->ShopBtn.Get() : nullptr) shop->PlayUnlock();
            },
            1);
      },
      &GetContentOpenDispose(ContentsOpenIndex::Shop));
}

// Switches the same bottom menu as CheckShopBtn, not a button of its own, so the two affect each
// other's result.
void HUDTotal::CheckMissionActive() {
  ClearContentsOpen(ContentsOpenIndex::Mission);
  const bool open = IsOpen(ContentsOpenIndex::Mission);
  ShowBottomMenu(open);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (open || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::Mission,
      [self] {
        if (HUDTotal* hud = self.Get()) hud->CheckMissionActive();
      },
      &GetContentOpenDispose(ContentsOpenIndex::Mission));
}

// ---- Piggy bank and pass

void HUDTotal::CheckPiggyBankBtn() {
  ClearContentsOpen(ContentsOpenIndex::PiggyBank);
  const bool open = IsOpen(ContentsOpenIndex::PiggyBank);
  if (HudPiggyBankButton* piggy = piggyBtn.Get()) {
    piggy->gameObject()->SetActive(open);
    // Clear comes before Subscribe, so running the check twice does not double the piggy bank's
    // subscriptions, and a closed gate leaves it with none.
    piggy->Clear();
    if (open) piggy->Subscribe();
  }
  WaitOpening(ContentsOpenIndex::PiggyBank, open, &HUDTotal::CheckPiggyBankBtn);
}

void HUDTotal::CheckPassBtn() {
  ClearContentsOpen(ContentsOpenIndex::MagicPass);
  const bool open = IsOpen(ContentsOpenIndex::MagicPass);
  KrUtility::SetActiveCheck(passBtn, open);
  WaitOpening(ContentsOpenIndex::MagicPass, open, &HUDTotal::CheckPassBtn);
}

void HUDTotal::OnClickPass() {
  if (UISystem* ui = Screens()) ui->OpenUI<PageMagicPass>();
}

// Makes `check` run again when the content opens, and does nothing if it is open already. The wait
// lives in the group of `index`, so the caller must clear that index first: three runs of
// CheckPassBtn while the pass is closed then leave one wait, not three.
void HUDTotal::WaitOpening(ContentsOpenIndex index, bool open, void (HUDTotal::*check)()) {
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (open || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      index,
      [self, check] {
        if (HUDTotal* hud = self.Get()) (hud->*check)();
      },
      &GetContentOpenDispose(index));
}

// ---- The seasonal event

void HUDTotal::CheckSeasonalBtn() {
  // The teaser is shown only while the seasonal content is closed, yet its own check waits just
  // for the teasing gate. This call is what hides it when the seasonal content opens.
  CheckSeasonalTeasingBtn();
  ClearContentsOpen(ContentsOpenIndex::Seasonal);
  if (!IsOpen(ContentsOpenIndex::Seasonal)) {
    WaitOpening(ContentsOpenIndex::Seasonal, false, &HUDTotal::CheckSeasonalBtn);
    KrUtility::SetActiveCheck(seasonalRoot, false);
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  SeasonalSystem* seasonal = root ? &root->SeasonalSystem() : nullptr;
  // The gate can be open with no theme running. The button is then hidden without a wait, because
  // no opening is left to wait for; a later run of this check has to bring it back.
  if (!seasonal || !seasonal->ThemeTd) {
    KrUtility::SetActiveCheck(seasonalRoot, false);
    return;
  }
  KrUtility::SetActiveCheck(seasonalRoot, true);
  const Seasonal_ThemeData* theme = seasonal->ThemeTd;
  // An unclaimed last reward takes precedence over the current theme: the icon comes from the
  // theme the user last played and the countdown is hidden. Without seasonal save data the index
  // is -1, and when the table has no such row the button stays visible with its icon unchanged.
  if (seasonal->HasLastReward()) {
    const int last = root->UserData().seasonalData ? root->UserData().seasonalData->lastThemeIdx : -1;
    const auto* table = root->Tables().GetTable<Seasonal_Theme>();
    theme = table ? table->GetData(last) : nullptr;
    if (!theme) engine::Log::Warning("HUDTotal: Seasonal_Theme has no row {} for the last reward", last);
    KrUtility::SetActiveCheck(seasonalTimeRoot, false);
  } else {
    // Cleared first so that repeated checks leave a single countdown subscription.
    seasonalTimeDispose.Clear();
    engine::Ref<HUDTotal> self(this);
    seasonal->remainTimeProp.AsObservable()
        .Subscribe([self](const int&) {
          if (HUDTotal* hud = self.Get()) hud->RefreshTextSeasonal();
        })
        .AddTo(seasonalTimeDispose);
    KrUtility::SetActiveCheck(seasonalTimeRoot, true);
  }
  if (theme) ShowSprite(seasonalIconImg.Get(), "hud", theme->hud(), seasonalSprite_);
}

void HUDTotal::RefreshTextSeasonal() {
  engine::Text* text = seasonalTimeText.Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!text || !root) return;
  // Reads the time from the system instead of taking it as a parameter, so it can be called at any
  // moment, not only from the subscription.
  text->SetText(ProjectUtility::GetTimeStringFormattingShort(root->SeasonalSystem().remainTimeProp.Value(), true, true));
}

void HUDTotal::OnClickSeasonal() {
  GameRoot* root = GameRoot::GetInstance();
  // The gate is tested again at the click, since the button's visibility alone does not prove that
  // the content is open.
  if (!root || !IsOpen(ContentsOpenIndex::Seasonal)) return;
  // The order of the cases is the rule: a pending last reward is settled first, then a user with
  // no seasonal stage, or with tutorial 16 active, gets the entry popup, and only the rest go
  // straight to the seasonal scene.
  if (root->SeasonalSystem().HasLastReward()) {
    root->UISystem().OpenUI<PopupSeasonalEnd>();
  } else if (!root->UserData().HasSeasonalStage() || root->TutorialSystem().IsActive(16)) {
    root->UISystem().OpenUI<PopupSeasonalEnter>();
  } else {
    root->ChangeScene(GameType::Seasonal, {});
  }
}

// ---- The one-time event

void HUDTotal::CheckOneTimeBtn() {
  // This button has no contents gate; it depends on the event's save data alone. The subscriptions
  // below are tied to the data object found now, so the check must run again when CurUserData is
  // replaced.
  oneTimeEventDispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  OneTimeEventSystem* events = root ? &root->OneTimeEventSystem() : nullptr;
  const std::shared_ptr<OneTimeEventSaveData> data = events ? events->CurUserData : nullptr;
  // `data` can be set only if `events` is, so the second operand never dereferences a null system.
  const bool show = data && !events->IsAllRewarded();
  KrUtility::SetActiveCheck(oneTimeEventBtn, show);
  if (!show) return;
  // A manager index of 0 counts as not set and falls back to 101.
  const int manager = data->ManagerIndex != 0 ? data->ManagerIndex : 101;
  if (engine::Image* icon = oneTimeIconImg.Get()) {
    // Two lookups in turn: the manager's portrait, then the event's own icon, whose name takes the
    // theme index in two digits, so index 7 gives "HUD_Icon_Onetime07". If both fail the current
    // icon stays.
    auto sprite = ProjectUtility::GetRewardIconImg(Config::RewardType::Manager, manager);
    // A class manager's portrait is in its own stage's atlas: elsewhere the event shows its own icon.
    if (!sprite && events->CurEvent)
      if (Config* config = Config::Instance())
        sprite = config->GetAtlasImg(
            "hud", engine::CompositeFormatter::Format("HUD_Icon_Onetime{0:D2}", events->CurEvent->theme_index()));
    if (sprite) {
      icon->SetSprite(sprite.get());
      oneTimeSprite_ = std::move(sprite);
    }
  }
  engine::Ref<HUDTotal> self(this);
  data->SavePoint.AsObservable()
      .Subscribe([self](const int& points) {
        if (HUDTotal* hud = self.Get())
          if (engine::Text* text = hud->oneTimePointText.Get()) text->SetText(std::to_string(points));
      })
      .AddTo(oneTimeEventDispose);
  events->RemindTimeProp.AsObservable()
      .Subscribe([self](const int& seconds) {
        if (HUDTotal* hud = self.Get())
          if (engine::Text* text = hud->oneTimeText.Get()) {
            // The text is written to a buffer owned by the HUD, so the same storage serves each
            // tick of the countdown.
            ProjectUtility::GetTimeStringFormattingTwoDigit(seconds, hud->oneTimeTextBuffer_);
            text->SetText(std::string_view(hud->oneTimeTextBuffer_));
          }
      })
      .AddTo(oneTimeEventDispose);
}

void HUDTotal::OnClickOneTimeEvent() {
  if (UISystem* ui = Screens()) ui->OpenUI<PageOnetimeEvent>();
}

// ---- The minigame


void HUDTotal::CheckMiniGameBtn() {
  // Run before the gate is tested, because the teaser has to be updated on both paths: it is
  // hidden once the minigame is open and may be shown while it is closed.
  CheckMiniGameTeasingBtn();
  ClearContentsOpen(ContentsOpenIndex::MiniGameOpen);
  GameRoot* root = GameRoot::GetInstance();
  MiniGameSystem* minigames = root ? &root->MiniGameSystem() : nullptr;
  const Minigame_InfoData* row = minigames ? minigames->curTd : nullptr;
  // Needs both the open gate and a current minigame row; everything below relies on `row`, and a
  // non-null row also proves that the system and the root exist.
  if (!IsOpen(ContentsOpenIndex::MiniGameOpen) || !row) {
    KrUtility::SetActiveCheck(miniGameRoot, false);
    return;
  }
  KrUtility::SetActiveCheck(miniGameRoot, true);
  miniGameDispose.Clear();
  engine::Ref<HUDTotal> self(this);
  minigames->remainTimeProp.AsObservable()
      .Subscribe([self](const int& seconds) {
        if (HUDTotal* hud = self.Get())
          if (engine::Text* text = hud->miniGameTimeText.Get())
            text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(miniGameDispose);
  if (const auto& data = root->UserData().Minigamedata)
    data->Ticket.AsObservable()
        .Subscribe([self](const int& tickets) {
          if (HUDTotal* hud = self.Get())
            if (engine::Text* text = hud->miniGameTicketText.Get()) text->SetText(std::to_string(tickets));
        })
        .AddTo(miniGameDispose);
  // Completion hides the whole button, and the flag going back to false shows it again without a
  // new check.
  minigames->isComplete.AsObservable()
      .Subscribe([self](const bool& complete) {
        if (HUDTotal* hud = self.Get()) KrUtility::SetActiveCheck(hud->miniGameRoot, !complete);
      })
      .AddTo(miniGameDispose);
  ShowSprite(miniGameIcon.Get(), "hud", row->hud_icon(), miniGameSprite_);
  ShowSprite(miniGameTicketIcon.Get(), "common", row->currency_icon(), miniGameTicketSprite_);
}

void HUDTotal::OnClickMiniGame() {
  if (GameRoot* root = GameRoot::GetInstance()) root->MiniGameSystem().OpenCurMiniGamePage();
}

// ---- Teasers

void HUDTotal::CheckSeasonalTeasingBtn() {
  // Three outcomes: seasonal open hides the teaser for good, teasing open alone shows it, and both
  // closed hides it and waits for the teasing gate. Once the teaser is showing no wait is needed
  // here, as CheckSeasonalBtn calls this method again when the seasonal content opens.
  ClearContentsOpen(ContentsOpenIndex::SeasonalTeasing);
  const bool seasonal = IsOpen(ContentsOpenIndex::Seasonal);
  const bool teasing = IsOpen(ContentsOpenIndex::SeasonalTeasing);
  KrUtility::SetActiveCheck(seasonalTeasingBtn, !seasonal && teasing);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (seasonal || teasing || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::SeasonalTeasing,
      [self] {
        if (HUDTotal* hud = self.Get()) hud->CheckSeasonalTeasingBtn();
      },
      &GetContentOpenDispose(ContentsOpenIndex::SeasonalTeasing));
}

// Follows the same three outcomes as the seasonal teaser, with the minigame's gates;
// CheckMiniGameBtn runs it again.
void HUDTotal::CheckMiniGameTeasingBtn() {
  ClearContentsOpen(ContentsOpenIndex::MiniGameTeasing);
  const bool minigame = IsOpen(ContentsOpenIndex::MiniGameOpen);
  const bool teasing = IsOpen(ContentsOpenIndex::MiniGameTeasing);
  KrUtility::SetActiveCheck(miniGameTeasingBtn, !minigame && teasing);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (minigame || teasing || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::MiniGameTeasing,
      [self] {
        if (HUDTotal* hud = self.Get()) hud->CheckMiniGameTeasingBtn();
      },
      &GetContentOpenDispose(ContentsOpenIndex::MiniGameTeasing));
}

// Stages 0 to 2 are told about unlocking stage 3; from stage 3 on the toast names the seasonal
// requirement instead.
void HUDTotal::OnClickSeasonalTeasing() {
  Toast(CurStage() < 3 ? "str_stage3_unlock_toast" : "str_seasonal_lock_require_toast");
}

// Only stage 1 gets the stage 2 message. Stage 2 and later, and also the 0 that CurStage gives
// without data, get the minigame requirement.
void HUDTotal::OnClickMiniGameTeasing() {
  Toast(CurStage() == 1 ? "str_stage2_unlock_toast" : "str_minigame_lock_require_toast");
}

// ---- The magic tree

void HUDTotal::OnClickMagicTree() {
  GameRoot* root = GameRoot::GetInstance();
  engine::Transform* tree = root ? root->MagicTreeSystem().IngameTreeTrans.Get() : nullptr;
  if (!tree) return;
  // The camera is optional: without one the finger still appears on the tree.
  if (PanAndZoom* camera = ModeCamera())
    camera->FocusPosition(tree->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  root->EffectSystem().MultiPlay<FingerEffect>(
      tree->position(),
      [](FingerEffect* finger) {
        // The finger is placed at the tree's own position in the world, so it must not be treated
        // as a screen-space effect.
        if (finger) finger->IsWorldSpace(true);
      },
      tree);
}

// ---- Sudden events

void HUDTotal::OnClickStage() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PageStageUpgrade>();
}

void HUDTotal::OnClickSuddenEvent() {
  if (GameRoot* root = GameRoot::GetInstance()) root->SuddenEventSystem().OpenPopup();
}

// Rebuilds the button's whole look from the system's present state. It runs on each change of the
// active flag and again from the rally watchers below, so it must give the same result however
// often it is called.
void HUDTotal::OnChangeSuddenEventActive(bool active) {
  KrUtility::SetActiveCheck(suddenEventBtn, active);
  // Emptied before the early return, so an event that has ended stops driving its slider and its
  // watchers.
  suddenEvtDispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!active || !root) return;
  SuddenEventSystem& events = root->SuddenEventSystem();
  engine::Ref<HUDTotal> self(this);
  // The look is built again when the state it was built for changes.
  auto rebuildWhenChanged = [&](engine::ObservableValue<bool>& state) {
    // The value the look was built with is kept in the subscription. Only a different value
    // triggers a rebuild; if the current value were delivered on subscribing, an unconditional
    // rebuild would call itself without end.
    const bool taken = state.Value();
    state.AsObservable()
        .Subscribe([self, taken](const bool& now) {
          HUDTotal* hud = self.Get();
          GameRoot* r = GameRoot::GetInstance();
          if (hud && r && now != taken) hud->OnChangeSuddenEventActive(r->SuddenEventSystem().IsActive.Value());
        })
        .AddTo(suddenEvtDispose);
  };
  // Stays null when no time bar applies, as for a rally in its reward time, and then nothing
  // subscribes to the remaining percentage.
  engine::Slider* slider = nullptr;
  auto rally = [&](bool before, bool during, bool after) {
    KrUtility::SetActiveCheck(rallyBeforeObj, before);
    KrUtility::SetActiveCheck(rallyWhileObj, during);
    KrUtility::SetActiveCheck(rallyAfterObj, after);
  };
  if (events.IsSupportEvent()) {
    rally(false, false, false);
    KrUtility::SetActiveCheck(supportObj, true);
    KrUtility::SetActiveCheck(shuttleObj, false);
    slider = supportTimeSlider.Get();
  } else if (events.IsShuttleEvent()) {
    rally(false, false, false);
    KrUtility::SetActiveCheck(supportObj, false);
    KrUtility::SetActiveCheck(shuttleObj, true);
    // The red dot marks that the free shuttle has not been used: a record count of 0 shows it, 1
    // or more hides it.
    KrUtility::SetActiveCheck(shuttleRedDotObj,
                              root->UserData().GetRecordCount(Config::RecordCountKeys::FreeShuttleCount) == 0);
    slider = shuttleTimeSlider.Get();
  } else if (events.IsRallyEvent()) {
    const bool rewardTime = events.GetRewardTime.Value();
    const bool accepted = events.IsAccept.Value();
    rebuildWhenChanged(events.GetRewardTime);
    // Exactly one of the three is true. Accepted with no reward time yet gives (false, true,
    // false); once reward time starts the result is (false, false, true) whether or not the rally
    // was accepted.
    rally(!accepted && !rewardTime, accepted && !rewardTime, rewardTime);
    KrUtility::SetActiveCheck(shuttleObj, false);
    KrUtility::SetActiveCheck(supportObj, false);
    if (!rewardTime) {
      // Acceptance is watched only while it can still change the look: after it, or in reward
      // time, only GetRewardTime matters.
      if (!accepted) rebuildWhenChanged(events.IsAccept);
      slider = accepted ? rallyWhileTimeSlider.Get() : rallyBeforeTimeSlider.Get();
    }
  }
  if (!slider) return;
  // The subscription keeps a Ref to the one slider chosen here, not the HUD, so a destroyed slider
  // is simply skipped.
  engine::Ref<engine::Slider> bar(slider);
  events.RemainPercent.AsObservable()
      .Subscribe([bar](const float& percent) {
        if (engine::Slider* s = bar.Get()) s->SetValue(percent);
      })
      .AddTo(suddenEvtDispose);
}

// The support icon is never hidden by its gate; it only changes between two pictures, the 02 one
// when the Manager content is open and the 01 one while it is closed.
void HUDTotal::CheckSupportIcon() {
  ClearContentsOpen(ContentsOpenIndex::Manager);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  const bool open = IsOpen(ContentsOpenIndex::Manager);
  if (engine::Image* icon = supportIcon.Get()) {
    const char* key = open ? "HUD_Event_Image_Support_02" : "HUD_Event_Image_Support_01";
    Config* config = Config::Instance();
    if (auto sprite = config ? config->GetAtlasImg("hud", key) : nullptr) {
      icon->SetSprite(sprite.get());
      // The HUD keeps the sprite alive, since the image was given only a raw pointer.
      supportSprite_ = sprite;
    } else {
      engine::Log::Warning("HUDTotal: the support icon \"{}\" is not in the atlas \"hud\"; the icon stays", key);
    }
  }
  if (open || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->GetOpenProperty(ContentsOpenIndex::Manager)
      ->AsObservable()
      .Subscribe([self](const bool& now) {
        // Acts only on true. A false value would find the gate still closed and subscribe again to
        // no purpose.
        if (HUDTotal* hud = self.Get(); hud && now) hud->CheckSupportIcon();
      })
      .AddTo(GetContentOpenDispose(ContentsOpenIndex::Manager));
}

// ---- The offerwall

bool HUDTotal::IsVisibleFreecash() const { return ProjectUtility::IsReceivableFreecashReward(); }

void HUDTotal::OnClickFreecash() {
  if (UISystem* ui = Screens())
    ui->OpenUI<PopupFreecash>([](PopupFreecash* popup) {
      if (popup) popup->Init("hud");
    });
}

void HUDTotal::CheckFreecashBtn() {
  // Cleared first, as every other check does: a check run while the content stays closed waits once, not once
  // more per run.
  ClearContentsOpen(ContentsOpenIndex::FreeCash);
  const bool open = IsOpen(ContentsOpenIndex::FreeCash);
  // Two conditions must hold: the content is open and a reward can be received. Only the first is
  // waited for below; with the content open but no reward receivable, the watcher set up by
  // WatchFreecashLink is what brings the button back.
  KrUtility::SetActiveCheck(freecashBtn, open && IsVisibleFreecash());
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  if (open || !contents) return;
  engine::Ref<HUDTotal> self(this);
  contents->Subscribe(
      ContentsOpenIndex::FreeCash,
      [self] {
        if (HUDTotal* hud = self.Get()) hud->CheckFreecashBtn();
      },
      &GetContentOpenDispose(ContentsOpenIndex::FreeCash));
}

void HUDTotal::CheckOfferWallBtn() {
  // Whether the offerwall content is open or not, its buttons are not offered on the HUD.
  KrUtility::SetActiveCheck(offerWallMiniBtn, false);
  KrUtility::SetActiveCheck(offerWallBtn, false);
}

// ---- Sleeping students

void HUDTotal::OnChangeSleepCount() {
  GameRoot* root = GameRoot::GetInstance();
  // Without a root the count is 0, which hides the button. Two sleeping students show it with the
  // text "2".
  const int count = root ? static_cast<int>(root->SleepSystem().sleepSlotList.Count()) : 0;
  KrUtility::SetActiveCheck(sleepNaviBtn, count > 0);
  if (engine::Text* text = sleepNaviCountText.Get()) text->SetText(std::to_string(count));
}

// Moves to the student given by GetLastSleepRt and keeps the camera's present zoom, whereas the
// magic tree's click sets the basic zoom. With no sleeper or no in-game camera the click does
// nothing.
void HUDTotal::OnClickNaviBtn() {
  GameRoot* root = GameRoot::GetInstance();
  engine::RectTransform* last = root ? root->SleepSystem().GetLastSleepRt() : nullptr;
  PanAndZoom* camera = ModeCamera();
  if (!last || !camera) return;
  camera->FocusPosition(last->position(), camera->ZoomSize(), true, engine::Ease::OutQuint, -1);
}

}  // namespace Kestrune
