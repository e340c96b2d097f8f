/*
 * Shows how many students the shuttle brings and lets the player take them through the advert
 * button. OnClickAds claims the event and hides the popup, and OnHideAfter then starts the bus.
 * The two are joined by isShow, which here means that the shuttle was taken in this showing: it
 * must be set before the event is claimed and survive until OnHideAfter reads it.
 */
#include "academy/screens/PopupEventShuttle.h"

#include <string>

#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/SuddenEventPopupParts.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataSystem.h"
#include "services/KrMaxProp.h"
#include "shop/AdsButton.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventShuttle);
ENGINE_DEFINE_FIELDS(PopupEventShuttle) {
  fields.Add("shuttleCountText", &PopupEventShuttle::shuttleCountText)
      .Add("shuttleAdsBtn", &PopupEventShuttle::shuttleAdsBtn);
}

using SuddenEventPopupParts::Root;

void PopupEventShuttle::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventShuttle> self(this);
  if (AdsButton* ads = shuttleAdsBtn.Get())
    ads->Init(
        [self] {
          if (PopupEventShuttle* popup = self.Get()) popup->OnClickAds();
        },
        KrMaxProp::AdRewardType::SuddenEventShuttle);
}

void PopupEventShuttle::OnEnable() {
  UIBase::OnEnable();
  isShow = false;
  dispose.Clear();
  StageData* stage = SuddenEventPopupParts::Stage();
  userData = stage ? stage->SuddenEventData : nullptr;
  GameRoot* root = Root();
  if (!root) return;
  SuddenEventSystem& events = root->SuddenEventSystem();
  if (engine::Text* t = shuttleCountText.Get()) t->SetText(std::to_string(events.GetShuttleStudentCount()));
  // The player's first shuttle is free.
  if (AdsButton* ads = shuttleAdsBtn.Get())
    ads->SetNoAds(root->UserData().GetRecordCount(Config::RecordCountKeys::FreeShuttleCount) == 0);
  engine::Ref<PopupEventShuttle> self(this);
  events.IsActive
      .Subscribe([self](const bool& active) {
        // Once the shuttle is taken, OnClickAds does the hiding itself. Without the isShow test,
        // the event ending inside GetReward could hide the popup before the remaining steps had
        // run.
        if (PopupEventShuttle* popup = self.Get(); popup && !active && !popup->isShow) popup->Hide();
      })
      .AddTo(dispose);
  if (engine::Button* close = closeBtn.Get()) ProjectUtility::SceneObjectActiveDelay(close->gameObject());
}

void PopupEventShuttle::OnClickAds() {
  GameRoot* root = Root();
  if (!root || isShow) return;
  // Set ahead of GetReward for the handler in OnEnable, and it also turns a second tap away.
  isShow = true;
  root->SuddenEventSystem().GetReward(true);
  root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::SuddenEventBus, engine::BigInteger(1));
  root->UserData().AddRecordCount(Config::RecordCountKeys::FreeShuttleCount, 1);
  root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
    if (toast) toast->ShowKey(ToastKey);
  });
  Hide();
}

void PopupEventShuttle::OnHideAfter() {
  UIBase::OnHideAfter();
  // A popup closed without taking the shuttle sends no bus.
  if (!isShow) return;
  // Cleared once read, so one claim starts the bus at most once.
  isShow = false;
  GameRoot* root = Root();
  const auto* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  // Outside the academy scene there is no stage, and the bus step is skipped.
  if (InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr) stage->StartBusMove();
}

void PopupEventShuttle::OnDisable() {
  // Drops the event handler but leaves isShow alone, because OnHideAfter may still need it.
  dispose.Clear();
  UIBase::OnDisable();
}

void PopupEventShuttle::OnDestroy() {
  dispose.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
