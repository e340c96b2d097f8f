/*
 * Runs the chest board page: SetFirst draws the stored level, and OnClickChest stores and saves
 * each opened chest before any animation starts. A found lost item goes through FlyBag to
 * BagLanded; any other chest may pay a small reward through PayEmptyChest and ends in AfterPlay.
 * Touches are locked from the tap until one of these ends. A cleared level is settled in the
 * record at once, while clearedRewards_ and clearedAll_ carry its result to CheckLevelReward,
 * which runs after the flight.
 */
#include "minigames/screens/PageMiniGameChest.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/effects/EffectSystem.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/screens/ItemChestBox.h"
#include "minigames/screens/ItemChestMap.h"
#include "minigames/screens/PopupHelpinfoMinigameChest.h"
#include "minigames/screens/PopupMinigameAllClear.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/FingerEffect.h"
#include "ui/ImageEffect.h"
#include "ui/ItemCardTotal.h"
#include "ui/ItemToolTip.h"
#include "ui/PopupGetReward.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMiniGameChest);
ENGINE_DEFINE_FIELDS(PageMiniGameChest) {
  fields.Add("nextRewardLevelText", &PageMiniGameChest::nextRewardLevelText)
      .Add("nextRewardList", &PageMiniGameChest::nextRewardList)
      .Add("curLevelText", &PageMiniGameChest::curLevelText)
      .Add("lostIcon", &PageMiniGameChest::lostIcon)
      .Add("lostSlider", &PageMiniGameChest::lostSlider)
      .Add("lostProgressText", &PageMiniGameChest::lostProgressText)
      .Add("mapList", &PageMiniGameChest::mapList);
}

using State = MiniGameSystem::ChestState;

namespace {

// Null without a game root, so callers check it before reading rows.
const Minigame_Chest* ChestTable() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Minigame_Chest>() : nullptr;
}

}  // namespace

// Reads the three parallel columns up to the shortest: 2 types, 2 indexes and 1 value give one
// reward. A first type of 0 or less means no rewards, whatever follows it.
std::vector<Config::RewardInfo> PageMiniGameChest::StepRewards(const Minigame_ChestData& row) {
  std::vector<Config::RewardInfo> rewards;
  if (row.step_reward_type().empty() || row.step_reward_type()[0] <= 0) return rewards;
  const size_t n = std::min({row.step_reward_type().size(), row.step_reward_index().size(),
                             row.step_reward_value().size()});
  for (size_t i = 0; i < n; ++i)
    rewards.emplace_back(row.step_reward_type()[i], row.step_reward_index()[i],
                         engine::BigInteger(row.step_reward_value()[i]));
  return rewards;
}

// ---- Creation and show

void PageMiniGameChest::Awake() {
  PageMinigameBase::Awake();
  engine::Ref<PageMiniGameChest> self(this);
  for (const auto& map : mapList)
    if (ItemChestMap* m = map.Get())
      m->SetClickEvent([self](int index, State state) {
        if (PageMiniGameChest* page = self.Get()) page->OnClickChest(index, state);
      });
  const Minigame_Chest* table = ChestTable();
  if (table && !table->DataList().empty()) {
    // The final row stands for the end of the game: its rewards fill the tooltip and its step
    // becomes lastStep. The table must therefore list its steps in ascending order.
    const Minigame_ChestData& last = *table->DataList().back();
    if (ItemToolTip* tip = toolTip.Get()) tip->Set(StepRewards(last));
    lastStep = last.minigame_step();
  }
}

void PageMiniGameChest::OnEnable() {
  MiniGameData* data = Record();
  userData = data ? data->Chestdata.get() : nullptr;
  // CanShowHint compares against this threshold, so it is read before SetFirst puts the board up
  // for play.
  minigame_chest_hint_open = DefineInt("PageMiniGameChest", "minigame_chest_hint_open");
  minigame_chest_fail_shop_open = DefineInt("PageMiniGameChest", "minigame_chest_fail_shop_open");
  PageMinigameBase::OnEnable();
  SetFirst();
}

void PageMiniGameChest::OnDisable() {
  Clear();
  PageMinigameBase::OnDisable();
}

void PageMiniGameChest::OnDestroy() {
  Clear();
  PageMinigameBase::OnDestroy();
}

// Redraws the whole page from the record, both when the page opens and after a cleared level, so
// it must not rely on what the former level left in curTd or curMap.
void PageMiniGameChest::SetFirst() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data) return;
  userData = data->Chestdata.get();
  MiniGameSystem& minigames = root->MiniGameSystem();
  minigames.SetChestData();
  // Item 3 gives UI_Minigame_Chest_Stuff_03. The member keeps the sprite alive, because the icon
  // and later the flying effect are handed a bare pointer.
  lostSprite_ =
      minigames.GetSprite(engine::CompositeFormatter::Format("UI_Minigame_Chest_Stuff_{0:D2}", userData->Curlostitem));
  if (engine::Image* icon = lostIcon.Get()) icon->SetSprite(lostSprite_.get());
  const Minigame_Chest* table = ChestTable();
  curTd = table ? table->GetData({userData->Step, userData->Level}) : nullptr;
  // After the last level there is no row. The board and the touch lock then stay as they are, and
  // the end action built in CheckLevelReward hides the page.
  if (!curTd) return;
  RefreshLostItemCount();

  // Level header and the next step reward of the current step.
  const Localize* texts = Config::Localize();
  // One pass finds the step's highest level and its first paying row in table order. With levels 1
  // to 5 and a reward on 5 alone, the level line ends at 5 and the reward line names level 5.
  int lastLevel = 0;
  const Minigame_ChestData* next = nullptr;
  for (const auto& row : table->DataList()) {
    if (row->minigame_step() != userData->Step) continue;
    lastLevel = std::max(lastLevel, row->minigame_level());
    if (!next && !row->step_reward_type().empty() && row->step_reward_type()[0] > 0) next = row.get();
  }
  if (engine::Text* text = curLevelText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_reach_level", userData->Level, lastLevel));
  if (next) {
    if (engine::Text* text = nextRewardLevelText.Get())
      text->SetText(LocalizeExtension::GetFormat(texts, "str_minigame_chest_achievement", next->minigame_level()));
    const std::vector<Config::RewardInfo> rewards = StepRewards(*next);
    ProjectUtility::CheckItemSize(nextRewardList, static_cast<int>(rewards.size()));
    for (size_t i = 0; i < rewards.size() && i < nextRewardList.size(); ++i)
      if (ItemCardTotal* card = nextRewardList[i].Get()) card->Set(rewards[i]);
  }

  // The layout of the board's side; the others hide.
  const int n = static_cast<int>(std::sqrt(static_cast<double>(userData->Chestlist.size())));
  // Stays null when no layout fits; FlyBag, PayEmptyChest and ShowHint all check for that.
  curMap = nullptr;
  for (const auto& map : mapList) {
    ItemChestMap* m = map.Get();
    if (!m) continue;
    // 16 chests give side 4. The !curMap test picks the first match, so a second layout of the
    // same size stays hidden.
    const bool mine = m->mapSize == n && !curMap;
    m->gameObject()->SetActive(mine);
    if (mine) curMap = m;
  }
  if (!curMap)
    engine::Log::Error("PageMiniGameChest: the page has no chest layout of size {} for {} chests", n,
                       userData->Chestlist.size());
  else
    curMap->Set(userData->Chestlist);
  SetStep(userData->Step);
  // Also releases the lock taken by the tap that cleared the former level.
  SetTouchLock(false);
}

// The count comes from the stored chest states, not from a counter, so it is right after a
// relaunch too.
void PageMiniGameChest::RefreshLostItemCount() {
  if (!curTd || !userData) return;
  const int found = static_cast<int>(
      std::count(userData->Chestlist.begin(), userData->Chestlist.end(), static_cast<int>(State::OpenReward)));
  if (ProgressText* progress = lostProgressText.Get()) progress->SetValue(found, curTd->lost_bag_value());
  if (engine::Slider* slider = lostSlider.Get()) {
    // At least 1, so the slider keeps a valid range when the table asks for 0. The maximum goes
    // first, so that the new value is not held to the former level's range.
    slider->SetMaxValue(static_cast<float>(std::max(1, curTd->lost_bag_value())));
    slider->SetValue(static_cast<float>(found));
  }
}

// ---- A tap

void PageMiniGameChest::OnClickChest(int index, State state) {
  // `state` is what the chest becomes by this tap: OpenReward means it held a lost item.
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data || !userData) return;
  MiniGameSystem& minigames = root->MiniGameSystem();
  // Stops a second tap while this one plays out. Each path below has to end in AfterPlay or
  // BagLanded, or the board stays locked.
  SetTouchLock(true);
  minigames.SendMiniGamePlay(userData->Step, userData->Level);
  minigames.UpdateChestData(index, state);
  // Forgets a hint that has been followed, so the next ShowHint picks another chest.
  if (userData->Hint == index) userData->Hint = -1;
  // The ticket's forced save ran before the chest was stored; save again so a relaunch finds it open.
  root->StartForceSaveWait();
  if (state == State::OpenReward) {
    data->Failcount = 0;
    const bool cleared = minigames.CheckChestAnswer();
    if (cleared) {
      // The clear pays and is saved before the flight: a page closed meanwhile loses nothing, and a reopened
      // page pays nothing twice.
      const Minigame_Chest* table = ChestTable();
      // Looked up before ClearChestData, which moves the record on; afterwards the same lookup
      // would no longer give the cleared level's row.
      const Minigame_ChestData* row = table ? table->GetData({userData->Step, userData->Level}) : nullptr;
      clearedRewards_ = row ? StepRewards(*row) : std::vector<Config::RewardInfo>{};
      minigames.ClearChestData();
      // Asked again with the step and level ClearChestData left: no row there means that was the
      // last level.
      clearedAll_ = !table || !table->GetData({userData->Step, userData->Level});
      if (!clearedRewards_.empty())
        PopupGetReward::GrantAll(clearedRewards_, Config::GemLogPlace::minigame, "PageMiniGameChest");
      // A clearing tap is counted here, before the save, because BagLanded returns early for it
      // and does not count it again.
      if (!clearedAll_) data->Playcount.SetValue(data->Playcount.Value() + 1);
      root->UserData().Save(false);
    }
    FlyBag(index, cleared);
    return;
  }
  minigames.AddFailCount();
  // Draws 0 to 9999, so the ratio is in ten-thousandths: with 2500, draws 0 to 2499 pay, a quarter
  // of the taps. At 0 no draw pays, at 10000 every draw does.
  const int draw = engine::Random::Default().Range(0, 10000);
  if (!curTd || draw >= curTd->box_reward_ratio()) {
    PlaySound("effect_minigame_boxopen_no_reward");
    AfterPlay(true);
    return;
  }
  PayEmptyChest(index);
}

// Ends a tap that found no lost item. `miss` is also true after a small reward, since that chest
// did not bring the level nearer to its end either.
void PageMiniGameChest::AfterPlay(bool miss) {
  SetTouchLock(false);
  if (MiniGameData* data = Record()) data->Playcount.SetValue(data->Playcount.Value() + 1);
  CheckHint();
  if (miss) CheckShopPopup(minigame_chest_fail_shop_open);
}

// Plays the found item from the chest to the counter, then calls BagLanded. Without a chest box to
// start from it goes there directly, so the lock is still released and a clear still handled.
void PageMiniGameChest::FlyBag(int index, bool cleared) {
  GameRoot* root = GameRoot::GetInstance();
  ItemChestBox* box = curMap ? curMap->GetItem(index) : nullptr;
  if (!root || !box) {
    BagLanded(cleared);
    return;
  }
  engine::Ref<PageMiniGameChest> self(this);
  engine::Ref<ItemChestBox> chest(box);
  // Without a counter icon the item lands where it started.
  const engine::Vector3 target = lostIcon.Get() ? lostIcon.Get()->transform()->position() : box->transform()->position();
  root->EffectSystem().MultiPlay<ImageEffect>(
      box->transform()->position(),
      [self, chest, target, cleared](ImageEffect* effect) {
        PageMiniGameChest* page = self.Get();
        if (!page) return;
        // Hides the chest's own picture, or the item would be seen twice while the copy flies.
        if (ItemChestBox* c = chest.Get()) KrUtility::SetActiveCheck(c->rewardObj, false);
        PlaySound("effect_minigame_boxopen_lost_bag");
        effect->Set(page->lostSprite_.get(), "");
        engine::Transform* t = effect->transform();
        engine::TweenScale(t, 1.3f, 0.2f).SetEase(engine::Ease::OutQuart);
        engine::TweenScale(t, 1.0f, 0.2f).SetDelay(0.5f).SetEase(engine::Ease::InQuart);
        engine::TweenRotate(t, {0, 0, 5}, 0.2f).SetEase(engine::Ease::OutQuart);
        engine::TweenRotate(t, {0, 0, 0}, 0.2f).SetDelay(0.5f).SetEase(engine::Ease::InQuart);
        // The tween may outlast the effect or the page, so its end callback holds Refs and checks
        // each one.
        engine::Ref<ImageEffect> flying(effect);
        // The item grows until 0.2 s, shrinks back from 0.5 to 0.7 s, flies until 1.1 s, and
        // BagLanded follows 0.2 s later, about 1.3 s after the start.
        engine::TweenMove(t, target, 0.4f)
            .SetDelay(0.7f)
            .SetEase(engine::Ease::InCirc)
            .OnComplete([self, flying, target, cleared] {
              if (ImageEffect* e = flying.Get()) e->Stop();
              ProjectUtility::PlayHitEffect(target);
              if (PageMiniGameChest* p = self.Get())
                p->StartCoroutine(p->WaitAction(0.2f, [self, cleared] {
                  if (PageMiniGameChest* q = self.Get()) q->BagLanded(cleared);
                }));
            });
      },
      nullptr,
      [self, cleared] {
        if (PageMiniGameChest* page = self.Get()) page->BagLanded(cleared);
      });
}

void PageMiniGameChest::BagLanded(bool cleared) {
  RefreshLostItemCount();
  if (cleared) {
    // Draws the next level before the rewards come up. CheckLevelReward can follow because its
    // data sits in members that SetFirst does not touch.
    SetFirst();
    CheckLevelReward();
    return;
  }
  SetTouchLock(false);
  if (MiniGameData* data = Record()) data->Playcount.SetValue(data->Playcount.Value() + 1);
  CheckHint();
}

// Draws one row of the ratio table and pays it from the opened chest. With no rows or no box the
// tap still ends through AfterPlay, as a plain miss.
void PageMiniGameChest::PayEmptyChest(int index) {
  GameRoot* root = GameRoot::GetInstance();
  const Minigame_Chest_Ratio* ratios = root ? root->Tables().GetTable<Minigame_Chest_Ratio>() : nullptr;
  ItemChestBox* box = curMap ? curMap->GetItem(index) : nullptr;
  if (!ratios || ratios->DataList().empty() || !box) {
    AfterPlay(true);
    return;
  }
  std::vector<int> weights;
  // Pushed in DataList order, so the index drawn from the weights is also the row's index.
  for (const auto& row : ratios->DataList()) weights.push_back(row->reward_ratio());
  const Minigame_Chest_RatioData& row = *ratios->DataList()[ProjectUtility::GetRandomIndex(weights)];
  const Config::RewardInfo reward(row.box_reward_type(), row.box_reward_index(),
                                  engine::BigInteger(row.box_reward_value()));
  ProjectUtility::SendGetGemLogCheck(reward, Config::GemLogPlace::minigame);
  auto icon = ProjectUtility::GetRewardIconImg(reward.type, reward.idx);
  if (engine::Image* image = box->GetIcon()) image->SetSprite(icon.get());
  KrUtility::SetActiveCheck(box->rewardObj, true);
  PlaySound("effect_minigame_boxopen_reward");
  engine::Ref<PageMiniGameChest> self(this);
  engine::Ref<ItemChestBox> chest(box);
  // The callback captures `icon` without using it: that keeps the sprite alive while the chest's
  // image points to it.
  StartCoroutine(WaitAction(kRewardShowSeconds, [self, chest, reward, icon] {
    PageMiniGameChest* page = self.Get();
    if (!page) return;
    ItemChestBox* c = chest.Get();
    // Falls back to the page's position, so the effect still plays when the chest is gone.
    const engine::Vector3 from = c ? c->transform()->position() : page->transform()->position();
    if (c) KrUtility::SetActiveCheck(c->rewardObj, false);
    // AfterPlay waits for the effect's callback, so the board stays locked until then.
    ProjectUtility::PlayRewardEffect(from, reward, [self] {
      if (PageMiniGameChest* p = self.Get()) p->AfterPlay(true);
    });
  }));
}

// ---- Level rewards

void PageMiniGameChest::CheckLevelReward() {
  std::function<void()> endAction;
  // Taken out of the member before use, so a later call cannot hand over the same rewards again.
  // They were already granted in OnClickChest.
  const std::vector<Config::RewardInfo> rewards = clearedRewards_;
  clearedRewards_.clear();
  if (clearedAll_) {
    clearedAll_ = false;
    engine::Ref<PageMiniGameChest> self(this);
    // Hides this page first, then opens the all-clear popup. While levels remain, endAction stays
    // empty.
    endAction = [self] {
      if (PageMiniGameChest* page = self.Get()) page->Hide();
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupMinigameAllClear>();
    };
  }
  GetLevelReward(rewards, std::move(endAction));
}

// ---- Help and hints

void PageMiniGameChest::OnClickInfo() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoMinigameChest>();
}

bool PageMiniGameChest::CanShowHint() {
  if (!userData) return false;
  // Counts both kinds of opened chest. With a threshold of 5, the fifth opened chest is the first
  // to allow a hint, provided the base class agrees.
  const int opened = static_cast<int>(std::count_if(userData->Chestlist.begin(), userData->Chestlist.end(), [](int s) {
    return s == static_cast<int>(State::OpenEmpty) || s == static_cast<int>(State::OpenReward);
  }));
  return opened >= minigame_chest_hint_open && PageMinigameBase::CanShowHint();
}

void PageMiniGameChest::ShowHint() {
  PageMinigameBase::ShowHint();
  if (!userData || !curMap) return;
  // The pick is kept in the record, so repeated hints point to the same chest until OnClickChest
  // resets it to -1.
  if (userData->Hint < 0) {
    std::vector<int> bags;
    for (size_t i = 0; i < userData->Chestlist.size(); ++i)
      if (userData->Chestlist[i] == static_cast<int>(State::CloseReward)) bags.push_back(static_cast<int>(i));
    if (bags.empty()) return;
    // The upper bound is exclusive: three closed chests with items give indexes 0 to 2. The empty
    // case has returned above, as there would be nothing to draw from.
    userData->Hint = bags[engine::Random::Default().Range(0, static_cast<int>(bags.size()))];
  }
  ItemChestBox* box = curMap->GetItem(userData->Hint);
  GameRoot* root = GameRoot::GetInstance();
  if (!box || !root) return;
  // Held as a Ref because the chest may be gone by the time the effect calls back.
  engine::Ref<engine::GameObject> target(box->gameObject());
  root->EffectSystem().MultiPlay<FingerEffect>(box->transform()->position(), [target](FingerEffect* finger) {
    if (engine::GameObject* obj = target.Get()) finger->SubscribeObject(obj);
  });
}

}  // namespace Kestrune
