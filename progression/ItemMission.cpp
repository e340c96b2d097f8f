/*
 * Shows one mission slot as a row with title, reward card, progress and a button that either jumps
 * to the task or claims the reward. Init ties the row to a slot index and a table row, works out
 * how values are to be displayed, and then subscribes to the slot's progress and clear flag.
 * RefreshValue and RefreshButton redraw from those subscriptions, using the display settings Init
 * stored. A claim goes through MissionSystem, after which the row binds itself to the mission now
 * at the front of the slot's queue or hides.
 */
#include "progression/ItemMission.h"

#include <string>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/PopupMission.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

using engine::BigInteger;

namespace {
// A shortcut code of 0 means the mission has no jump, and Init then shows the claim button from
// the start.
constexpr int kShortcutMove = 1, kShortcutOkay = 2;
constexpr int kPromotionTutorial = 10;

// Null when the tables are not loaded or the type is not found; callers then treat the mission as
// having no shortcut and no label.
const Mission_TypeData* TypeOf(const Mission_DataData& row) {
  Tables* tables = Tables::Instance();
  const Mission_Type* types = tables ? tables->GetTable<Mission_Type>() : nullptr;
  return types ? types->GetData(row.mission_type()) : nullptr;
}

// A time in hundredths as seconds in the default number form.
std::string Seconds(const BigInteger& hundredths) {
  return engine::CompositeFormatter::ToString(static_cast<float>(hundredths.ToDouble() / 100.0));
}
}  // namespace

ENGINE_REGISTER_COMPONENT(ItemMission);
ENGINE_DEFINE_FIELDS(ItemMission) {
  fields.Add("titleText", &ItemMission::titleText)
      .Add("itemCard", &ItemMission::itemCard)
      .Add("shortcutBtn", &ItemMission::shortcutBtn)
      .Add("shortcutText", &ItemMission::shortcutText)
      .Add("rewardBtn", &ItemMission::rewardBtn)
      .Add("progressBar", &ItemMission::progressBar)
      .Add("progressText", &ItemMission::progressText)
      .Add("dim", &ItemMission::dim);
}

void ItemMission::Awake() {
  engine::Ref<ItemMission> self(this);
  if (engine::Button* button = shortcutBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemMission* item = self.Get()) item->OnClickShortcut();
    });
  if (engine::Button* button = rewardBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemMission* item = self.Get()) item->OnClickReward();
    });
}

void ItemMission::OnDisable() { disposables.Clear(); }
void ItemMission::OnDestroy() { disposables.Clear(); }

// legendBonus is a percentage and applies to money alone. Multiplying before dividing keeps the
// fraction as long as possible: 1000 with a bonus of 25 gives 1000 + 25000 / 100 = 1250, while 15
// with a bonus of 10 gives 15 + 150 / 100 = 16, the rest being cut.
BigInteger ItemMission::RewardCount(int rewardType, int rewardIdx, int value, int legendBonus) {
  BigInteger count(value);
  // In big integers: a large reward times its bonus would not fit 32 bits. The same sum as the claim pays.
  if (rewardType == Config::TypeCurrency && rewardIdx == Config::IdMoney) count += count * BigInteger(legendBonus) / 100;
  return count;
}

void ItemMission::Init(int idx, const Mission_DataData* row) {
  // Comes before the early return below, so a row that ends up hidden does not keep listening to
  // its former slot.
  disposables.Clear();
  data = row;
  index = idx;
  GameRoot* root = GameRoot::GetInstance();
  StageData* stage = root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  // Copies the list of shared pointers, which keeps the records alive while the row shows them. A
  // record replaced in StageData later is not picked up until the next Init.
  userData = stage ? stage->MissionDataList : std::vector<std::shared_ptr<MissionData>>{};
  // The index is tested for being negative before the cast, since a negative int would turn into a
  // huge size_t.
  if (!data || index < 0 || static_cast<size_t>(index) >= userData.size() || !userData[static_cast<size_t>(index)]) {
    gameObject()->SetActive(false);
    return;
  }
  const Mission_TypeData* type = TypeOf(*data);
  const int shortcut = type ? type->shortcut() : 0;
  KrUtility::SetActiveCheck(shortcutBtn, shortcut > 0);
  // Without a shortcut the claim button is visible while the mission still runs; RefreshButton
  // locks it until the mission is cleared.
  KrUtility::SetActiveCheck(rewardBtn, shortcut == 0);
  RefreshText();
  isMoney = type && type->index() == static_cast<int>(MissionSystem::MissionType::GoldGet);

  if (ItemCardTotal* card = itemCard.Get()) {
    const int rewardType = data->mission_reward_type(), rewardIdx = data->mission_reward_index();
    const int value = data->mission_reward_value();
    Config* config = Config::Instance();
    // Boxes and currencies use mission icons picked by reward index, for example index 3 gives
    // Mission_Icon_Gacha_03 for a box and Mission_Icon_Reward3 for a currency. Other rewards use
    // the card's normal display.
    if (rewardType == static_cast<int>(Config::RewardType::Box)) {
      auto sprite =
          config ? config->GetCommonImg(engine::CompositeFormatter::Format("Mission_Icon_Gacha_{0:00}", rewardIdx)) : nullptr;
      card->SetCustomItem(sprite.get(), BigInteger(value), false);
    } else if (rewardType == Config::TypeCurrency) {
      auto sprite = config ? config->GetCommonImg(engine::CompositeFormatter::Format("Mission_Icon_Reward{0}", rewardIdx))
                           : nullptr;
      // The bonus is read once here, so a change in the manager stat shows on the card after the
      // next Init.
      const int bonus = root ? root->ManagerSystem().GetLegendManagerStat(LegendManagerStat::MissionGoldReward) : 0;
      card->SetCustomItem(sprite.get(), RewardCount(rewardType, rewardIdx, value, bonus), rewardIdx == Config::IdMoney);
    } else {
      card->Set(rewardType, rewardIdx, BigInteger(value));
    }
  }
  // isReverseTime and maxValue, like isMoney above, are read by RefreshValue and so must be set
  // before the subscription below.
  isReverseTime = MissionSystem::IsTimeMission(static_cast<MissionSystem::MissionType>(data->mission_type()));
  maxValue = data->mission_goal();

  engine::Ref<ItemMission> self(this);
  userData[static_cast<size_t>(index)]
      ->activeValue
      .Subscribe([self](const BigInteger& v) {
        if (ItemMission* item = self.Get()) item->RefreshValue(v);
      })
      .AddTo(disposables);
  // IsClear is indexed by slot, and the list size checked earlier does not bound it, hence the
  // separate test against kSlotCount.
  if (root && index < MissionSystem::kSlotCount)
    root->MissionSystem()
        .IsClear[static_cast<size_t>(index)]
        .Subscribe([self](const bool& clear) {
          if (ItemMission* item = self.Get()) item->RefreshButton(clear);
        })
        .AddTo(disposables);
  const bool promotion = MissionSystem::IsPromoteMission(static_cast<MissionSystem::MissionType>(data->mission_type()));
  // Promotion missions stay dimmed until their tutorial is cleared; a missing GameRoot counts as
  // not cleared.
  KrUtility::SetActiveCheck(dim, promotion && !(root && root->TutorialSystem().IsClearTuto(kPromotionTutorial)));
}

void ItemMission::RefreshText() {
  if (!data) return;
  const Mission_TypeData* type = TypeOf(*data);
  if (type && shortcutText) {
    // Codes other than move and okay leave the label as it was.
    if (type->shortcut() == kShortcutMove)
      shortcutText->SetText(LocalizeExtension::GetString(Config::Localize(), "str_move"));
    else if (type->shortcut() == kShortcutOkay)
      shortcutText->SetText(LocalizeExtension::GetString(Config::Localize(), "str_okay"));
  }
  GameRoot* root = GameRoot::GetInstance();
  if (titleText && root) titleText->SetText(root->MissionSystem().GetTitleText(*data));
}

void ItemMission::RefreshValue(const BigInteger& value) {
  float ratio = 0;
  if (isReverseTime) {
    // Hundredths cut to tenths; the gauge fills as the time falls to the goal.
    const BigInteger shown = value / BigInteger(10) * BigInteger(10);
    if (ProgressText* text = progressText.Get()) text->SetValue(Seconds(shown), Seconds(maxValue), false, "/", "");
    // Nothing measured yet reads as an empty gauge, not as goal / 0.
    ratio = shown.Sign() > 0 ? static_cast<float>(maxValue.ToDouble() / shown.ToDouble()) : 0.0f;
  } else {
    if (ProgressText* text = progressText.Get()) {
      // Money is shortened on both sides of the text, while the ratio below still uses the full
      // numbers.
      if (isMoney)
        text->SetValue(KrUtility::CalculateMoneyToShortString(value), KrUtility::CalculateMoneyToShortString(maxValue));
      else
        text->SetValue(value.ToString(), maxValue.ToString());
    }
    ratio = maxValue.Sign() > 0 ? static_cast<float>(value.ToDouble() / maxValue.ToDouble()) : 0.0f;
  }
  if (engine::Slider* bar = progressBar.Get()) bar->SetValue(ratio);
}

// While uncleared, this locks the claim button and leaves the visibility chosen by Init. Clearing
// swaps the shortcut for the claim button, and it takes another Init to bring the shortcut back.
void ItemMission::RefreshButton(bool isClear) {
  if (engine::Button* button = rewardBtn.Get()) button->SetInteractable(isClear);
  if (!isClear) return;
  KrUtility::SetActiveCheck(shortcutBtn, false);
  KrUtility::SetActiveCheck(rewardBtn, true);
}

void ItemMission::OnClickShortcut() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !data) return;
  MissionSystem& missions = root->MissionSystem();
  // Raised before the popup closes, so anything that reacts to the close can tell that a shortcut
  // caused it.
  missions.OnShortCut = true;
  root->UISystem().CloseUI<PopupMission>();
  missions.ShortCut(*data);
}

void ItemMission::OnClickReward() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || index < 0 || index >= MissionSystem::kSlotCount) return;
  MissionSystem& missions = root->MissionSystem();
  const auto slot = static_cast<size_t>(index);
  // The claim depends on the live clear flag of the slot, not on how the button looks.
  if (!missions.IsClear[slot].Value()) return;
  // Taken before the claim, while the button still stands for the mission being paid out.
  const engine::Vector3 pos = rewardBtn ? rewardBtn->transform()->position() : engine::Vector3{};
  missions.GetReward(index, pos);
  // The slot's next mission takes the row over; the last one leaves it hidden.
  const auto& queue = missions.missionQueue[slot];
  // The queue is looked at after GetReward, so its front is the mission that follows the claim.
  // Init then drops the old subscriptions and sets the buttons for that mission.
  if (!queue.empty() && queue.front())
    Init(index, queue.front());
  else
    gameObject()->SetActive(false);
}

}  // namespace Kestrune
