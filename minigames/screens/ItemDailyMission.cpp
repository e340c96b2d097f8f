/*
 * Binds one daily mission to its item on screen and keeps it up to date. Init stores the table
 * row, the type row and the player's record, fills the reward card, then subscribes RefreshValue
 * and RefreshButton to the record's progress and completion. The subscriptions sit in disposables,
 * which is cleared on disable, on destroy and at the start of Init, so an item reused for another
 * mission no longer hears the old one. After a disable it takes another Init to follow progress
 * again. The two click handlers lead out of the item, to the screens being closed or to the reward
 * being claimed.
 */
#include "minigames/screens/ItemDailyMission.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PopupDailyMission.h"
#include "player/MiniGameData.h"
#include "progression/MissionSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

namespace {

// Values of the type row's shortcut that RefreshText has a label for; 0 stands for no shortcut in
// Init.
constexpr int kShortcutMove = 1;
constexpr int kShortcutOkay = 2;
constexpr int kOfflineTimeType = static_cast<int>(MiniGameSystem::MiniGameMissionType::GetOfflineTime);

// The mission's title: the type's text with its goal (whole hours for offline time, nothing for the login).
std::string TitleOf(const Minigame_Daily_Mission_DataData& row, const Minigame_Daily_Mission_TypeData* type) {
  if (!type) return {};
  const Localize* texts = Config::Localize();
  // The login text is fetched without an argument, while the other types have their goal formatted
  // into the text.
  if (row.daily_mission_type() == static_cast<int>(MiniGameSystem::MiniGameMissionType::Login))
    return LocalizeExtension::GetString(texts, type->desc());
  // The offline goal is kept in seconds, and the integer division drops a part hour: 7200 gives 2,
  // 5400 gives 1.
  const int goal = row.daily_mission_type() == kOfflineTimeType ? row.daily_mission_goal() / 3600 : row.daily_mission_goal();
  return LocalizeExtension::GetFormat(texts, type->desc(), goal);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(ItemDailyMission);
ENGINE_DEFINE_FIELDS(ItemDailyMission) {
  fields.Add("titleText", &ItemDailyMission::titleText)
      .Add("itemCard", &ItemDailyMission::itemCard)
      .Add("shortcutBtn", &ItemDailyMission::shortcutBtn)
      .Add("shortcutText", &ItemDailyMission::shortcutText)
      .Add("rewardBtn", &ItemDailyMission::rewardBtn)
      .Add("progressBar", &ItemDailyMission::progressBar)
      .Add("progressText", &ItemDailyMission::progressText)
      .Add("completeObj", &ItemDailyMission::completeObj)
      .Add("devAddBtn", &ItemDailyMission::devAddBtn)
      .Add("devClearBtn", &ItemDailyMission::devClearBtn);
}

void ItemDailyMission::Awake() {
  engine::Ref<ItemDailyMission> self(this);
  if (engine::Button* button = shortcutBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemDailyMission* item = self.Get()) item->OnClickShortcut();
    });
  if (engine::Button* button = rewardBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemDailyMission* item = self.Get()) item->OnClickReward();
    });
  KrUtility::SetActiveCheck(devAddBtn, false);
  KrUtility::SetActiveCheck(devClearBtn, false);
}

void ItemDailyMission::OnDisable() { disposables.Clear(); }
void ItemDailyMission::OnDestroy() { disposables.Clear(); }

void ItemDailyMission::Init(const Minigame_Daily_Mission_DataData* row, const Minigame_Daily_Mission_TypeData* type,
                            MiniGameMissionData* mission) {
  // Comes before the early return, so an item that ends up hidden has also let go of its former
  // mission.
  disposables.Clear();
  data = row;
  typeData = type;
  userData = mission;
  // The type row may be missing, in which case the title is empty and the shortcut counts as 0.
  // Once hidden here, the item is not switched on again by a later Init; that is up to the caller.
  if (!data || !userData) {
    gameObject()->SetActive(false);
    return;
  }
  const int shortcut = typeData ? typeData->shortcut() : 0;
  // One button at a time: a type with a shortcut starts with the shortcut button, and
  // RefreshButton swaps in the claim button once the mission is complete.
  KrUtility::SetActiveCheck(shortcutBtn, shortcut > 0);
  KrUtility::SetActiveCheck(rewardBtn, shortcut == 0);
  RefreshText();
  // Has to be known before RefreshValue runs below, since it chooses between durations and plain
  // numbers.
  isTime = typeData && typeData->index() == kOfflineTimeType;

  if (ItemCardTotal* card = itemCard.Get()) {
    const int rewardType = data->mission_reward_type();
    const int rewardIdx = data->mission_reward_index();
    const engine::BigInteger value(data->mission_reward_value());
    Config* config = Config::Instance();
    if (rewardType == static_cast<int>(Config::RewardType::Box)) {
      // The index is padded to two digits, so box 3 uses Mission_Icon_Gacha_03.
      auto sprite = config ? config->GetCommonImg(engine::CompositeFormatter::Format("Mission_Icon_Gacha_{0:00}", rewardIdx))
                           : nullptr;
      card->SetCustomItem(sprite.get(), value, false);
    } else if (rewardType == Config::TypeCurrency) {
      std::string key;
      // The minigame currency looks different in each minigame, so its icon follows the current
      // game type, or 1 without a root. Other currencies go by their index: 5 gives
      // Mission_Icon_Reward5.
      if (rewardIdx == Config::IdMiniGame) {
        GameRoot* root = GameRoot::GetInstance();
        key = engine::CompositeFormatter::Format("Mission_Icon_MiniGame_{0}",
                                                 root ? root->MiniGameSystem().GetMiniGameType() : 1);
      } else {
        key = engine::CompositeFormatter::Format("Mission_Icon_Reward{0}", rewardIdx);
      }
      auto sprite = config ? config->GetCommonImg(key) : nullptr;
      // The amount on the card is what MissionRewardValue makes of the table's value, not the
      // table's value itself.
      card->SetCustomItem(sprite.get(), MiniGameSystem::MissionRewardValue(rewardType, rewardIdx, value),
                          rewardIdx == Config::IdMoney);
    } else {
      card->Set(rewardType, rewardIdx, value);
    }
  }
  // Set ahead of the subscriptions and the direct refresh, because RefreshValue divides by it.
  maxValue = engine::BigInteger(data->daily_mission_goal());
  KrUtility::SetActiveCheck(completeObj, userData->Isrewarded.Value());
  engine::Ref<ItemDailyMission> self(this);
  // A mission whose reward has been taken is not followed any more; its values are read once
  // below.
  if (!userData->Isrewarded.Value()) {
    userData->Value
        .Subscribe([self](const engine::BigInteger& v) {
          if (ItemDailyMission* item = self.Get()) item->RefreshValue(v);
        })
        .AddTo(disposables);
    userData->isComplete
        .Subscribe([self](bool clear) {
          if (ItemDailyMission* item = self.Get()) item->RefreshButton(clear);
        })
        .AddTo(disposables);
  }
  // These direct calls fill the item in the rewarded case too, where nothing was subscribed.
  RefreshValue(userData->Value.Value());
  RefreshButton(userData->isComplete.Value());
  RefreshText();
}

void ItemDailyMission::RefreshValue(const engine::BigInteger& value) {
  if (engine::Text* text = progressText.Get()) {
    if (isTime)
      text->SetText(ProjectUtility::GetTimeStringFormattingShort(static_cast<int>(value.ToDouble())) + "/" +
                    ProjectUtility::GetTimeStringFormattingShort(static_cast<int>(maxValue.ToDouble())));
    else
      text->SetText(value.ToString() + "/" + maxValue.ToString());
  }
  if (engine::Slider* bar = progressBar.Get())
    bar->SetValue(maxValue > engine::BigInteger(0) ? static_cast<float>(value.ToDouble() / maxValue.ToDouble()) : 0.0f);
}

void ItemDailyMission::RefreshButton(bool isClear) {
  if (engine::Button* button = rewardBtn.Get()) button->SetInteractable(isClear);
  // The swap goes one way: false only disables the claim button and leaves the choice of button
  // that Init made.
  if (isClear) {
    KrUtility::SetActiveCheck(shortcutBtn, false);
    KrUtility::SetActiveCheck(rewardBtn, true);
  }
}

void ItemDailyMission::RefreshText() {
  if (!data) return;
  const int shortcut = typeData ? typeData->shortcut() : 0;
  if (engine::Text* text = shortcutText.Get()) {
    // A shortcut value other than these two leaves the label as it was.
    if (shortcut == kShortcutMove) text->SetText(LocalizeExtension::GetString(Config::Localize(), "str_move"));
    if (shortcut == kShortcutOkay) text->SetText(LocalizeExtension::GetString(Config::Localize(), "str_okay"));
  }
  if (engine::Text* text = titleText.Get()) text->SetText(TitleOf(*data, typeData));
}

void ItemDailyMission::OnClickShortcut() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !data) return;
  // Raised before the screens close, so code that runs during the closing already finds it set.
  root->MissionSystem().OnShortCut = true;
  root->UISystem().CloseUI<PopupDailyMission>();
  root->MiniGameSystem().CloseAllMiniGamePage();
  // Where each task is done is the missions' to show; until their daily-row shortcut comes, the screens close and
  // the quiet-screen queue lowers the flag again.
  engine::Log::Info("ItemDailyMission: shortcut of daily mission type {}", data->daily_mission_type());
}

void ItemDailyMission::OnClickReward() {
  // Completion is tested again here, so a call that does not come through the button cannot claim
  // an unfinished mission.
  if (!userData || !userData->isComplete.Value()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The reward is given a starting point on screen: the claim button, or the item itself when it
  // has no such button.
  engine::Transform* at = rewardBtn ? rewardBtn->transform() : transform();
  root->MiniGameSystem().GetMissionReward(userData->Order, userData->Set, at->position());
}

}  // namespace Kestrune
