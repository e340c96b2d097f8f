/*
 * Asks whether to stop a lucky-bead run and collect its bank. Each enable refreshes the reward
 * group; cancel merely hides the popup, while confirming ends the run through MiniGameSystem and
 * then raises Playcount.
 */
#include "minigames/screens/PopupLuckyBeedNotice.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemCurrencyGroup.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupLuckyBeedNotice);
ENGINE_DEFINE_FIELDS(PopupLuckyBeedNotice) {
  fields.Add("rewardGroup", &PopupLuckyBeedNotice::rewardGroup)
      .Add("giveupBtn", &PopupLuckyBeedNotice::giveupBtn)
      .Add("cancelBtn", &PopupLuckyBeedNotice::cancelBtn);
}

void PopupLuckyBeedNotice::Awake() {
  UIBase::Awake();
  engine::Ref<PopupLuckyBeedNotice> self(this);
  if (engine::Button* b = giveupBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupLuckyBeedNotice* popup = self.Get()) popup->GiveUp();
    });
  if (engine::Button* b = cancelBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupLuckyBeedNotice* popup = self.Get()) popup->Hide();
    });
}

void PopupLuckyBeedNotice::OnEnable() {
  UIBase::OnEnable();
  Init();
}

void PopupLuckyBeedNotice::Init() {
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->Set();
}

void PopupLuckyBeedNotice::GiveUp() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  MiniGameData* data = root->UserData().Minigamedata.get();
  // Only a run in progress has a bank to collect; a failed or finished one is the result popup's.
  const bool running = data && data->Luckybeeddata && data->Luckybeeddata->state == MiniGameLuckyBeedState::Progress;
  // `running` is read before this call and reused after it, because ending the run may change the
  // state it was taken from.
  if (running) root->MiniGameSystem().GameOver(MiniGameSystem::LuckyBeedGameOverType::GetAll);
  Hide();
  // Raised only if a run was ended here, and after the hide, the same order PopupLuckyBeedResult
  // keeps with its OnHideAfter.
  if (running) data->Playcount.SetValue(data->Playcount.Value() + 1);
}

}  // namespace Kestrune
