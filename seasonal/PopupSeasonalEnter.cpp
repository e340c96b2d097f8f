/*
 * Fills the popup from the running theme and its step rows each time it is shown, and keeps the
 * countdown current while it is open. Awake wires the button once, while OnShowBefore redoes the
 * rest and puts its timer subscription in dispose, which feeds RefreshTime until OnDisable or
 * OnDestroy clears it. Both callbacks hold a Ref and test it before use, so a call that comes
 * after the popup has gone does nothing.
 */
#include "seasonal/PopupSeasonalEnter.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "seasonal/SeasonalSteps.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalEnter);
ENGINE_DEFINE_FIELDS(PopupSeasonalEnter) {
  fields.Add("titleImg", &PopupSeasonalEnter::titleImg)
      .Add("titleText", &PopupSeasonalEnter::titleText)
      .Add("descText", &PopupSeasonalEnter::descText)
      .Add("specialRewardList", &PopupSeasonalEnter::specialRewardList)
      .Add("rewardList", &PopupSeasonalEnter::rewardList)
      .Add("timeText", &PopupSeasonalEnter::timeText)
      .Add("enterBtn", &PopupSeasonalEnter::enterBtn);
}

void PopupSeasonalEnter::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalEnter> self(this);
  if (engine::Button* button = enterBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupSeasonalEnter* popup = self.Get()) popup->OnClickEnter();
    });
}

void PopupSeasonalEnter::OnDisable() {
  dispose.Clear();
  UIBase::OnDisable();
}

void PopupSeasonalEnter::OnDestroy() {
  dispose.Clear();
  UIBase::OnDestroy();
}

void PopupSeasonalEnter::OnShowBefore() {
  UIBase::OnShowBefore();
  // Cleared before the new subscription below, since a second show with no disable in between
  // would otherwise leave two subscriptions refreshing the same text.
  dispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  const Seasonal_ThemeData* td = seasonal.ThemeTd;
  const Localize* texts = Config::Localize();
  if (td) {
    if (engine::Image* image = titleImg.Get()) {
      Config* config = Config::Instance();
      auto sprite = config ? config->GetAtlasImg(Atlas, td->bg()) : nullptr;
      // When no sprite is found the image keeps the one it already has.
      if (sprite) image->SetSprite(sprite.get());
    }
    if (engine::Text* text = titleText.Get()) text->SetText(LocalizeExtension::GetString(texts, td->name()));
    if (engine::Text* text = descText.Get()) text->SetText(LocalizeExtension::GetString(texts, td->desc()));
  }
  // Outside an event the theme index asked for is -1; if no row carries it, rows is empty, total
  // is 0 and no card is set.
  const auto rows = SeasonalSteps::Rows(Tables::Instance(), td ? td->theme() : -1);
  // Counts rewards, not steps: three steps with 2, 1 and 3 rewards need 6 cards. The fill loop
  // below walks the same rows in the same order, so both must read the rewards alike.
  int total = 0;
  for (const auto* row : rows) total += static_cast<int>(SeasonalSteps::Rewards(*row).size());
  ProjectUtility::CheckItemSize(rewardList, total);
  ProjectUtility::CheckItemSize(specialRewardList, 1);
  const int top = SeasonalSteps::TopStep(rows);

  engine::Ref<PopupSeasonalEnter> self(this);
  seasonal.remainTimeProp.AsObservable()
      .Subscribe([self](const int& seconds) {
        if (PopupSeasonalEnter* popup = self.Get()) popup->RefreshTime(seconds);
      })
      .AddTo(dispose);

  size_t next = 0;
  ItemCardTotal* special = specialRewardList.empty() ? nullptr : specialRewardList.front().Get();
  for (const auto* row : rows)
    for (const auto& reward : SeasonalSteps::Rewards(*row)) {
      if (next < rewardList.size())
        if (ItemCardTotal* card = rewardList[next].Get()) card->Set(reward);
      // Advanced even when the card is missing, so that later rewards keep their own positions. It
      // runs on across steps: with 2 rewards in the first step, the second step starts at card 2.
      ++next;
      // The special card ends with the last reward of the top step.
      if (row->step() == top && special) special->Set(reward);
    }
}

void PopupSeasonalEnter::RefreshTime(int seconds) {
  if (engine::Text* text = timeText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_event_remaining_time",
                                               ProjectUtility::GetTimeStringFormattingShort(seconds)));
}

void PopupSeasonalEnter::OnClickEnter() {
  GameRoot* root = GameRoot::GetInstance();
  // Leaving before Hide keeps the popup open when there is no root to change the scene with.
  if (!root) return;
  Hide();
  root->ChangeScene(GameType::Seasonal, {});
}

}  // namespace Kestrune
