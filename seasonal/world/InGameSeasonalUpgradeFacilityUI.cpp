/*
 * Shows one facility's level, progress to the next step, stars and price on a floating panel, and
 * buys a level on a tap. Set binds the panel to a facility and its table row; OnEnable then
 * follows the seasonal money and catches up with the current level. A tap runs OnClickLevelUp,
 * which checks the cost, raises the level, takes the money, plays the step's reward and repaints
 * through OnChangeLevel. SetStep writes stepMin, stepMax and multipleValue, and the other methods
 * read them, so several calls depend on running before or after it.
 */
#include "seasonal/world/InGameSeasonalUpgradeFacilityUI.h"

#include <algorithm>

#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalUpgradeFacilityUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalUpgradeFacilityUI) {
  fields.Add("upgradeGroup", &InGameSeasonalUpgradeFacilityUI::upgradeGroup)
      .Add("upgradeValueText", &InGameSeasonalUpgradeFacilityUI::upgradeValueText)
      .Add("upgradeTrans", &InGameSeasonalUpgradeFacilityUI::upgradeTrans)
      .Add("NextBoostObj", &InGameSeasonalUpgradeFacilityUI::NextBoostObj)
      .Add("NextBoostLevelText", &InGameSeasonalUpgradeFacilityUI::NextBoostLevelText)
      .Add("NextBoostPowerText", &InGameSeasonalUpgradeFacilityUI::NextBoostPowerText)
      .Add("levelText", &InGameSeasonalUpgradeFacilityUI::levelText)
      .Add("nameText", &InGameSeasonalUpgradeFacilityUI::nameText)
      .Add("starRoot", &InGameSeasonalUpgradeFacilityUI::starRoot)
      .Add("starImgList", &InGameSeasonalUpgradeFacilityUI::starImgList)
      .Add("levelSlider", &InGameSeasonalUpgradeFacilityUI::levelSlider)
      .Add("maxLvObj", &InGameSeasonalUpgradeFacilityUI::maxLvObj)
      .Add("rewardImg", &InGameSeasonalUpgradeFacilityUI::rewardImg)
      .Add("rewardText", &InGameSeasonalUpgradeFacilityUI::rewardText)
      .Add("timeText", &InGameSeasonalUpgradeFacilityUI::timeText)
      .Add("upBtn", &InGameSeasonalUpgradeFacilityUI::upBtn)
      .Add("upDisableBtn", &InGameSeasonalUpgradeFacilityUI::upDisableBtn)
      .Add("upBtnText", &InGameSeasonalUpgradeFacilityUI::upBtnText);
}

namespace {

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

void SetActive(const engine::Ref<engine::GameObject>& obj, bool value) {
  if (engine::GameObject* go = obj.Get()) go->SetActive(value);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* label = text.Get()) label->SetText(value);
}

std::string Star(int n) { return engine::CompositeFormatter::Format("Common_Icon_Star_{0}", n); }

SeasonalSystem* Seasonal() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->SeasonalSystem() : nullptr;
}

// Missing data counts as no money, which leaves the level-up button usable only at a price of 0.
engine::BigInteger SeasonalMoney() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  return data && data->StageData ? data->StageData->Money.Value() : engine::BigInteger(0);
}

// Lets the reward and multiple lists be shorter than the list of steps: an index past the end
// gives the fallback instead of reading out of range.
int At(const std::vector<int>& list, size_t i, int fallback) { return i < list.size() ? list[i] : fallback; }

}  // namespace

void InGameSeasonalUpgradeFacilityUI::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameSeasonalUpgradeFacilityUI> self(this);
  auto levelUp = [self] {
    if (InGameSeasonalUpgradeFacilityUI* panel = self.Get()) panel->OnClickLevelUp();
  };
  // Both buttons lead to the same handler. CheckButton disables only upBtn, so a tap on the plain
  // one still gets as far as the cost check when the money is short.
  if (ButtonPressed* button = upBtn.Get()) button->OnPressed.AddListener(levelUp);
  if (engine::Button* button = upDisableBtn.Get()) button->onClick().AddListener(levelUp);
}

int InGameSeasonalUpgradeFacilityUI::CurrentLevel() const {
  SeasonalSystem* seasonal = Seasonal();
  auto data = seasonal ? seasonal->GetFacilityData(index) : nullptr;
  return data ? data->levelProp.Value() : 0;
}

// Call this before the panel is enabled: OnEnable returns early while upTd is null and then does
// not subscribe to the money. Only the pointer to the row is kept, so the row must outlive its use
// here.
void InGameSeasonalUpgradeFacilityUI::Set(int idx, const std::string& key, const Seasonal_Facility_UpgradeData* td) {
  index = idx;
  nameKey = key;
  upTd = td;
  const int level = CurrentLevel();
  // Must precede OnChangeLevel, which compares the level with stepMax. With the bounds of a
  // facility shown earlier still in place, it could take the level for a step just reached and
  // play the banner.
  SetStep(level);
  OnChangeLevel(level);
  SetText(nameText, Localized(nameKey));
  RefreshTime();
}

void InGameSeasonalUpgradeFacilityUI::RefreshTime() {
  SeasonalSystem* seasonal = Seasonal();
  if (!upTd || !seasonal) return;
  SetText(timeText,
          LocalizeExtension::GetFormat(Config::Localize(), "str_second", seasonal->GetFacilityTime(upTd->base_time())));
}

void InGameSeasonalUpgradeFacilityUI::PaintStars(int lit, const std::string& on, const std::string& off) {
  if (starImgList.empty()) {
    // PaintStars runs again at each step, so the flag keeps a panel without star images from
    // logging the same warning every time.
    if (!warnedStars_) {
      warnedStars_ = true;
      engine::Log::Warning("InGameSeasonalUpgradeFacilityUI \"{}\": no star images; the stars are left out",
                           FloatUIPath.Path());
    }
    return;
  }
  Config* config = Config::Instance();
  // The first `lit` images get the `on` sprite and the rest `off`: with lit 2, images 0 and 1 are
  // on. An unset entry is skipped but still uses up its position.
  for (size_t k = 0; k < starImgList.size(); ++k)
    if (engine::Image* image = starImgList[k].Get())
      image->SetSprite(config ? config->GetCommonImg(static_cast<int>(k) < lit ? on : off).get() : nullptr);
}

void InGameSeasonalUpgradeFacilityUI::SetStep(int level) {
  multipleValue = 1;
  if (!upTd) return;
  const std::vector<int>& steps = upTd->level_step();
  const std::vector<int>& multiples = upTd->level_step_multiple();
  const int maxLevel = upTd->max_level();
  int passed = -1;
  // The stretch between the last step and the top level. With steps 10, 25, 50 and a top level of
  // 100, level 60 gives a bar from 50 to 100, the last multiple, no reward icon and passed 3.
  if (!steps.empty() && level >= steps.back() && level < maxLevel) {
    stepMax = maxLevel;
    stepMin = steps.back();
    multipleValue = multiples.empty() ? 1 : multiples.back();
    SetActive(NextBoostObj, false);
    if (engine::Image* image = rewardImg.Get()) image->gameObject()->SetActive(false);
    passed = static_cast<int>(steps.size());
  } else {
    SetActive(NextBoostObj, level < maxLevel);
    // Finds the first step strictly above the level, so the steps must be in ascending order. With
    // steps 10, 25, 50, level 12 gives i = 1, a bar from 10 to 25 and multiples[1]. Level 25
    // already counts as passed and moves on to 50.
    const auto above = std::find_if(steps.begin(), steps.end(), [level](int s) { return s > level; });
    if (above != steps.end()) {
      const auto i = static_cast<size_t>(above - steps.begin());
      stepMax = *above;
      stepMin = i > 0 ? steps[i - 1] : 1;
      multipleValue = i > 0 ? At(multiples, i, 1) : 1;
      SetActive(NextBoostObj, level < stepMax);
      SetText(NextBoostLevelText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", stepMax));
      SetText(NextBoostPowerText, engine::CompositeFormatter::Format("x{0}", multipleValue));
      if (engine::Image* image = rewardImg.Get()) {
        image->gameObject()->SetActive(true);
        // The icon comes from the type and index as the table has them. A random reward is not
        // drawn here but in GetStepReward, when the step is reached.
        image->SetSprite(ProjectUtility::GetRewardIconImg(At(upTd->level_step_reward_type(), i, 0),
                                                          At(upTd->level_step_reward_index(), i, 0))
                             .get());
      }
      if (level == maxLevel) {
        starLook = {Star(5), Star(5), static_cast<int>(starImgList.size())};
        PaintStars(starLook.litCount, starLook.lit, starLook.unlit);
      } else {
        passed = static_cast<int>(i);
      }
    }
  }
  // passed is the number of steps already reached. It stays at -1 where no branch has set it, and
  // the stars are then left as they were.
  if (passed >= 0) {
    starLook = StarSprites(passed);
    PaintStars(starLook.litCount, starLook.lit, starLook.unlit);
  }
  // Only the range is set here; OnChangeLevel writes the slider's value afterwards, inside the new
  // range.
  if (engine::Slider* slider = levelSlider.Get()) {
    slider->SetMinValue(static_cast<float>(stepMin));
    slider->SetMaxValue(static_cast<float>(stepMax));
  }
}

void InGameSeasonalUpgradeFacilityUI::OnChangeLevel(int level) {
  SeasonalSystem* seasonal = Seasonal();
  if (!upTd || !seasonal) return;
  const int maxLevel = upTd->max_level();
  SetActive(maxLvObj, level == maxLevel);
  SetActive(starRoot, level < maxLevel);
  SetText(rewardText, KrUtility::CalculateMoneyToShortString(seasonal->GetFacilityReward(index, level)));
  // The top level ends the repaint here: price, button state and step bounds are left alone, since
  // the button is hidden and the bar is simply filled.
  if (level >= maxLevel) {
    SetText(levelText, Localized("str_max_level"));
    if (engine::Slider* slider = levelSlider.Get()) slider->SetValue(slider->maxValue());
    if (ButtonPressed* button = upBtn.Get()) button->gameObject()->SetActive(false);
    return;
  }
  SetText(levelText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level));
  // Renewed before CheckButton, which compares the money with this field, as does the cost check
  // of the next tap.
  price = seasonal->GetFacilityPrice(index, level);
  SetText(upBtnText, price == 0 ? Localized("str_free") : KrUtility::CalculateMoneyToString(price));
  CheckButton();
  if (stepMax >= 1 && level >= stepMax) {
    // Comes before SetStep because the banner shows multipleValue, which still belongs to the step
    // just reached. Reaching 25 with steps 10, 25, 50 announces multiples[1]; SetStep then
    // replaces it with multiples[2] for the stretch to 50.
    PlayStepAni();
    SetStep(level);
  }
  if (engine::Slider* slider = levelSlider.Get()) slider->SetValue(static_cast<float>(level));
}

void InGameSeasonalUpgradeFacilityUI::CheckButton() {
  if (ButtonPressed* button = upBtn.Get()) button->SetInteractable(SeasonalMoney() >= price);
}

void InGameSeasonalUpgradeFacilityUI::ResetStepAni() {
  if (engine::CanvasGroup* group = upgradeGroup.Get()) group->SetAlpha(0);
  if (engine::Transform* banner = upgradeTrans.Get()) banner->SetLocalScale({0, 0, 0});
}

void InGameSeasonalUpgradeFacilityUI::PlayStepAni() {
  // A banner still running from the step before is stopped first, or its tweens would go on
  // changing the same alpha and scale as the new ones.
  upgradeSeq.Kill();
  ResetStepAni();
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(StepSound);
  SetText(upgradeValueText, LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", multipleValue) + " " +
                                Localized("str_seasonal_facility_revenue"));
  engine::CanvasGroup* group = upgradeGroup.Get();
  engine::Transform* banner = upgradeTrans.Get();
  // The sound and the text come before this check, so a panel without the group or the banner
  // still gets both and only skips the movement.
  if (!group || !banner) return;
  engine::Ref<InGameSeasonalUpgradeFacilityUI> self(this);
  upgradeSeq = engine::Tweens::MakeSequence();
  // Fades and grows in over 0.3 s, holds for 1.5 s, then fades out over 0.5 s while the shrinking
  // is done after 0.3 s: 2.3 s in all, after which the callback puts alpha and scale back to 0.
  upgradeSeq.Append(engine::TweenFade(group, 1.0f, 0.3f).SetEase(engine::Ease::OutQuart))
      .Join(engine::TweenScale(banner, 1.0f, 0.3f).SetEase(engine::Ease::OutBack))
      .AppendInterval(1.5f)
      .Append(engine::TweenFade(group, 0.0f, 0.5f).SetEase(engine::Ease::OutQuart))
      .Join(engine::TweenScale(banner, 0.0f, 0.3f).SetEase(engine::Ease::InBack))
      .AppendCallback([self] {
        if (InGameSeasonalUpgradeFacilityUI* panel = self.Get()) panel->ResetStepAni();
      });
  upgradeSeq.SetTarget(this);
}

InGameSeasonalUpgradeFacilityUI::Stars InGameSeasonalUpgradeFacilityUI::StarSprites(int passed) {
  // Each group of five steps paints the last group's colour as the background of the next.
  const int tier = (passed / 5) % 5;
  // Passed 3 lights three of Star(1) over the disabled sprite. Passed 7 is tier 1 and lights two
  // of Star(2) over Star(1); passed 23 is tier 4 and lights three of Star(0) over Star(4).
  if (passed <= 4) return {Star(1), "Common_Icon_Star_Disable", passed % 5};
  return {Star(tier == 4 ? 0 : tier + 1), Star(tier), passed % 5};
}

// Turns the random types into a definite facility or manager, so each call may draw a different
// one; call it once for each reward given out.
Config::RewardInfo InGameSeasonalUpgradeFacilityUI::GetStepReward(const Seasonal_Facility_UpgradeData& td, int i) {
  const auto at = static_cast<size_t>(i);
  int type = At(td.level_step_reward_type(), at, 0);
  int idx = At(td.level_step_reward_index(), at, 0);
  const int value = At(td.level_step_reward_value(), at, 0);
  using RT = Config::RewardType;
  if (type == static_cast<int>(RT::SFacility_Random)) {
    type = static_cast<int>(RT::SFacility);
    idx = ProjectUtility::GetSeasonalRandomFacility();
  } else if (type == static_cast<int>(RT::SManager_Random)) {
    type = static_cast<int>(RT::SManager);
    idx = ProjectUtility::GetSeasonalRandomManager(-1);
  } else if (type == static_cast<int>(RT::SManager_Grade)) {
    type = static_cast<int>(RT::SManager);
    // Here the table's index is the argument of the draw, where SManager_Random passes -1, and it
    // is then overwritten with the manager drawn.
    idx = ProjectUtility::GetSeasonalRandomManager(idx);
  }
  return Config::RewardInfo(type, idx, engine::BigInteger(value));
}

void InGameSeasonalUpgradeFacilityUI::CheckReward(int level) {
  // Relies on stepMax still being the step the player was heading for. The loop then looks for a
  // step equal to the level, so a top level that is not itself a step plays no reward.
  if (!upTd || level < stepMax) return;
  GameRoot* root = GameRoot::GetInstance();
  const std::vector<int>& steps = upTd->level_step();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] != level) continue;
    // The effect starts at a screen point, while the icon sits in the world, hence the conversion
    // by the main camera. Without an icon, mode or camera it starts from the zero vector.
    engine::Vector3 start{};
    InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
    if (engine::Image* image = rewardImg.Get(); image && mode && mode->MainCamera())
      start = mode->MainCamera()->WorldToScreenPoint(image->transform()->position());
    const Config::RewardInfo reward = GetStepReward(*upTd, static_cast<int>(i));
    ProjectUtility::PlayGoodsEffect(reward.type, reward.idx, reward.value, {.startPos = start, .delayOnEnd = 0.5f});
    if (root) root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::SFacilityLevel);
  }
}

void InGameSeasonalUpgradeFacilityUI::OnClickLevelUp() {
  SeasonalSystem* seasonal = Seasonal();
  GameRoot* root = GameRoot::GetInstance();
  // At the top level the curve ends: nothing to buy, also from the plain button that stays bound.
  if (!upTd || !seasonal || !root || CurrentLevel() >= upTd->max_level()) return;
  if (!ProjectUtility::CheckCost(static_cast<int>(Config::RewardType::Currency), Config::IdSeasonalMoney, price, true))
    return;
  // Kept aside so that the amount taken is the amount just checked, whatever the level-up does to
  // price.
  const engine::BigInteger paid = price;
  const int level = seasonal->LevelUpFacility(index);
  // A negative result means that no level was gained, so nothing is charged or rewarded.
  if (level < 0) return;
  root->UserData().SetReward(static_cast<int>(Config::RewardType::Currency), Config::IdSeasonalMoney, -paid, true);
  // Must run before OnChangeLevel, whose SetStep moves stepMax on. With steps 10 and 25, reaching
  // 10 the other way round would compare 10 with 25 and skip the reward.
  CheckReward(level);
  OnChangeLevel(level);
}

void InGameSeasonalUpgradeFacilityUI::OnEnable() {
  InGameFloatingUI::OnEnable();
  if (!upTd) return;
  ResetStepAni();
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  if (data && data->StageData) {
    engine::Ref<InGameSeasonalUpgradeFacilityUI> self(this);
    // The new amount is ignored because CheckButton reads the money itself. OnChangeLevel below
    // calls it again after renewing the price, except at the top level, where the button is
    // hidden.
    data->StageData->Money.Subscribe([self](const engine::BigInteger&) {
      if (InGameSeasonalUpgradeFacilityUI* panel = self.Get()) panel->CheckButton();
    }).AddTo(disposables);
  }
  if (!nameKey.empty()) SetText(nameText, Localized(nameKey));
  RefreshTime();
  SeasonalSystem* seasonal = Seasonal();
  if (seasonal && seasonal->GetFacilityData(index)) OnChangeLevel(CurrentLevel());
  // OnChangeLevel runs SetStep only when a step has been reached, so this label is written here on
  // each enabling, as the name and the time are above.
  SetText(NextBoostLevelText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", stepMax));
}

void InGameSeasonalUpgradeFacilityUI::OnDisable() {
  disposables.Clear();
  InGameFloatingUI::OnDisable();
}

void InGameSeasonalUpgradeFacilityUI::OnDestroy() {
  disposables.Clear();
  // The sequence drives the group and the banner and must not go on after the panel is destroyed.
  upgradeSeq.Kill();
  InGameFloatingUI::OnDestroy();
}

}  // namespace Kestrune
