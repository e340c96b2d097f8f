#include "academy/world/InGameAcademyStage.h"

#include "core/sound/SoundPlayer.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void InGameAcademyStage::Set() { StartDelayStart(); }

void InGameAcademyStage::StartDelayStart() {
  if (delayStartStarted_) return;
  delayStartStarted_ = true;
  delayStartRoutine = StartCoroutine(DelayStart());
}

engine::Routine InGameAcademyStage::DelayStart() {
  co_await engine::WaitNextFrame();
  if (GameRoot* root = GameRoot::GetInstance()) root->InGameSystem().InitPopups();
}

void InGameAcademyStage::UnLoad() {
  StopCoroutine(delayStartRoutine);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->Init(root->UserData().mainData->CurStageIdx);
}

}  // namespace Kestrune
