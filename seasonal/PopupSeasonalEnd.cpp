/*
 * Closes a finished seasonal theme: it lists the rewards of the milestone steps the player
 * completed and grants them when the popup is hidden. OnShowBefore works out the final step and
 * collects the rewards below it; Hide passes that same list to Pay, which grants, saves and then
 * queues the visual effect. The paid_ flag limits this to one payment per enable, however often
 * Hide is called.
 */
#include "seasonal/PopupSeasonalEnd.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSteps.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

using engine::BigInteger;

ENGINE_REGISTER_COMPONENT(PopupSeasonalEnd);
ENGINE_DEFINE_FIELDS(PopupSeasonalEnd) {
  fields.Add("themeImage", &PopupSeasonalEnd::themeImage)
      .Add("titleText", &PopupSeasonalEnd::titleText)
      .Add("milestoneText", &PopupSeasonalEnd::milestoneText)
      .Add("rewardList", &PopupSeasonalEnd::rewardList)
      .Add("getBtn", &PopupSeasonalEnd::getBtn);
}

// Returns the first step that was not completed, so every step below the result counts. The top
// step has no successor to move on to, so money decides it: with top step 10 and a target of 500,
// a player on step 10 gets 11 with 500 and 10 with 499. A player on step 7 simply gets 7.
int PopupSeasonalEnd::FinalStep(const std::vector<const Seasonal_StepData*>& rows, int stageStep, const BigInteger& money) {
  const int top = SeasonalSteps::TopStep(rows);
  if (rows.empty() || stageStep < top) return stageStep;
  for (const auto* row : rows)
    if (row->step() == top) return row->step_target_value() <= money ? top + 1 : top;
  return top;
}

void PopupSeasonalEnd::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalEnd> self(this);
  if (engine::Button* button = getBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupSeasonalEnd* popup = self.Get()) popup->Hide();
    });
}

void PopupSeasonalEnd::OnEnable() {
  UIBase::OnEnable();
  // Reset on every enable, so a popup object that is shown again can pay for another theme.
  paid_ = false;
}

void PopupSeasonalEnd::OnShowBefore() {
  UIBase::OnShowBefore();
  rewardInfoList.clear();
  closeAtOnce_ = false;
  GameRoot* root = GameRoot::GetInstance();
  UserDataSeasonal* data = root ? root->UserData().seasonalData.get() : nullptr;
  SeasonalStageData* stage = data ? data->StageData.get() : nullptr;
  if (!stage) {
    // Kept pending, the theme would hold the academy's seasonal button on this popup for good.
    engine::Log::Error("PopupSeasonalEnd: theme {} ended without its stage data; it closes unpaid",
                       data ? data->lastThemeIdx : -1);
    // Only noted here and acted on in OnShowAfter, once the show has run through. Pay still runs
    // then, with the empty reward list.
    closeAtOnce_ = true;
    return;
  }
  const Tables* tables = Tables::Instance();
  const auto* themes = tables ? tables->GetTable<Seasonal_Theme>() : nullptr;
  const Seasonal_ThemeData* theme = themes ? themes->GetData(data->lastThemeIdx) : nullptr;
  // Without a theme row the stored index stands in for the theme number, so the image and the
  // steps can still be looked up.
  const int themeNumber = theme ? theme->theme() : data->lastThemeIdx;
  const Localize* texts = Config::Localize();
  const std::string themeName = theme ? LocalizeExtension::GetString(texts, theme->name()) : std::string();
  if (engine::Image* image = themeImage.Get()) {
    Config* config = Config::Instance();
    auto sprite = config ? config->GetAtlasImg(Atlas, engine::CompositeFormatter::Format(ThemeImageFormat, themeNumber))
                         : nullptr;
    if (sprite) image->SetSprite(sprite.get());
  }
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_seasonal_reward_popup_title", themeName));

  const auto rows = SeasonalSteps::Rows(tables, themeNumber);
  finalStep = FinalStep(rows, stage->mileStoneStep.Value(), stage->mileStoneMoney.Value());
  int highest = 0;
  for (const auto* row : rows) {
    // The comparison is strict because finalStep itself was not completed. A finalStep of 11 over
    // ten steps collects all ten and shows 10 as the highest; a finalStep of 1 collects nothing
    // and shows 0.
    if (row->step() >= finalStep) continue;
    highest = std::max(highest, row->step());
    for (auto& reward : SeasonalSteps::Rewards(*row)) rewardInfoList.push_back(std::move(reward));
  }
  if (engine::Text* text = milestoneText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_seasonal_reward_popup_milestione_reward", themeName, highest));
  ProjectUtility::CheckItemSize(rewardList, static_cast<int>(rewardInfoList.size()));
  for (size_t i = 0; i < rewardInfoList.size() && i < rewardList.size(); ++i)
    if (ItemCardTotal* card = rewardList[i].Get()) card->Set(rewardInfoList[i]);
}

void PopupSeasonalEnd::OnShowAfter() {
  UIBase::OnShowAfter();
  if (closeAtOnce_) Hide();
}

void PopupSeasonalEnd::Hide() {
  if (!paid_) {
    // Set before Pay, so a Hide that comes in while paying does not grant the rewards a second
    // time.
    paid_ = true;
    Pay();
  }
  UIBase::Hide();
}

void PopupSeasonalEnd::Pay() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The queued effect can run long after this call, when a new show may have cleared
  // rewardInfoList, so the callbacks share a copy of their own.
  auto rewards = std::make_shared<std::vector<Config::RewardInfo>>(rewardInfoList);
  for (const auto& reward : *rewards) {
    root->UserData().SetReward(reward.type, reward.idx, reward.value, false);
    ProjectUtility::SendGetGemLogCheck(reward, Config::GemLogPlace::seasonalend);
  }
  root->SeasonalSystem().GetLastReward(finalStep);
  // Saved once, after the grants and GetLastReward, so that a single save covers both.
  root->UserData().Save(true);
  // Waits until no popup is open. Each path through the callback has to call next: at once if the
  // game root is gone, otherwise when the effect ends.
  root->WaitNoPopupCallback(
      [rewards](std::function<void()> next) {
        GameRoot* r = GameRoot::GetInstance();
        if (!r) {
          if (next) next();
          return;
        }
        const InGameMode* mode = r->InGameSystem().CurInGame.Get();
        const engine::Vector3 start = mode ? mode->CenterPos() : engine::Vector3{};
        // Shown only: the rewards were granted when the popup closed.
        ProjectUtility::PlayRewardEffect(
            start, *rewards,
            [next] {
              // The root and the game type are read afresh, because the player may have left the
              // main game while the effect was playing.
              GameRoot* after = GameRoot::GetInstance();
              if (after && after->CurGameType == GameType::Main) after->SeasonalSystem().PlaySeasonalOpen();
              if (next) next();
            },
            0, false);
      },
      1);
}

}  // namespace Kestrune
