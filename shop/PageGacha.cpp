/*
 * Opens reward boxes and plays their reveal. Open has RollBoxes pick the rewards, note each card's
 * state before its grant, grant them and save; only then does the page open, and ShowRoll fills
 * the cards and starts the animation. The reveal is therefore display alone, and skipping it loses
 * no reward. The two repeat buttons pay with gems or with held boxes and lead back into Open. The
 * reward list and the list of earlier states share one index, and the coroutines and both grids
 * read from them.
 */
#include "shop/PageGacha.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/ItemData.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ItemShopSlot.h"
#include "shop/PopupGachaOpen.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardGacha.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageGacha);
ENGINE_DEFINE_FIELDS(PageGacha) {
  fields.Add("singleCard", &PageGacha::singleCard)
      .Add("resultCardList", &PageGacha::resultCardList)
      .Add("resultSeasonalCardList", &PageGacha::resultSeasonalCardList)
      .Add("skipBtn", &PageGacha::skipBtn)
      .Add("againGemBtn", &PageGacha::againGemBtn)
      .Add("againGemText", &PageGacha::againGemText)
      .Add("againItemBtn", &PageGacha::againItemBtn)
      .Add("againItemText", &PageGacha::againItemText)
      .Add("againItemIcon", &PageGacha::againItemIcon)
      .Add("potTopImage", &PageGacha::potTopImage)
      .Add("potBotImage", &PageGacha::potBotImage)
      .Add("potUnderImage", &PageGacha::potUnderImage)
      .Add("interval", &PageGacha::interval);
}

namespace {

// Null when the tables are not loaded or the id is unknown; callers take both as a box that cannot
// be opened.
const Box_RatioData* MainRow(int ratioId) {
  const Tables* tables = Tables::Instance();
  const Box_Ratio* table = tables ? tables->GetTable<Box_Ratio>() : nullptr;
  return table ? table->GetData(ratioId) : nullptr;
}

const Seasonal_Box_RatioData* SeasonalRow(int ratioId) {
  const Tables* tables = Tables::Instance();
  const Seasonal_Box_Ratio* table = tables ? tables->GetTable<Seasonal_Box_Ratio>() : nullptr;
  return table ? table->GetData(ratioId) : nullptr;
}

// Multiplied in 64 bits, where two ints always fit, then clamped to 0 up to the largest int:
// 100000 times 30000 gives 2147483647 instead of wrapping, and a negative product gives 0.
int SaturatedProduct(int a, int b) {
  const int64_t product = int64_t{a} * b;
  return static_cast<int>(std::clamp<int64_t>(product, 0, std::numeric_limits<int>::max()));
}

// A main-box card before its grant: the NEW mark, the surplus in gems and the record the progress counts from.
PageGacha::CardBefore MainBefore(const Config::RewardInfo& reward) {
  PageGacha::CardBefore before;
  // Only manager cards have a NEW mark, a surplus or a record here; other rewards keep the
  // defaults.
  if (reward.type != Config::TypeManager) return before;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return before;
  ManagerSystem& managers = root->ManagerSystem();
  before.isNew = ItemCardGacha::IsNewManager(reward.idx);
  const int cards = ItemCardTotal::CountOf(reward.value);
  const int over = managers.GetOverCardCount(reward.idx, cards);
  // Cards beyond what the manager can still take are turned into gems: 3 over at a price of 10
  // each gives 30.
  if (over > 0) before.overGems = SaturatedProduct(over, managers.GetManagerOverGemPrice(reward.idx));
  // Copied as plain numbers, because the grant that follows changes the live record. Without a
  // record the defaults stand.
  if (std::shared_ptr<ManagerData> record = managers.GetManagerData(reward.idx)) {
    before.cards = record->count.Value();
    before.level = record->level.Value();
  }
  return before;
}

// A seasonal card before its grant: NEW for a seasonal facility or manager not yet owned.
PageGacha::CardBefore SeasonalBefore(const Config::RewardInfo& reward) {
  PageGacha::CardBefore before;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return before;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  // The two kinds start from different values: an unowned facility already stands at upgrade 1
  // with 0 cards, while an unowned manager has 0 cards and a level below 1.
  if (reward.type == Config::RewardTypeInt(Config::RewardType::SFacility)) {
    if (std::shared_ptr<SeasonalFacilityData> record = seasonal.GetFacilityData(reward.idx))
      before.isNew = record->cardProp.Value() == 0 && record->upgradeProp.Value() == 1;
  } else if (reward.type == Config::RewardTypeInt(Config::RewardType::SManager)) {
    if (std::shared_ptr<ManagerData> record = seasonal.GetManagerData(reward.idx))
      before.isNew = record->count.Value() == 0 && record->level.Value() < 1;
  }
  return before;
}

// Grows a card list to n by cloning its first card under the same parent; it never shrinks.
template <class T>
void GrowTo(std::vector<engine::Ref<T>>& list, size_t n) {
  // The first card is the pattern for the clones, so a list without one cannot grow.
  if (list.empty() || !list.front()) return;
  while (list.size() < n) {
    T* first = list.front().Get();
    engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
    T* card = copy ? copy->template GetComponent<T>() : nullptr;
    // Without this break a clone that lacks the component would leave the list short, and the loop
    // would never end.
    if (!card) break;
    list.emplace_back(card);
  }
}

void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

// ---------------------------------------------------------------- the roll

std::optional<PageGacha::Roll> PageGacha::RollBoxes(int ratioId, int count, bool seasonal) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || count < 1) return std::nullopt;
  // An unknown box is refused before anything is rolled or granted. Payment is not handled here,
  // so callers that charge check the row themselves first.
  const bool known = seasonal ? SeasonalRow(ratioId) != nullptr : MainRow(ratioId) != nullptr;
  if (!known) {
    engine::Log::Warning("PageGacha: box {} has no {} row; nothing is opened", ratioId,
                         seasonal ? "Seasonal_Box_Ratio" : "Box_Ratio");
    return std::nullopt;
  }
  Roll roll;
  roll.ratioId = ratioId;
  roll.count = count;
  roll.seasonal = seasonal;
  roll.rewards =
      seasonal ? ProjectUtility::GetSeasonalGachaReward(ratioId, count) : ProjectUtility::GetGachaReward(ratioId, count);
  roll.before.reserve(roll.rewards.size());
  // Each card's NEW mark and surplus are taken before its own grant.
  for (const Config::RewardInfo& reward : roll.rewards) {
    // State and grant alternate card by card because one roll can hold the same manager twice: the
    // second copy must be judged with the first already granted, so it is no longer NEW and may be
    // surplus.
    roll.before.push_back(seasonal ? SeasonalBefore(reward) : MainBefore(reward));
    root->UserData().SetReward(reward.type, reward.idx, reward.value, true);
  }
  // One save after the loop covers all the grants, and with them what a caller took as payment
  // just before.
  root->UserData().Save(false);
  return roll;
}

// True means that the boxes were rolled and granted, not that the reveal has played. On false
// nothing was rolled.
bool PageGacha::Open(int ratioId, int count, bool seasonal) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  std::optional<Roll> roll = RollBoxes(ratioId, count, seasonal);
  if (!roll) return false;
  // The roll is moved into the callback, so it does not depend on this function's locals if the
  // page opens later.
  root->UISystem().OpenUI<PageGacha>([roll = std::move(*roll)](PageGacha* page) { page->ShowRoll(roll); });
  return true;
}

// ---------------------------------------------------------------- the page

void PageGacha::Awake() {
  FullScreenUI::Awake();
  engine::Ref<PageGacha> self(this);
  // The listener copies self and the method pointer; the helper's own reference to self is good
  // only until Awake returns.
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (PageGacha::*click)()) {
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([self, click] {
        if (PageGacha* page = self.Get()) (page->*click)();
      });
  };
  bind(skipBtn, &PageGacha::OnClickSkip);
  bind(againGemBtn, &PageGacha::OnClickAgainGem);
  bind(againItemBtn, &PageGacha::OnClickAgainItem);
}

// Takes over a roll that is already granted. It can run again on a page that is open, so lists,
// art, buttons and cards are all set anew.
void PageGacha::ShowRoll(const Roll& roll) {
  isSeasonal = roll.seasonal;
  ratioIndex = roll.ratioId;
  openCount = roll.count;
  rewardList = roll.rewards;
  beforeList = roll.before;
  // FillGrids reads beforeList at each reward's index, so a shorter list is padded with default
  // entries.
  beforeList.resize(rewardList.size());
  // Stays -1 when the row is missing; SetSeasonalAgainButtons takes that as nothing to offer.
  int boxType = -1;
  if (isSeasonal) {
    if (const Seasonal_Box_RatioData* td = SeasonalRow(ratioIndex)) boxType = td->box_type();
  } else if (const Box_RatioData* td = MainRow(ratioIndex)) {
    boxType = td->box_type();
  }
  SetBoxArt(boxType);
  if (isSeasonal)
    SetSeasonalAgainButtons(boxType);
  else
    SetAgainButtons();
  FillGrids();
  // The reveal waits for the page's show animation. If that is over it starts now, otherwise
  // OnShowAfter finds the flag and starts it; StartReveal lowers the flag, so it does not start
  // twice.
  revealPending_ = true;
  if (IsShowDone()) StartReveal();
}

// Shows the same roll again without rolling or granting. The cards are filled anew first, because
// ResultStep has called Change on them.
void PageGacha::Replay() {
  FillGrids();
  StartReveal();
}

void PageGacha::OnShowAfter() {
  FullScreenUI::OnShowAfter();
  if (revealPending_) StartReveal();
}

void PageGacha::SetBoxArt(int boxType) {
  Config* config = Config::Instance();
  auto art = [&](const engine::Ref<engine::Image>& image, const char* format) {
    if (engine::Image* i = image.Get())
      i->SetSprite(config ? config->GetAtlasImg("gacha", engine::CompositeFormatter::Format(format, boxType)).get()
                          : nullptr);
  };
  // The format pads the type to two digits, so box type 3 asks for "Box_03_Top".
  art(potTopImage, "Box_{0:00}_Top");
  art(potBotImage, "Box_{0:00}_Bottom");
  art(potUnderImage, "Box_{0:00}_Under");
}

// The first matching row wins. The table owns it and the page only borrows the pointer; null means
// that this box is not sold for gems.
const Shop_DataData* PageGacha::GemOffer(int boxType) {
  const Tables* tables = Tables::Instance();
  const Shop_Data* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  if (!shop) return nullptr;
  // The daily advert and free takes of a box come first in the table; they are not its offer.
  for (const auto& row : shop->DataList())
    if (row->reward_type() == Config::RewardTypeInt(Config::RewardType::Box) && row->reward_index() == boxType &&
        row->price_type() == ShopSystem::PriceTypeGem)
      return row.get();
  return nullptr;
}

void PageGacha::SetGemOffer(int boxType) {
  KrUtility::SetActiveCheck(againItemBtn, false);
  againOpenType = ShopSystem::PriceTypeGem;
  againOpenCount = 1;
  // Kept for OnClickAgainGem, which charges by this row. Label and charge both use
  // ItemShopSlot::GemPrice, so they agree.
  shopTd = GemOffer(boxType);
  KrUtility::SetActiveCheck(againGemBtn, shopTd != nullptr);
  if (shopTd) SetLabel(againGemText, std::to_string(ItemShopSlot::GemPrice(*shopTd)));
}

void PageGacha::SetAgainButtons() {
  const Box_RatioData* td = MainRow(ratioIndex);
  if (!td) {
    shopTd = nullptr;
    KrUtility::SetActiveCheck(againGemBtn, false);
    KrUtility::SetActiveCheck(againItemBtn, false);
    return;
  }
  std::shared_ptr<ItemData> held;
  if (GameRoot* root = GameRoot::GetInstance())
    for (const auto& item : root->UserData().BoxData)
      if (item && item->ItemIdx == td->box_index()) {
        held = item;
        break;
      }
  // Held boxes go first: the gem offer appears only when none is left.
  if (!held || held->ItemCount() < 1) {
    SetGemOffer(td->box_type());
    return;
  }
  KrUtility::SetActiveCheck(againGemBtn, false);
  KrUtility::SetActiveCheck(againItemBtn, true);
  againOpenType = ShopSystem::PriceTypeFree;
  if (engine::Image* icon = againItemIcon.Get())
    if (Config* config = Config::Instance())
      icon->SetSprite(config
                          ->GetAtlasImg("dynamicshop", engine::CompositeFormatter::Format("DynamicShop_Icon_ShopBox_{0:00}",
                                                                                          td->box_type()))
                          .get());
  SetLabel(againItemText, std::to_string(held->ItemCount()));
}

// Seasonal boxes have a gem offer only; OpenHeld and OnClickAgainItem refuse them as well.
void PageGacha::SetSeasonalAgainButtons(int boxType) {
  if (boxType < 0) {
    shopTd = nullptr;
    KrUtility::SetActiveCheck(againGemBtn, false);
    KrUtility::SetActiveCheck(againItemBtn, false);
    return;
  }
  SetGemOffer(boxType);
}

void PageGacha::FillGrids() {
  const size_t n = rewardList.size();
  if (isSeasonal) {
    GrowTo(resultSeasonalCardList, n);
    // Runs over the whole list and not just the roll, so that cards left from a larger one are
    // hidden: after 30 rewards, a roll of 10 turns cards 10 to 29 off.
    for (size_t i = 0; i < resultSeasonalCardList.size(); ++i) {
      ItemCardSeasonal* card = resultSeasonalCardList[i].Get();
      if (!card) continue;
      KrUtility::SetActiveCheck(card, i < n);
      if (i >= n) continue;
      card->Set(rewardList[i]);
      KrUtility::SetActiveCheck(card->newObj, beforeList[i].isNew);
    }
    // One page serves both kinds of box, so the grid of the other kind is hidden.
    for (auto& card : resultCardList) KrUtility::SetActiveCheck(card, false);
    return;
  }
  GrowTo(resultCardList, n);
  for (size_t i = 0; i < resultCardList.size(); ++i) {
    ItemCardGacha* card = resultCardList[i].Get();
    if (!card) continue;
    KrUtility::SetActiveCheck(card, i < n);
    if (i >= n) continue;
    const CardBefore& before = beforeList[i];
    card->Set(rewardList[i]);
    // The stored record already includes this card, so the progress has to start from the numbers
    // noted before the grant.
    card->SetRecordBefore(before.cards, before.level);
    card->SetNew(before.isNew);
    if (rewardList[i].type == Config::TypeManager) card->SetManagerOver(before.overGems);
  }
  for (auto& card : resultSeasonalCardList) KrUtility::SetActiveCheck(card, false);
}

// ---------------------------------------------------------------- the reveal

void PageGacha::PlayState(const char* state) {
  if (engine::Animator* animator = activeAnimator.Get()) {
    // A disabled animator would not play the state.
    if (!animator->enabled()) animator->SetEnabled(true);
    // Started at time 0 so that a state already playing begins again; MainReveal plays the same
    // one for each card.
    animator->Play(state, 0, 0.0f);
  }
}

// ResultStep runs as a coroutine of its own, so the reveal and the result step are stopped one by
// one. Clearing the handles keeps a later call from stopping an old one.
void PageGacha::StopReveal() {
  if (singleProc) StopCoroutine(singleProc);
  singleProc = {};
  if (resultProc) StopCoroutine(resultProc);
  resultProc = {};
}

void PageGacha::StartReveal() {
  revealPending_ = false;
  // Stopping comes before starting, or two reveals would drive the same animator and card.
  StopReveal();
  if (!gameObject()->activeInHierarchy()) return;
  singleProc = StartCoroutine(isSeasonal ? SeasonalReveal() : MainReveal());
}

engine::Routine PageGacha::MainReveal() {
  KrUtility::SetActiveCheck(singleCard, true);
  // One shared card shows the rewards in turn, so the time grows with the roll: 10 rewards at an
  // interval of 0.5 take 5 seconds before the step wait.
  for (size_t i = 0; i < rewardList.size(); ++i) {
    if (ItemCardGacha* card = singleCard.Get()) {
      card->Set(rewardList[i]);
      card->SetNew(i < beforeList.size() && beforeList[i].isNew);
    }
    PlayState(kOpenState);
    co_await engine::WaitForSeconds(interval);
  }
  co_await engine::WaitForSeconds(kStepWait);
  resultProc = StartCoroutine(ResultStep());
  // The handle is captured by value, so the wait keeps watching the step it started even if
  // resultProc is cleared or replaced.
  auto wait = engine::WaitWhile([result = resultProc] { return result.IsRunning(); });
  co_await wait;
}

engine::Routine PageGacha::SeasonalReveal() {
  // One animation stands for the whole roll, however many boxes; the single cards appear only in
  // the grid.
  PlayState(kOpenSeasonalState);
  co_await engine::WaitForSeconds(interval);
  co_await engine::WaitForSeconds(kStepWait);
  resultProc = StartCoroutine(ResultStep());
  auto wait = engine::WaitWhile([result = resultProc] { return result.IsRunning(); });
  co_await wait;
}

engine::Routine PageGacha::ResultStep() {
  PlayState(kResultState);
  co_await engine::WaitForSeconds(kStepWait);
  // The Change step below belongs to the main grid, which is hidden for a seasonal roll.
  if (isSeasonal) co_return;
  // Only the cards of this roll: hidden ones may hold a surplus of an earlier one.
  for (size_t i = 0; i < resultCardList.size() && i < rewardList.size(); ++i)
    if (ItemCardGacha* card = resultCardList[i].Get()) card->Change();
}

void PageGacha::OnClickSkip() {
  // Lowered so that a skip during the show animation is not followed by the full reveal from
  // OnShowAfter.
  revealPending_ = false;
  StopReveal();
  if (!gameObject()->activeInHierarchy()) return;
  // Jumps straight to the result step. StopReveal also ended a step already running, so another
  // click starts it from the beginning.
  resultProc = StartCoroutine(ResultStep());
}

// ---------------------------------------------------------------- opening again

void PageGacha::CountOpenings(int n) const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || n < 1) return;
  // A seasonal opening counts for the seasonal mission alone, with the box's id; a main one counts
  // for missions, minigames and trophies. n is the number of boxes, so opening 5 adds 5 to each.
  if (isSeasonal) {
    // As the seasonal shop's box cell counts its boxes.
    root->SeasonalSystem().UpdateMission(SeasonalSystem::SeasonalMissionType::GachaTarget, engine::BigInteger(n),
                                         ratioIndex);
    return;
  }
  root->MissionSystem().UpdateMission(MissionSystem::MissionType::BoxOpen, engine::BigInteger(n), -1);
  root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::OpenGacha, engine::BigInteger(n));
  root->TrophySystem().AddAchieve(TrophySystem::AchieveType::BoxOpen, engine::BigInteger(n));
}

void PageGacha::OnClickAgainGem() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !shopTd) return;
  // Checked before the charge, because RollBoxes refuses an unknown box and the gems would be gone
  // for nothing.
  const bool known = isSeasonal ? SeasonalRow(ratioIndex) != nullptr : MainRow(ratioIndex) != nullptr;
  if (!known) return;
  const int price = ItemShopSlot::GemPrice(*shopTd);
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(price), true)) return;
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-price), true);
  root->ShopSystem().SendShopItemCashLog(shopTd, nullptr);
  // Charged and counted before Open, whose roll saves the user data, so the save comes after the
  // payment.
  CountOpenings(againOpenCount);
  // Paid, rolled and granted in this frame; the page shows the new roll at once.
  Open(ratioIndex, againOpenCount, isSeasonal);
}

void PageGacha::OpenHeld(int n) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || isSeasonal || !MainRow(ratioIndex)) return;
  std::shared_ptr<ItemData> held;
  for (const auto& item : root->UserData().BoxData)
    if (item && item->ItemIdx == ratioIndex) {
      held = item;
      break;
    }
  // A stale button or choice (no box, or fewer than chosen) must not open boxes for nothing.
  const int count = held ? std::min(n, held->ItemCount()) : 0;
  // With 10 chosen and 4 held, count is 4. With none held it is 0, and only the buttons are
  // brought up to date.
  if (count < 1) {
    SetAgainButtons();
    return;
  }
  CountOpenings(count);
  // Taken off before Open, which saves: the other way round, the rewards would be saved while the
  // boxes were still held.
  held->AddCount(-count);
  Open(ratioIndex, count, false);
}

void PageGacha::OnClickAgainItem() {
  GameRoot* root = GameRoot::GetInstance();
  const Box_RatioData* td = MainRow(ratioIndex);
  if (!root || isSeasonal || !td) return;
  std::shared_ptr<ItemData> held;
  for (const auto& item : root->UserData().BoxData)
    if (item && item->ItemIdx == ratioIndex) {
      held = item;
      break;
    }
  const int count = held ? held->ItemCount() : 0;
  // A single box is opened without asking, and with none OpenHeld refreshes the buttons. From 2 on
  // the popup asks how many.
  if (count < 2) {
    OpenHeld(1);
    return;
  }
  engine::Ref<PageGacha> self(this);
  const int boxType = td->box_type();
  root->UISystem().OpenUI<PopupGachaOpen>([self, boxType, count](PopupGachaOpen* popup) {
    // The popup gets the count as it is now. OpenHeld looks the boxes up again when the choice
    // arrives, as the number may have changed by then.
    popup->Init(boxType, count, [self](int n) {
      if (PageGacha* page = self.Get()) page->OpenHeld(n);
    });
  });
}

}  // namespace Kestrune
