/*
 * Runs the step rewards of the one-time event, from drawing the cards to paying out. Set binds a
 * table row to the item and fills its articles, CheckCondition derives the locked, open or claimed
 * look from the user's record, and OnClickReward repeats those checks before it grants a free step
 * or starts a purchase. Both the claim state and the chosen manager live in the event system's
 * CurUserData, not in the item. Popups and the store answer through callbacks, which look their
 * objects up again because the item may have gone or been rebound by then.
 */
#include "progression/ItemOnetimeReward.h"

#include <utility>

#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupManagerSelect.h"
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
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "progression/OneTimeEventSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationRegister.h"
#include "ui/HUDTotal.h"
#include "ui/ItemToolTip.h"
#include "ui/PopupGetReward.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemOneTimeArticle);
ENGINE_REGISTER_COMPONENT(ItemOnetimeReward);

ENGINE_DEFINE_FIELDS(ItemOneTimeArticle) {
  fields.Add("toolTip", &ItemOneTimeArticle::toolTip)
      .Add("iconBtn", &ItemOneTimeArticle::iconBtn)
      .Add("toolTipTime", &ItemOneTimeArticle::toolTipTime);
}

ENGINE_DEFINE_FIELDS(ItemOnetimeReward) {
  fields.Add("itemAnim", &ItemOnetimeReward::itemAnim)
      .Add("redDot", &ItemOnetimeReward::redDot)
      .Add("levelText", &ItemOnetimeReward::levelText)
      .Add("itemList", &ItemOnetimeReward::itemList)
      .Add("btnObj", &ItemOnetimeReward::btnObj)
      .Add("freeBtn", &ItemOnetimeReward::freeBtn)
      .Add("cashBtn", &ItemOnetimeReward::cashBtn)
      .Add("cashBtnText", &ItemOnetimeReward::cashBtnText)
      .Add("lockObj", &ItemOnetimeReward::lockObj)
      .Add("lockImg", &ItemOnetimeReward::lockImg)
      .Add("lockEffect", &ItemOnetimeReward::lockEffect)
      .Add("completeObj", &ItemOnetimeReward::completeObj);
}

namespace {

// Null without a GameRoot, so callers test the result. Callbacks that run later call this again
// instead of keeping the pointer.
OneTimeEventSystem* Events() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->OneTimeEventSystem() : nullptr;
}

// The key is captured by value, so the lambda does not depend on the caller's string when it runs.
void Toast(const std::string& key) {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupToastmessageSimple>([key](PopupToastmessageSimple* toast) { toast->ShowKey(key); });
}

void RefreshHud() {
  GameRoot* root = GameRoot::GetInstance();
  if (HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr) hud->CheckOneTimeBtn();
}

}  // namespace

// ---------------------------------------------------------------- article

void ItemOneTimeArticle::Awake() {
  ItemCardItem::Awake();
  // The listener holds a Ref and asks it at the press; if the article is gone, nothing happens.
  engine::Ref<ItemOneTimeArticle> self(this);
  if (engine::Button* button = iconBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemOneTimeArticle* article = self.Get()) article->OnClick();
    });
}

// Hiding on both enable and disable keeps a card from coming back with an old tooltip open. A
// running ToolTipRoutine finds the tip inactive and ends itself.
void ItemOneTimeArticle::OnEnable() { HideToolTip(); }
void ItemOneTimeArticle::OnDisable() { HideToolTip(); }

void ItemOneTimeArticle::Set(int rewardType, int rewardIdx, const engine::BigInteger& amount) {
  ItemCardItem::Set(rewardType, rewardIdx, amount);
  // managerIndex keeps its last value for other reward types, so isManager has to be tested before
  // it is read.
  isManager = rewardType == static_cast<int>(Config::RewardType::Manager);
  if (isManager) managerIndex = rewardIdx;
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(rewardType, rewardIdx);
}

void ItemOneTimeArticle::HideToolTip() { KrUtility::SetActiveCheck(toolTip.Get(), false); }

// The first match wins: an assigned onClickAction, then the manager's info popup, then the
// tooltip.
void ItemOneTimeArticle::OnClick() {
  if (onClickAction) {
    onClickAction();
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (isManager) {
    const int manager = managerIndex;
    root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) { popup->Init(manager); });
    return;
  }
  ItemToolTip* tip = toolTip.Get();
  // An open tooltip is left alone here; closing it is the routine's work.
  if (!tip || tip->gameObject()->activeSelf()) return;
  KrUtility::SetActiveCheck(tip, true);
  // An earlier routine may still be in its closing waits after the tip was hidden some other way.
  // Left running, it would hide the tip just opened.
  if (toolTipRoutine_.IsRunning()) StopCoroutine(toolTipRoutine_);
  toolTipRoutine_ = StartCoroutine(ToolTipRoutine());
}

engine::Routine ItemOneTimeArticle::ToolTipRoutine() {
  // The press that opened it has passed before a press can close it.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  double elapsed = 0;
  for (;;) {
    ItemToolTip* tip = toolTip.Get();
    if (!tip || !tip->gameObject()->activeSelf()) co_return;
    // With toolTipTime 3.0 and frames of 0.5 seconds, six waits bring elapsed to 3.0 and the
    // seventh check ends the loop.
    if (elapsed >= toolTipTime || engine::Input::GetPrimaryDown()) break;
    co_await engine::WaitNextFrame();
    elapsed += engine::Time::deltaTime();
  }
  // The tip still counts as active during these frames, so an OnClick from the closing press
  // returns early and does not reopen it.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  KrUtility::SetActiveCheck(toolTip.Get(), false);
}

// ---------------------------------------------------------------- step item

void ItemOnetimeReward::Awake() {
  engine::Ref<ItemOnetimeReward> self(this);
  // Both buttons share one handler; OnClickReward tells free from paid by shopIndex.
  for (const auto& button : {freeBtn, cashBtn})
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([self] {
        if (ItemOnetimeReward* item = self.Get()) item->OnClickReward();
      });
}

// GetStepReward is indexed by the level itself, so step 3 reads entry 3. A list too short for the
// level means not claimed, and so does a missing row or record.
bool ItemOnetimeReward::IsClaimed() const {
  OneTimeEventSystem* events = Events();
  const auto record = events ? events->CurUserData : nullptr;
  if (!td || !record) return false;
  const auto level = static_cast<size_t>(td->level());
  return level < record->GetStepReward.size() && record->GetStepReward[level];
}

// Rebinds the item to a row and may be called again on the same object, so fields from the
// previous row are overwritten. Without a row or a user record it stops before drawing.
void ItemOnetimeReward::Set(const Onetime_Event_RewardData* row, std::function<void()> refresh) {
  td = row;
  listRefreshAction = std::move(refresh);
  OneTimeEventSystem* events = Events();
  const auto record = events ? events->CurUserData : nullptr;
  if (!td || !record) return;
  if (GameNotificationRegister* dot = redDot.Get()) dot->Init(td->level(), -1);
  if (engine::Text* text = levelText.Get()) text->SetText(std::to_string(td->level()));

  Tables* tables = Tables::Instance();
  const auto* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  const Shop_DataData* product = shop ? shop->GetData(td->shop_index()) : nullptr;
  // A shop row makes the step a paid one. Without it the free button shows, and shopIndex -1 later
  // sends the press to GetReward.
  KrUtility::SetActiveCheck(freeBtn.Get(), !product);
  KrUtility::SetActiveCheck(cashBtn.Get(), product != nullptr);
  shopIndex = product ? product->index() : -1;
  productId = product ? product->product_id() : std::string();
  if (product)
    if (engine::Text* text = cashBtnText.Get()) text->SetText(engine::CompositeFormatter::Format("{0}won", product->price()));

  const size_t count = td->reward_type().size();
  const engine::BigInteger income = ProjectUtility::GetAcademyReward();
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemOneTimeArticle* article = itemList[i].Get();
    if (!article) continue;
    KrUtility::SetActiveCheck(article, i < count);
    // Cards are reused between rows; without this a card could keep the manager choice of an
    // earlier step.
    article->onClickAction = nullptr;
    if (i >= count) continue;
    const int type = td->reward_type()[i];
    // The three reward lists run in parallel, with reward_type setting the count. A shorter index
    // or value list yields 0.
    const int idx = i < td->reward_index().size() ? td->reward_index()[i] : 0;
    const engine::BigInteger amount(i < td->reward_value().size() ? td->reward_value()[i] : 0);
    // This index stands for a manager the user picks. ManagerIndex 0 means no choice yet, so the
    // card is not Set until there is one, but a press opens the choice either way.
    if (idx == OneTimeEventSystem::kManagerChoice) {
      if (record->ManagerIndex != 0) article->Set(static_cast<int>(Config::RewardType::Manager), record->ManagerIndex, amount);
      engine::Ref<ItemOnetimeReward> self(this);
      engine::Ref<ItemOneTimeArticle> target(article);
      article->onClickAction = [self, target] {
        if (ItemOnetimeReward* item = self.Get()) item->ChooseManager(target.Get());
      };
      continue;
    }
    // Money scales with the academy income: a table value of 3 at an income of 500 shows 1500.
    // Other rewards show the table value.
    article->Set(type, idx, type == Config::TypeCurrency && idx == Config::IdMoney ? amount * income : amount);
  }
  CheckCondition();
  // Remembering the level drawn here keeps OnLevelUp from playing the unlock for a level already
  // shown.
  oldLevel = record->Level.Value();
  if (engine::Animator* anim = itemAnim.Get()) anim->Play(record->Level.Value() < td->level() ? "Idle" : "UnlockIdle");
}

void ItemOnetimeReward::ChooseManager(ItemOneTimeArticle* article) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<ItemOneTimeArticle> target(article);
  // The row is captured rather than read from td later, since the item may be bound to another
  // step by the time a manager is picked.
  const Onetime_Event_RewardData* row = td;
  root->UISystem().OpenUI<PopupManagerSelect>([target, row](PopupManagerSelect* popup) {
    popup->Init([target, row](int manager) {
      OneTimeEventSystem* events = Events();
      if (!events || !events->CurUserData) return;
      // The choice goes into the record first, so it holds even if the card no longer exists.
      events->CurUserData->ManagerIndex = manager;
      if (ItemOneTimeArticle* a = target.Get()) {
        // The amount falls back to 1. For indices {5, kManagerChoice} with values {100, 2} it
        // becomes 2.
        int amount = 1;
        if (row)
          for (size_t i = 0; i < row->reward_index().size(); ++i)
            if (row->reward_index()[i] == OneTimeEventSystem::kManagerChoice && i < row->reward_value().size())
              amount = row->reward_value()[i];
        a->Set(static_cast<int>(Config::RewardType::Manager), manager, engine::BigInteger(amount));
      }
      RefreshHud();
    });
  });
}

void ItemOnetimeReward::CheckCondition() {
  OneTimeEventSystem* events = Events();
  const auto record = events ? events->CurUserData : nullptr;
  if (!td || !record) return;
  const bool claimed = IsClaimed();
  for (const auto& button : {freeBtn, cashBtn})
    if (engine::Button* b = button.Get()) b->SetInteractable(!claimed);
  // lockObj stays on for an open step too, until it is claimed; lockImg is what tells locked from
  // open.
  KrUtility::SetActiveCheck(lockObj.Get(), !claimed);
  KrUtility::SetActiveCheck(btnObj.Get(), !claimed);
  KrUtility::SetActiveCheck(completeObj.Get(), claimed);
  if (claimed) return;
  const int level = td->level();
  const auto& steps = record->GetStepReward;
  // Steps open in order. Step 4 needs user level 4 and entry 3 claimed, while step 1 has no
  // predecessor to wait for.
  const bool previousOpen = level <= 1 || (static_cast<size_t>(level - 1) < steps.size() && steps[static_cast<size_t>(level - 1)]);
  const bool locked = record->Level.Value() < level || !previousOpen;
  KrUtility::SetActiveCheck(lockImg.Get(), locked);
  // The effect shows on the change from locked to open, so it must compare with the old isLock
  // before the next line replaces it. Another call with the step still open turns it off.
  KrUtility::SetActiveCheck(lockEffect.Get(), isLock && !locked);
  isLock = locked;
}

void ItemOnetimeReward::OnLevelUp(int level) {
  CheckCondition();
  // The animation plays on the step whose level was just reached: going from 3 to 4 plays step 4,
  // and a second call with 4 plays nothing.
  if (td && level != oldLevel && level == td->level())
    if (engine::Animator* anim = itemAnim.Get()) anim->Play("Unlock");
  oldLevel = level;
}

void ItemOnetimeReward::OnClickReward() {
  OneTimeEventSystem* events = Events();
  const auto record = events ? events->CurUserData : nullptr;
  if (!td || !record || IsClaimed()) return;
  // isLock may date from an earlier state, so it is worked out again before it decides the claim.
  CheckCondition();
  if (isLock) {
    // The first message is for a level not reached yet, the second for a previous step still
    // unclaimed.
    Toast(record->Level.Value() < td->level() ? "str_event_onetime_level_lock" : "str_desc_event_item_lock");
    return;
  }
  // A step with a manager choice cannot be claimed, free or paid, until a manager is picked.
  for (int idx : td->reward_index())
    if (idx == OneTimeEventSystem::kManagerChoice && record->ManagerIndex == 0) {
      Toast("str_onetime_select_manager");
      return;
    }
  GameRoot* root = GameRoot::GetInstance();
  if (shopIndex < 0 || !root) {
    GetReward();
    return;
  }
  // The store's grant pays the step (to this record, even if its event ends meanwhile); the success only shows.
  const int level = td->level();
  engine::Ref<ItemOnetimeReward> self(this);
  // The list is built at the press and captured by value, so the popup does not depend on which
  // step the item shows when the store answers.
  const std::vector<Config::RewardInfo> shown = events->StepRewards(level, record->ManagerIndex);
  root->ShopSystem().InappPurchase(
      productId, shopIndex, ShopSystem::LocationPopup,
      [self, level, shown] {
        // The item may be gone by now; the list refresh is then skipped, but the reward popup
        // still opens.
        if (ItemOnetimeReward* item = self.Get())
          if (item->listRefreshAction) item->listRefreshAction();
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        r->UISystem().OpenUI<PopupGetReward>([shown](PopupGetReward* popup) { popup->ShowOnly(shown); },
                                             [level] {
                                               if (OneTimeEventSystem* e = Events()) e->CheckLastReward(level);
                                             });
      },
      {}, OneTimeEventSystem::StepPayload(record->Idx, level));
}

void ItemOnetimeReward::GetReward() {
  OneTimeEventSystem* events = Events();
  GameRoot* root = GameRoot::GetInstance();
  if (!td || !events || !events->CurUserData || !root) return;
  // Copied before listRefreshAction runs, because that may bind the item to another row.
  const int level = td->level();
  const std::vector<Config::RewardInfo> granted = events->GrantStep(events->CurUserData, level);
  // Refreshing after the grant lets the list redraw from the record as the grant left it.
  if (listRefreshAction) listRefreshAction();
  root->UISystem().OpenUI<PopupGetReward>([granted](PopupGetReward* popup) { popup->ShowOnly(granted); },
                                          [level] {
                                            if (OneTimeEventSystem* e = Events()) e->CheckLastReward(level);
                                          });
}

}  // namespace Kestrune
