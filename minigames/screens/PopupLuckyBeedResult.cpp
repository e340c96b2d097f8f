/*
 * Presents the outcome of a lucky-bead run and carries the player's answer back to the minigame
 * system. Init picks the animation, buttons, text and sound for a win or a failure. The answer
 * then goes through GiveUp, GetAll or OnClickAds, each of which settles the run first and hides
 * the popup last. OnHideAfter raises Playcount once the popup is gone, so that step is shared by
 * all the answers.
 */
#include "minigames/screens/PopupLuckyBeedResult.h"

#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemCurrencyGroup.h"
#include "minigames/screens/PageMiniGameLuckyBeed.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "shop/AdsButton.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupLuckyBeedResult);
ENGINE_DEFINE_FIELDS(PopupLuckyBeedResult) {
  fields.Add("rewardGroup", &PopupLuckyBeedResult::rewardGroup)
      .Add("rewardText", &PopupLuckyBeedResult::rewardText)
      .Add("giveupBtn", &PopupLuckyBeedResult::giveupBtn)
      .Add("getBtn", &PopupLuckyBeedResult::getBtn)
      .Add("adsBtn", &PopupLuckyBeedResult::adsBtn)
      .Add("continueObj", &PopupLuckyBeedResult::continueObj)
      .Add("successAniName", &PopupLuckyBeedResult::successAniName)
      .Add("failAniName", &PopupLuckyBeedResult::failAniName);
}

namespace {

// Null without a GameRoot; the answers then skip the game-over call but still hide the popup.
MiniGameSystem* Minigames() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->MiniGameSystem() : nullptr;
}

}  // namespace

void PopupLuckyBeedResult::Awake() {
  UIBase::Awake();
  // The run waits on this popup's answer: the back key must not leave it undecided.
  DontCloseInteraction = true;
  engine::Ref<PopupLuckyBeedResult> self(this);
  if (engine::Button* b = giveupBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupLuckyBeedResult* popup = self.Get()) popup->GiveUp();
    });
  if (engine::Button* b = getBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupLuckyBeedResult* popup = self.Get()) popup->GetAll();
    });
  if (AdsButton* ads = adsBtn.Get())
    ads->Init(
        [self] {
          if (PopupLuckyBeedResult* popup = self.Get()) popup->OnClickAds();
        },
        KrMaxProp::AdRewardType::LuckyBeedContinue);
}

// Only the bank display is refreshed here; everything that depends on the outcome waits for Init,
// which has to be called with the result.
void PopupLuckyBeedResult::OnEnable() {
  UIBase::OnEnable();
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->Set();
}

void PopupLuckyBeedResult::OnDisable() {
  disposables.Clear();
  UIBase::OnDisable();
}

void PopupLuckyBeedResult::OnDestroy() {
  disposables.Clear();
  UIBase::OnDestroy();
}

void PopupLuckyBeedResult::Init(bool success) {
  disposables.Clear();
  isSuccess = success;
  // The popup's own animator shows the face; it is not the screen's show animator.
  if (engine::Animator* anim = gameObject()->GetComponent<engine::Animator>()) {
    const std::string& state = success ? successAniName : failAniName;
    // A state name missing from the animator is skipped, leaving the current animation as it is.
    // Otherwise the state restarts from its beginning, so a reused popup doesn't resume halfway.
    if (anim->HasState(0, state)) anim->Play(state, -1, 0);
  }
  MiniGameSystem* minigames = Minigames();
  MiniGameLuckyBeedData* data = minigames ? minigames->Luckybeeddata() : nullptr;
  // Collecting is offered to every winner, no-ads owners too: a won bank must not stay stranded.
  KrUtility::SetActiveCheck(getBtn, success);
  KrUtility::SetActiveCheck(giveupBtn, !success);
  // The advert is offered once per run: after a failure with adsCount 0 the button shows, and with
  // adsCount 1 it stays hidden. Without run data it is hidden too.
  const bool canContinue = !success && data && data->adsCount < 1;
  if (AdsButton* ads = adsBtn.Get()) {
    ads->gameObject()->SetActive(canContinue);
    ads->SetAdsText(LocalizeExtension::GetString(Config::Localize(), "str_continue"));
  }
  KrUtility::SetActiveCheck(continueObj, !success);
  if (engine::Text* text = rewardText.Get())
    text->SetText(LocalizeExtension::GetString(Config::Localize(), success ? "str_get_reward" : "str_can_get_reward"));
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->Set();
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(success ? "LuckyBeed_Success" : "LuckyBeed_Fail");
}

// The run is settled before Hide, so it has already ended when OnHideAfter raises Playcount.
void PopupLuckyBeedResult::GiveUp() {
  if (MiniGameSystem* minigames = Minigames()) minigames->GameOver(MiniGameSystem::LuckyBeedGameOverType::GiveUp);
  Hide();
}

void PopupLuckyBeedResult::GetAll() {
  if (MiniGameSystem* minigames = Minigames()) minigames->GameOver(MiniGameSystem::LuckyBeedGameOverType::GetAll);
  Hide();
}

void PopupLuckyBeedResult::OnClickAds() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameLuckyBeedData* data = root ? root->MiniGameSystem().Luckybeeddata() : nullptr;
  // Checked again because the advert's answer arrives later than Init's decision to show the
  // button. If the run is no longer failed or its one continue is used, nothing changes and the
  // popup stays open. Non-null data also proves that root is non-null for the next line.
  if (!data || isSuccess || data->state != MiniGameLuckyBeedState::Fail || data->adsCount >= 1) return;
  PageMiniGameLuckyBeed* page = root->UISystem().GetUI<PageMiniGameLuckyBeed>();
  // The page may continue only if it is playing this same run data. Otherwise the advert is just
  // recorded, taking adsCount from 0 to 1, which uses up the run's continue.
  if (page && page->Run() && page->userData() == data)
    page->Continue();
  else
    data->adsCount += 1;
  Hide();
}

// Runs after the advert continue as well as after giving up or collecting, so Playcount rises by
// one for each of them.
void PopupLuckyBeedResult::OnHideAfter() {
  UIBase::OnHideAfter();
  GameRoot* root = GameRoot::GetInstance();
  if (MiniGameData* data = root ? root->UserData().Minigamedata.get() : nullptr)
    data->Playcount.SetValue(data->Playcount.Value() + 1);
}

}  // namespace Kestrune
