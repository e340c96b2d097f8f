/*
 * Ties one mission slot to its widgets and follows the mission's saved progress. Awake wires the
 * buttons, Init looks up the mission, fills the fixed parts and subscribes, and OnProgress redraws
 * the bar and switches to the claim view at the goal. A claim goes through SeasonalSystem and then
 * runs Init again for whatever mission the slot holds next. Apart from that, the item registers
 * with the UI system so that its title can be refreshed when the language changes.
 */
#include "seasonal/screens/ItemSeasonalMission.h"

#include "core/config/Config.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"

namespace Kestrune {

using engine::BigInteger;
using Type = SeasonalSystem::SeasonalMissionType;

ENGINE_REGISTER_COMPONENT(ItemSeasonalMission);
ENGINE_DEFINE_FIELDS(ItemSeasonalMission) {
  fields.Add("targetImg", &ItemSeasonalMission::targetImg)
      .Add("titleText", &ItemSeasonalMission::titleText)
      .Add("slider", &ItemSeasonalMission::slider)
      .Add("sliderText", &ItemSeasonalMission::sliderText)
      .Add("claimTextObj", &ItemSeasonalMission::claimTextObj)
      .Add("claimObj", &ItemSeasonalMission::claimObj)
      .Add("rewardImg", &ItemSeasonalMission::rewardImg)
      .Add("claimBtn", &ItemSeasonalMission::claimBtn)
      .Add("claimRewardIcon", &ItemSeasonalMission::claimRewardIcon)
      .Add("shortcutBtn", &ItemSeasonalMission::shortcutBtn);
}

namespace {

void SetSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* target = image.Get()) target->SetSprite(sprite.get());
}

// Gives null when the tables or the row are missing; both callers test for it.
const Seasonal_Mission_TypeData* TypeRow(int type) {
  const Tables* tables = Tables::Instance();
  const auto* types = tables ? tables->GetTable<Seasonal_Mission_Type>() : nullptr;
  return types ? types->GetData(type) : nullptr;
}

}  // namespace

void ItemSeasonalMission::Awake() {
  // The listeners hold a Ref and test it at each click, so a click that arrives after the item is
  // gone does nothing.
  engine::Ref<ItemSeasonalMission> self(this);
  if (engine::Button* button = claimBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemSeasonalMission* item = self.Get()) item->OnClickClaim();
    });
  if (engine::Button* button = shortcutBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemSeasonalMission* item = self.Get()) item->OnClickShortCut();
    });
  // Ratio returns 1 for a reached goal, so the bar's range has to end at 1.
  if (engine::Slider* bar = slider.Get()) bar->SetMaxValue(1);
}

void ItemSeasonalMission::OnEnable() {
  // Enabling can happen many times, and the flag keeps the item from being listed twice. The entry
  // stays through a disable and is removed in OnDestroy.
  if (inLanguageList_) return;
  if (GameRoot* root = GameRoot::GetInstance()) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
}

void ItemSeasonalMission::Unregister() {
  if (inLanguageList_)
    if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
}

void ItemSeasonalMission::OnDestroy() {
  // The progress watch and the language list both refer to this item, so both are released before
  // it goes.
  disposables.Clear();
  Unregister();
}

float ItemSeasonalMission::Ratio(const BigInteger& progress, const BigInteger& goal) {
  if (goal <= BigInteger(0)) return 1;
  // Multiplying first keeps the fraction: 1 of 3 gives 100 / 3 = 33 and so 0.33, where dividing
  // first would give 0. Progress beyond the goal gives more than 1.
  const BigInteger hundredths = progress * BigInteger(100) / goal;
  return static_cast<float>(hundredths.ToDouble()) / 100.0f;
}

void ItemSeasonalMission::Init(int slotNumber) {
  slot = slotNumber;
  // Init runs again on the same slot after a claim. Without this, the former mission's progress
  // would still be drawn here.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  info = root ? root->SeasonalSystem().GetMissionInfo(slot) : nullptr;
  // The three tests cover every pointer followed below, so a missing row or record hides the slot
  // as well.
  if (!info || !info->td || !info->userData) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  SetTargetImg();
  const int rewardType = info->td->mission_reward_type(), rewardIdx = info->td->mission_reward_index();
  SetSprite(rewardImg, ProjectUtility::GetRewardIconImg(rewardType, rewardIdx));
  SetSprite(claimRewardIcon, ProjectUtility::GetRewardIconImg(rewardType, rewardIdx));
  const Seasonal_Mission_TypeData* type = TypeRow(info->td->seasonal_mission_type());
  // Set before the subscription below, because OnProgress hides the shortcut for a finished
  // mission and this line would show it again.
  KrUtility::SetActiveCheck(shortcutBtn, type && type->shortcut() != 0);
  // The goal and the kind must be in place before Subscribe, as OnProgress reads them and may be
  // called during the subscription itself.
  goal_ = info->td->mission_goal();
  kind_ = info->td->seasonal_mission_type();
  engine::Ref<ItemSeasonalMission> self(this);
  info->userData->saveValue
      .Subscribe([self](const BigInteger& x) {
        if (ItemSeasonalMission* item = self.Get()) item->OnProgress(x);
      })
      .AddTo(disposables);
  RefreshText();
}

void ItemSeasonalMission::OnProgress(const BigInteger& x) {
  const BigInteger& goal = goal_;
  if (engine::Slider* bar = slider.Get()) bar->SetValue(Ratio(x, goal));
  if (ProgressText* text = sliderText.Get()) {
    // The kinds picked by IsKMBTMission show shortened amounts; the others show the full numbers.
    if (SeasonalSystem::IsKMBTMission(kind_))
      text->SetValue(KrUtility::CalculateMoneyToShortString(x), KrUtility::CalculateMoneyToShortString(goal), false,
                     "/", "");
    else
      text->SetValue(x.ToString(), goal.ToString(), false, "/", "");
  }
  // Reaching the goal exactly is enough. The claim widgets and the progress text exclude each
  // other.
  const bool done = x >= goal;
  KrUtility::SetActiveCheck(claimObj, done);
  KrUtility::SetActiveCheck(claimTextObj, done);
  KrUtility::SetActiveCheck(sliderText, !done);
  // From here the item waits for the claim, so the shortcut goes and progress need not be watched;
  // Init sets both up again.
  if (done) {
    KrUtility::SetActiveCheck(shortcutBtn, false);
    disposables.Clear();
  }
}

void ItemSeasonalMission::SetTargetImg() {
  if (!info || !info->td) return;
  const Seasonal_Mission_TypeData* type = TypeRow(info->td->seasonal_mission_type());
  if (!type) return;
  Config* config = Config::Instance();
  // An icon given by the mission type wins over the picture of the object it concerns.
  if (!type->icon().empty()) {
    if (config) SetSprite(targetImg, config->GetAtlasImg(Atlas, type->icon()));
    return;
  }
  // What this index refers to depends on the type: a facility, a manager or a box.
  const int object = info->td->seasonal_object_index();
  switch (static_cast<Type>(type->index())) {
    case Type::FacilityLevelTarget:
    case Type::OpenFacilityTarget:
    case Type::AutoFacilityTarget:
      SetSprite(targetImg, ProjectUtility::GetRewardIconImg(Config::RewardType::SFacility, object));
      break;
    case Type::ManagerLevelTarget:
      SetSprite(targetImg, ProjectUtility::GetRewardIconImg(Config::RewardType::SManager, object));
      break;
    case Type::GachaTarget: {
      const Tables* tables = Tables::Instance();
      const auto* boxes = tables ? tables->GetTable<Box_Type>() : nullptr;
      const Box_TypeData* box = boxes ? boxes->GetData(object) : nullptr;
      if (box && config) SetSprite(targetImg, config->GetAtlasImg(BoxAtlas, box->icon()));
      break;
    }
    default: break;
  }
}

void ItemSeasonalMission::RefreshText() {
  GameRoot* root = GameRoot::GetInstance();
  // The title is fetched by slot each time, so a refresh gets it in the current language.
  if (engine::Text* text = titleText.Get(); text && root) text->SetText(root->SeasonalSystem().GetMissionTitle(slot));
}

void ItemSeasonalMission::OnClickClaim() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->SeasonalSystem().GetReward(slot);
  // Collecting may change what the slot holds, so info is looked up again instead of being reused.
  Init(slot);
}

void ItemSeasonalMission::OnClickShortCut() {
  // Looked up again: the mission list may have been rebuilt since Init.
  if (GameRoot* root = GameRoot::GetInstance()) root->SeasonalSystem().ShortCut(root->SeasonalSystem().GetMissionInfo(slot));
}

}  // namespace Kestrune
