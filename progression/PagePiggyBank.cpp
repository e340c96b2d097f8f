/*
 * Shows the piggy bank page and its level reward rows, and carries out the claim of a reward.
 * ShowState rebuilds the page from the saved bank: it drops the old subscriptions, fills the rows
 * through RefreshText, and then subscribes the progress bar, the buy button and the animation to
 * the stored gem count. A buy goes to PiggyBankSystem, whose callback runs ShowState again,
 * because the level and its minimum are read when the page is shown. Release undoes the
 * registrations and runs on both disable and destroy.
 */
#include "progression/PagePiggyBank.h"

#include <algorithm>
#include <string>

#include "academy/screens/PopupManagerLegendaryInfo.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PiggyBankData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "progression/PopupHelpinfoPiggy.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDMaterial.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

// The strings in the field lists are the names the serialized fields are registered under, so
// renaming a member must leave its string in step with the stored data.
ENGINE_REGISTER_COMPONENT(ItemPiggyBankReward);
ENGINE_DEFINE_FIELDS(ItemPiggyBankReward) {
  fields.Add("levelText", &ItemPiggyBankReward::levelText)
      .Add("itemList", &ItemPiggyBankReward::itemList)
      .Add("getBtn", &ItemPiggyBankReward::getBtn);
}

ENGINE_REGISTER_COMPONENT(PagePiggyBank);
ENGINE_DEFINE_FIELDS(PagePiggyBank) {
  using P = PagePiggyBank;
  fields.Add("hudMaterial", &P::hudMaterial)
      .Add("toolTipBtn", &P::toolTipBtn)
      .Add("levelTxt", &P::levelTxt)
      .Add("currSaveGemTxt", &P::currSaveGemTxt)
      .Add("minGemTxt", &P::minGemTxt)
      .Add("targetGemTxt", &P::targetGemTxt)
      .Add("saveGemSlider", &P::saveGemSlider)
      .Add("EffectParent", &P::EffectParent)
      .Add("buyBtnTxt", &P::buyBtnTxt)
      .Add("buyBtn", &P::buyBtn)
      .Add("minNotice", &P::minNotice)
      .Add("minGemRectTrans", &P::minGemRectTrans)
      .Add("skeletonGraphic", &P::skeletonGraphic)
      .Add("curMaxText", &P::curMaxText)
      .Add("nextMaxText", &P::nextMaxText)
      .Add("maxLevelHideObjList", &P::maxLevelHideObjList)
      .Add("rewardInfoBtn", &P::rewardInfoBtn)
      .Add("rewardItemList", &P::rewardItemList)
      .Add("seasonalText", &P::seasonalText)
      .Add("testBtn", &P::testBtn);
}

namespace {

GameRoot* Root() { return GameRoot::GetInstance(); }

// An unset or destroyed text is skipped, so a layout may leave out labels without breaking the
// page.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

std::string Lv(int level) { return LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level); }

// Null until the game root exists; callers have to test the result before they ask for the bank's
// data.
PiggyBankSystem* Bank() {
  GameRoot* root = Root();
  return root ? &root->PiggyBankSystem() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- a level reward

void ItemPiggyBankReward::Awake() {
  // The listener holds a Ref and not the bare this pointer, so a click that comes after the row is
  // gone finds null and does nothing.
  engine::Ref<ItemPiggyBankReward> self(this);
  if (engine::Button* b = getBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemPiggyBankReward* row = self.Get()) row->OnClickGet();
    });
}

// Fills the row from its table entry and decides the state of the claim button. The entry is kept
// by pointer, so it has to outlive the row's use of it. Null is stored as well, which makes later
// claims and text refreshes do nothing, but what is on screen stays as it was.
void ItemPiggyBankReward::Set(const Piggy_BankData* _td) {
  td = _td;
  if (!td) return;
  SetText(levelText, Lv(td->level()));
  const auto& types = td->reward_type();
  const auto& indices = td->reward_index();
  const auto& counts = td->reward_count();
  // The three lists are read in parallel, so the shortest one sets the count: with 3 types, 3
  // indices and 2 counts, only 2 cards are filled and the others are hidden.
  const size_t rewards = std::min({types.size(), indices.size(), counts.size()});
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    const bool shown = i < rewards;
    KrUtility::SetActiveCheck(card->gameObject(), shown);
    if (!shown) continue;
    card->Set(types[i], indices[i], engine::BigInteger(counts[i]));
    // Cards are reused by later calls, so a click handler from an earlier manager reward has to go
    // before the new type is looked at.
    card->onClickEvent = {};
    if (types[i] == Config::TypeManager) {
      // The index is copied into the handler, which therefore doesn't depend on the table row or
      // on this item.
      const int manager = indices[i];
      card->onClickEvent = [manager](int) {
        if (GameRoot* root = Root())
          root->UISystem().OpenUI<PopupManagerLegendaryInfo>([manager](PopupManagerLegendaryInfo* p) { p->Init(manager); });
        return true;
      };
    }
  }
  PiggyBankSystem* bank = Bank();
  const PiggyBankData* data = bank ? bank->userData() : nullptr;
  const bool claimed = data && std::find(data->rewardList.begin(), data->rewardList.end(), td->level()) !=
                                   data->rewardList.end();
  if (engine::Button* b = getBtn.Get()) {
    // A claimed level hides its button. An unclaimed one shows it, but it can be pressed only when
    // the bank has reached the level: at bank level 3 the row for level 3 is open and the row for
    // level 4 is shut. Without bank data the button is visible and shut.
    KrUtility::SetActiveCheck(b->gameObject(), !claimed);
    b->SetInteractable(!claimed && data && data->levelProp.Value() >= td->level());
  }
}

// Has to run after Set, which decides the button's state anew and would open it again.
void ItemPiggyBankReward::SetSeasonal() {
  if (engine::Button* b = getBtn.Get()) b->SetInteractable(false);
}

void ItemPiggyBankReward::RefreshText() {
  for (const auto& card : itemList)
    if (ItemCardTotal* c = card.Get()) c->RefreshText();
  if (td) SetText(levelText, Lv(td->level()));
}

// Claims the level in a fixed order: shut the button, check, record the level, hand out the
// rewards, play one effect, save, and redraw through Set. The level is recorded before anything is
// granted, so a second call finds it in rewardList and leaves.
void ItemPiggyBankReward::OnClickGet() {
  // Shut before the checks, so a second tap can't start another claim while this one runs. The
  // final Set gives the button its lasting state.
  if (engine::Button* b = getBtn.Get()) b->SetInteractable(false);
  GameRoot* root = Root();
  PiggyBankSystem* bank = Bank();
  PiggyBankData* data = bank ? bank->userData() : nullptr;
  if (!root || !data || !td) return;
  // Seasonal claims and levels not reached stay shut even if the button is reached.
  if (root->CurGameType != GameType::Main || data->levelProp.Value() < td->level()) return;
  if (std::find(data->rewardList.begin(), data->rewardList.end(), td->level()) != data->rewardList.end()) return;
  data->rewardList.push_back(td->level());
  const auto& types = td->reward_type();
  const auto& indices = td->reward_index();
  const auto& counts = td->reward_count();
  const size_t rewards = std::min({types.size(), indices.size(), counts.size()});
  std::vector<Config::RewardInfo> granted;
  const Config::RewardInfo* gems = nullptr;
  for (size_t i = 0; i < rewards; ++i) {
    granted.emplace_back(types[i], indices[i], engine::BigInteger(counts[i]));
    root->UserData().SetReward(granted.back());
    ProjectUtility::SendGetGemLogCheck(granted.back(), Config::GemLogPlace::piggybank);
  }
  // The pointer is taken in a loop of its own, after granted has stopped growing, because
  // emplace_back may move the elements and leave an earlier pointer dangling. With several gem
  // entries the last one is shown.
  for (const auto& reward : granted)
    if (reward.IsSameKey(Config::TypeCurrency, Config::IdCash)) gems = &reward;
  const engine::Vector3 from = transform()->position();
  if (gems) {
    // The flight shows the gems with their own amount.
    GoodsEffectOptions options;
    options.startPos = from;
    options.delayOnEnd = 0.5f;
    // The loop above has already passed the rewards to SetReward, so the flight is only for show
    // and must not pay them again.
    options.reward = false;
    ProjectUtility::PlayGoodsEffect(gems->type, gems->idx, gems->value, options);
  } else {
    // The page is looked up only for its effect parent; a row outside a page passes null.
    PagePiggyBank* page = gameObject()->GetComponentInParent<PagePiggyBank>();
    ProjectUtility::PlayRewardEffect(from, granted, {}, 0, false, false, page ? page->EffectParent.Get() : nullptr);
  }
  // Saved after both the claimed level and the rewards are in the user data, so that the two are
  // stored together.
  root->UserData().Save(false);
  // Redraws the row from the updated rewardList, which hides the button.
  Set(td);
}

// ---------------------------------------------------------------- the page

void PagePiggyBank::Awake() {
  UIBase::Awake();
  engine::Ref<PagePiggyBank> self(this);
  if (engine::Button* b = toolTipBtn.Get())
    b->onClick().AddListener([self] {
      if (PagePiggyBank* page = self.Get()) page->OpenHelp();
    });
  if (engine::Button* b = buyBtn.Get())
    b->onClick().AddListener([self] {
      if (PagePiggyBank* page = self.Get()) page->OnClickBuy();
    });
  if (engine::Button* b = rewardInfoBtn.Get())
    b->onClick().AddListener([] {
      if (GameRoot* root = Root()) root->UISystem().OpenUI<PopupHelpinfoPiggyReward>();
    });
  if (engine::Button* b = testBtn.Get())
    b->onClick().AddListener([self] {
      if (PagePiggyBank* page = self.Get()) page->OnClickSaveGem();
    });
}

// ShowState is kept apart from this hook so that a finished purchase can redraw the page without
// running the base show step again.
void PagePiggyBank::OnShowBefore() {
  UIBase::OnShowBefore();
  ShowState();
}

// Brings the whole page in line with the saved bank and may run repeatedly while the page is open.
// Without a root or a bank it returns before it registers anything.
void PagePiggyBank::ShowState() {
  GameRoot* root = Root();
  PiggyBankSystem* bank = Bank();
  PiggyBankData* data = bank ? bank->userData() : nullptr;
  if (!root || !bank || !data) return;
  // The flag keeps a repeated ShowState from adding the page to the refresh list twice; Release
  // takes it out again.
  if (!inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
  // Clearing first keeps the subscriptions at one set. Otherwise each break would leave behind
  // handlers that still hold the previous level's minimum.
  disposables.Clear();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  // Showing the page takes back the daily flag that PiggyBankSystem::DailyReset sets to 1. The
  // badge update follows so that it sees the new value.
  root->UserData().SetRecordValue(Config::RecordKeys::PiggyBackDailyNoti, 0);
  root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::PiggyBankFull, -1);
  const int level = data->levelProp.Value();
  RefreshText();

  const float min = bank->GetPiggyBankGemMin();
  const int target = PiggyBankSystem::GetToTargetGem(level);
  // The width is measured once and kept; -1 means not measured yet, and the marker isn't moved
  // while it is negative.
  if (progressWidth < 0)
    if (engine::Slider* slider = saveGemSlider.Get())
      if (auto* rect = slider->GetComponent<engine::RectTransform>()) progressWidth = rect->rect().width;
  // Places the minimum marker along the bar, counted from the bar's middle. With a minimum of 50,
  // a target of 200 and a width of 400, x is 50 / 200 * 400 - 200 = -100, a quarter of the way
  // from the left end. A missing table row gives a target of -1, which the test for a positive
  // target keeps out of the division.
  if (engine::RectTransform* marker = minGemRectTrans.Get(); marker && target > 0 && progressWidth >= 0)
    marker->SetAnchoredPosition({min / static_cast<float>(target) * progressWidth - progressWidth / 2,
                                 marker->anchoredPosition().y});

  const Piggy_BankData* row = bank->curTableData();
  const Shop_Data* shop = root->Tables().GetTable<Shop_Data>();
  const Shop_DataData* product = row && shop ? shop->GetData(row->shop_index()) : nullptr;
  SetText(buyBtnTxt, product ? engine::CompositeFormatter::Format("{0}won", product->price()) : "");

  engine::Ref<PagePiggyBank> self(this);
  // The handler keeps the minimum of the level at the time of subscribing, which is why a change
  // of level needs a new ShowState. A minimum of 0 stands for no table row or no sale and keeps
  // the buy button shut.
  disposables.Add(data->saveGemProp.Subscribe([self, min](int stored) {
    PagePiggyBank* page = self.Get();
    if (!page) return;
    page->RefreshToProgress(stored);
    if (engine::Button* b = page->buyBtn.Get()) b->SetInteractable(min > 0 && min <= static_cast<float>(stored));
  }));
  SetToSkeleton();
  if (engine::Button* b = testBtn.Get()) KrUtility::SetActiveCheck(b->gameObject(), false);

  // The highest level is searched over the rows, so their order doesn't matter. It stays 0 when
  // the table is missing, so for a bank level of 0 or more the lookup of the next row, which uses
  // the table untested, isn't reached.
  int highest = 0;
  if (const Piggy_Bank* table = root->Tables().GetTable<Piggy_Bank>())
    for (const auto& r : table->DataList()) highest = std::max(highest, r->level());
  if (engine::Button* b = toolTipBtn.Get()) KrUtility::SetActiveCheck(b->gameObject(), true);
  for (const auto& obj : maxLevelHideObjList) KrUtility::SetActiveCheck(obj, level < highest);
  if (row) SetText(curMaxText, std::to_string(row->max_gem()));
  if (level < highest)
    if (const Piggy_BankData* next = root->Tables().GetTable<Piggy_Bank>()->GetData(level + 1))
      SetText(nextMaxText, std::to_string(next->max_gem()));
  SetText(minNotice, LocalizeExtension::GetString(Config::Localize(), "str_piggy_bank_new_min_info"));
  KrUtility::SetActiveCheck(seasonalText, root->CurGameType == GameType::Seasonal);
}

// Pairs the table rows that carry a level reward with the page's items in table order: if levels 2
// and 5 are flagged, they go to items 0 and 1. Items beyond the last flagged row keep what they
// showed, and flagged rows beyond the last item are left out.
void PagePiggyBank::RefreshText() {
  PiggyBankSystem* bank = Bank();
  const PiggyBankData* data = bank ? bank->userData() : nullptr;
  GameRoot* root = Root();
  if (!data || !root) return;
  SetText(levelTxt, Lv(data->levelProp.Value()));
  const Piggy_Bank* table = root->Tables().GetTable<Piggy_Bank>();
  if (!table) return;
  const bool seasonal = root->CurGameType == GameType::Seasonal;
  size_t i = 0;
  for (const auto& row : table->DataList()) {
    if (row->level_reward() != 1) continue;
    if (i >= rewardItemList.size()) break;
    // The index moves on even when the item is unset, so an empty slot uses up its row and the
    // later pairs keep their places.
    if (ItemPiggyBankReward* item = rewardItemList[i++].Get()) {
      item->Set(row.get());
      if (seasonal) item->SetSeasonal();
    }
  }
}

// Reads the target afresh at each call, while the stored amount comes from the caller. Without a
// valid target the bar shows 0 and isn't divided by it: 50 of 200 gives 0.25, a target of -1 gives
// 0.
void PagePiggyBank::RefreshToProgress(int stored) {
  PiggyBankSystem* bank = Bank();
  const PiggyBankData* data = bank ? bank->userData() : nullptr;
  if (!data) return;
  const int target = PiggyBankSystem::GetToTargetGem(data->levelProp.Value());
  SetText(currSaveGemTxt, engine::CompositeFormatter::Format("{0}", stored));
  SetText(targetGemTxt, engine::CompositeFormatter::Format("{0}", target));
  SetText(minGemTxt, engine::CompositeFormatter::Format("{0}", static_cast<int>(bank->GetPiggyBankGemMin())));
  if (engine::Slider* slider = saveGemSlider.Get())
    slider->SetValue(target > 0 ? static_cast<float>(stored) / static_cast<float>(target) : 0.0f);
}

// Keeps the animation in step with the stored gems. Its subscription goes into the same group as
// the page's own, so ShowState has to clear that group before calling this.
void PagePiggyBank::SetToSkeleton() {
  engine::Animator* piggy = skeletonGraphic.Get();
  PiggyBankSystem* bank = Bank();
  PiggyBankData* data = bank ? bank->userData() : nullptr;
  if (!piggy || !data) return;
  const float min = bank->GetPiggyBankGemMin();
  // An empty state name is taken as nothing playing yet, so the animator gets a starting state
  // before the first comparison.
  if (piggy->GetCurrentAnimatorStateInfo(0).name.empty()) piggy->Play("Idle", 0, 0);
  engine::Ref<engine::Animator> animator(piggy);
  disposables.Add(data->saveGemProp.Subscribe([animator, min](int stored) {
    engine::Animator* a = animator.Get();
    PiggyBankSystem* b = Bank();
    if (!a || !b) return;
    // Full is tested first, because a full bank also meets the minimum. With a minimum of 50 and a
    // target of 200, 30 gems give Idle, 120 give Idle2 and 200 give Full.
    const char* wanted = b->IsFullPiggyBank() ? "Full" : min > 0 && min <= static_cast<float>(stored) ? "Idle2" : "Idle";
    // Playing a state starts it from its beginning, so a state that already runs is left alone
    // when the gem count changes within its range.
    if (!a->GetCurrentAnimatorStateInfo(0).IsName(wanted)) a->Play(wanted, 0, 0);
  }));
}

void PagePiggyBank::OnShowAfter() {
  UIBase::OnShowAfter();
  GameRoot* root = Root();
  // A record of -1 counts as never visited. It is set to 1 before the help opens, so the help
  // appears by itself only on the first visit.
  if (!root || root->UserData().GetRecordValue(Config::RecordKeys::FirstPiggyBankPage) != -1) return;
  root->UserData().SetRecordValue(Config::RecordKeys::FirstPiggyBankPage, 1);
  OpenHelp();
}

void PagePiggyBank::OpenHelp() {
  GameRoot* root = Root();
  if (!root) return;
  if (root->CurGameType == GameType::Seasonal)
    root->UISystem().OpenUI<PopupHelpinfoPiggyInfoSeasonal>();
  else if (root->CurGameType == GameType::Main)
    root->UISystem().OpenUI<PopupHelpinfoPiggyInfo>();
}

void PagePiggyBank::OnClickBuy() {
  PiggyBankSystem* bank = Bank();
  if (!bank) return;
  engine::Ref<PagePiggyBank> self(this);
  // The purchase may end after the page was closed or destroyed, so the callback checks both
  // before it redraws; ShowState on a hidden page would register it again.
  bank->BuyBreak(openLocation, [self] {
    if (PagePiggyBank* page = self.Get(); page && page->gameObject()->activeInHierarchy()) page->ShowState();
  });
}

void PagePiggyBank::OnClickSaveGem() {
  if (PiggyBankSystem* bank = Bank()) bank->FillGem(5);
}

// Can run twice in a row, on disable and then on destroy. The language flag makes the second run
// skip the removal, which is needed at all because the list was given the bare this pointer.
void PagePiggyBank::Release() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  GameRoot* root = Root();
  if (root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
  disposables.Clear();
}

void PagePiggyBank::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PagePiggyBank::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
