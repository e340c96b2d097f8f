/*
 * Binds one popup row to the running content mission and to the step reward that is earned by a
 * count of missions. Init reads both from MissionSystem, fills the cards and texts, and then
 * subscribes, so that later changes arrive through RefreshValue, RefreshButton and the count
 * handler. The two halves are independent: either can be present without the other, and hasReward
 * is what links them, since a claimable step reward takes the mission buttons away. The claim
 * handlers check the live state again, let MissionSystem advance and run Init once more to bind
 * whatever comes next.
 */
#include "progression/ItemContentMission.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/MissionData.h"
#include "progression/PopupMission.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

using engine::BigInteger;

namespace {
constexpr int kShortcutOkay = 2;

// Null when there is no GameRoot; callers test the result before using it.
MissionSystem* Missions() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->MissionSystem() : nullptr;
}

// Falls back to a default Vector3 when the part is not assigned, so an effect can still be started
// without its anchor.
engine::Vector3 PositionOf(const engine::Component* part) {
  return part ? part->transform()->position() : engine::Vector3{};
}
}  // namespace

ENGINE_REGISTER_COMPONENT(ItemContentMission);
ENGINE_DEFINE_FIELDS(ItemContentMission) {
  fields.Add("missionObjList", &ItemContentMission::missionObjList)
      .Add("rewardSlider", &ItemContentMission::rewardSlider)
      .Add("rewardSliderText", &ItemContentMission::rewardSliderText)
      .Add("stepItemCard", &ItemContentMission::stepItemCard)
      .Add("titleText", &ItemContentMission::titleText)
      .Add("curItemCard", &ItemContentMission::curItemCard)
      .Add("rewardArea", &ItemContentMission::rewardArea)
      .Add("missionArea", &ItemContentMission::missionArea)
      .Add("shortcutBtn", &ItemContentMission::shortcutBtn)
      .Add("shortcutText", &ItemContentMission::shortcutText)
      .Add("rewardBtn", &ItemContentMission::rewardBtn)
      .Add("clearBtn", &ItemContentMission::clearBtn)
      .Add("progressBar", &ItemContentMission::progressBar)
      .Add("progressText", &ItemContentMission::progressText);
}

void ItemContentMission::Awake() {
  // The listeners hold a Ref and test it on each click instead of capturing a bare this, which
  // could outlive the component.
  engine::Ref<ItemContentMission> self(this);
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (ItemContentMission::*handler)()) {
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([self, handler] {
        if (ItemContentMission* item = self.Get()) (item->*handler)();
      });
  };
  bind(shortcutBtn, &ItemContentMission::OnClickShortcut);
  bind(clearBtn, &ItemContentMission::OnClickClear);
  bind(rewardBtn, &ItemContentMission::OnClickReward);
}

// Awake does not subscribe again, so a row that was disabled gets no live updates until Init is
// called.
void ItemContentMission::OnDisable() { disposables.Clear(); }
void ItemContentMission::OnDestroy() { disposables.Clear(); }

void ItemContentMission::Init() {
  // Init runs again after every claim; without this the old handlers would stay subscribed beside
  // the new ones.
  disposables.Clear();
  MissionSystem* missions = Missions();
  userData = missions ? missions->conMission : nullptr;
  const bool enabled = userData && userData->SlotEnable.Value();
  // A slot can be enabled with no mission row left, in which case the step reward alone may keep
  // the object visible.
  const bool active = enabled && userData->td;
  // enabled implies that missions is not null, because userData came from it, so rewardTd can be
  // read here without another test.
  const bool step = enabled && missions->rewardTd;
  gameObject()->SetActive(active || step);
  for (const auto& obj : missionObjList) KrUtility::SetActiveCheck(obj, active);
  // Cleared before any handler runs: with no step reward nothing sets it again, and a leftover
  // true would make RefreshButton hide both mission buttons.
  hasReward = false;
  engine::Ref<ItemContentMission> self(this);

  curMissionType = nullptr;
  if (active) {
    Tables* tables = Tables::Instance();
    const Content_Mission_Type* types = tables ? tables->GetTable<Content_Mission_Type>() : nullptr;
    curMissionType = types ? types->GetData(userData->td->content_mission_type()) : nullptr;
    // Starting state from the table alone; RefreshButton repeats the test together with the clear
    // flag.
    KrUtility::SetActiveCheck(shortcutBtn, curMissionType && curMissionType->shortcut() > 0);
    RefreshText();
    if (ItemCardTotal* card = curItemCard.Get())
      card->Set(Config::RewardInfo(userData->td->mission_reward_type(), userData->td->mission_reward_index(),
                                   BigInteger(userData->td->mission_reward_value())));
  }
  if (step) {
    const Content_Mission_RewardData* reward = missions->rewardTd;
    if (ItemCardTotal* card = stepItemCard.Get())
      card->Set(Config::RewardInfo(reward->content_mission_reward_type(), reward->content_mission_reward_index(),
                                   BigInteger(reward->content_mission_reward_value())));
    // Captured by value in the handler below, so a different reward step needs another Init. With
    // need 5, a count of 3 shows 3 of 5 and keeps the mission area; a count of 5 swaps in the
    // reward area.
    const int need = reward->content_mission_reward_count();
    missions->contentMissionCount
        .Subscribe([self, need](const int& count) {
          ItemContentMission* item = self.Get();
          if (!item) return;
          if (engine::Slider* slider = item->rewardSlider.Get()) {
            slider->SetMaxValue(static_cast<float>(need));
            slider->SetValue(static_cast<float>(count));
          }
          if (ProgressText* text = item->rewardSliderText.Get()) text->SetValue(std::to_string(count), std::to_string(need));
          item->hasReward = count >= need;
          KrUtility::SetActiveCheck(item->rewardArea, item->hasReward);
          KrUtility::SetActiveCheck(item->missionArea, !item->hasReward);
          // The button state depends on hasReward, so it is worked out again after the flag has
          // changed.
          if (item->userData) item->RefreshButton(item->userData->isClear.Value());
        })
        .AddTo(disposables);
  } else {
    // With no step reward there is no count handler to choose between the two areas, so the
    // mission area is set here.
    KrUtility::SetActiveCheck(rewardArea, false);
    KrUtility::SetActiveCheck(missionArea, true);
  }
  if (active) {
    userData->userData->activeValue
        .Subscribe([self](const BigInteger& v) {
          if (ItemContentMission* item = self.Get()) item->RefreshValue(v);
        })
        .AddTo(disposables);
    userData->isClear
        .Subscribe([self](const bool& clear) {
          if (ItemContentMission* item = self.Get()) item->RefreshButton(clear);
        })
        .AddTo(disposables);
  }
}

// Shortcut code 2 gives the okay label and every other code the move label; for code 0 the button
// is hidden, so its label does not matter.
void ItemContentMission::RefreshText() {
  if (curMissionType && shortcutText)
    shortcutText->SetText(LocalizeExtension::GetString(
        Config::Localize(), curMissionType->shortcut() == kShortcutOkay ? "str_okay" : "str_move"));
  MissionSystem* missions = Missions();
  if (titleText && missions && userData && userData->td) titleText->SetText(missions->GetContentMissionTitleText());
}

void ItemContentMission::RefreshValue(const BigInteger& value) {
  if (!userData || !userData->td) return;
  const int goal = userData->td->content_mission_goal();
  if (ProgressText* text = progressText.Get()) text->SetValue(value.ToString(), std::to_string(goal));
  // The bar takes a fraction: 20 of a goal of 50 gives 0.4. A goal of zero or less leaves it empty
  // instead of dividing by it.
  if (engine::Slider* bar = progressBar.Get())
    bar->SetValue(goal > 0 ? static_cast<float>(value.ToDouble() / goal) : 0.0f);
}

// Three outcomes: a claimable step reward hides both buttons, a cleared mission shows the claim
// button, and an uncleared one shows the shortcut if its type has one.
void ItemContentMission::RefreshButton(bool isClear) {
  if (hasReward) {
    KrUtility::SetActiveCheck(shortcutBtn, false);
    KrUtility::SetActiveCheck(clearBtn, false);
    return;
  }
  if (engine::Button* button = clearBtn.Get()) button->SetInteractable(isClear);
  KrUtility::SetActiveCheck(shortcutBtn, !isClear && curMissionType && curMissionType->shortcut() > 0);
  KrUtility::SetActiveCheck(clearBtn, isClear);
}

void ItemContentMission::OnClickShortcut() {
  MissionSystem* missions = Missions();
  if (!missions) return;
  // Set before the popup closes, so code that runs during the close already sees it. The jump
  // itself comes last.
  missions->OnShortCut = true;
  GameRoot::GetInstance()->UISystem().CloseUI<PopupMission>();
  missions->ContentMissionShortCut();
}

void ItemContentMission::OnClickClear() {
  MissionSystem* missions = Missions();
  if (!missions || !userData || !userData->isClear.Value()) return;
  if (const Content_Mission_DataData* td = userData->td) {
    // The reward is built from the finished mission's row, so this block has to come before
    // NextContentMission moves on.
    const Config::RewardInfo reward(td->mission_reward_type(), td->mission_reward_index(),
                                    BigInteger(td->mission_reward_value()));
    ProjectUtility::PlayRewardEffect(PositionOf(clearBtn.Get()), reward, {}, 0, true);
    ProjectUtility::SendGetGemLogCheck(reward, Config::GemLogPlace::contentMission);
  }
  missions->NextContentMission();
  Init();
}

void ItemContentMission::OnClickReward() {
  MissionSystem* missions = Missions();
  // Compares the live count with the same threshold that sets hasReward, rather than relying on
  // the cached flag.
  if (!missions || !missions->rewardTd ||
      missions->contentMissionCount.Value() < missions->rewardTd->content_mission_reward_count())
    return;
  missions->GetContentReward(PositionOf(stepItemCard.Get()));
  Init();
}

}  // namespace Kestrune
