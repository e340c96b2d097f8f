/*
 * Shows a reward as a manager card or an item card, with a tooltip on tap and a NEW mark that the
 * caller switches. Set turns a current-stage manager into a concrete one, stores the reward and
 * fills the matching child; RefreshText and derived cards read the stored reward later. A tap
 * passes through the owner's handler, then opens the tooltip and starts the routine that closes
 * it.
 */
#include "ui/ItemCardTotal.h"

#include <limits>

#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/GameSystems.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardManager.h"
#include "ui/ItemToolTip.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCardTotal);
ENGINE_DEFINE_FIELDS(ItemCardTotal) {
  fields.Add("itemCard", &ItemCardTotal::itemCard)
      .Add("managerCard", &ItemCardTotal::managerCard)
      .Add("toolTip", &ItemCardTotal::toolTip)
      .Add("itemBtn", &ItemCardTotal::itemBtn)
      .Add("toolTipTime", &ItemCardTotal::toolTipTime)
      .Add("newMark", &ItemCardTotal::newMark);
}

// Limits the amount to the int range instead of letting the cast wrap: 3000000000 becomes
// 2147483647.
int ItemCardTotal::CountOf(const engine::BigInteger& amount) {
  const int64_t v = amount.ToInt64();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Finds the manager of the player's current stage whose class index ends in the digit idx: 23
// matches idx 3. The first match in table order wins, an idx above 9 matches nothing, and -1 means
// none was found or the data is not there.
int ItemCardTotal::CurStageManager(int idx) {
  const Tables* tables = Tables::Instance();
  const Manager_Info* table = tables ? tables->GetTable<Manager_Info>() : nullptr;
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!table || !user || !user->mainData) return -1;
  const int stage = user->mainData->CurStageIdx;
  for (const auto& row : table->DataList())
    if (row->stage() == stage && row->class_index() % 10 == idx) return row->index();
  return -1;
}

void ItemCardTotal::Awake() {
  // A button assigned through the fields wins; otherwise one on the same object is used.
  if (!itemBtn) itemBtn = GetComponent<engine::Button>();
  engine::Ref<ItemCardTotal> self(this);
  if (engine::Button* button = itemBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemCardTotal* card = self.Get()) card->OnClickItem();
    });
}

void ItemCardTotal::OnEnable() { KrUtility::SetActiveCheck(toolTip, false); }
void ItemCardTotal::OnDisable() { KrUtility::SetActiveCheck(toolTip, false); }

// The NEW mark goes with the children, so SetNew has to follow Set.
void ItemCardTotal::HideChildren() {
  KrUtility::SetActiveCheck(newMark, false);
  KrUtility::SetActiveCheck(itemCard, false);
  KrUtility::SetActiveCheck(managerCard, false);
}

void ItemCardTotal::Set(int type, int idx, const engine::BigInteger& amount) {
  const bool valid = type != -1 && idx != -1;
  // A valid reward also switches the card back on after an invalid one had hidden it.
  KrUtility::SetActiveCheck(gameObject(), valid);
  if (!valid) return;
  rewardType = type;
  rewardIdx = idx;
  // Kept as the full big number; only the count passed to the manager child is limited to int.
  rewardValue = amount;
  HideChildren();
  if (type == Config::RewardTypeInt(Config::RewardType::Manager)) {
    if (ItemCardManager* manager = managerCard.Get()) {
      KrUtility::SetActiveCheck(manager, true);
      manager->Set(idx, CountOf(amount));
    }
  } else if (type == Config::RewardTypeInt(Config::RewardType::Manager_CurStage)) {
    const int manager = CurStageManager(idx);
    if (manager == -1) {
      KrUtility::SetActiveCheck(gameObject(), false);
      return;
    }
    // Runs Set again with the real type and index, which replace the ones stored above. The call
    // is virtual, so a derived card's override sees the concrete manager. The return keeps the
    // tooltip from being filled again with the current-stage type.
    Set(Config::RewardTypeInt(Config::RewardType::Manager), manager, amount);
    return;
  } else if (ItemCardItem* item = itemCard.Get()) {
    KrUtility::SetActiveCheck(item, true);
    item->Set(type, idx, amount);
  }
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(type, idx);
}

void ItemCardTotal::Set(const Config::RewardInfo* reward) {
  if (!reward) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  Set(reward->type, reward->idx, reward->value);
}

// Does not touch the stored reward, nor whether the card itself is active.
void ItemCardTotal::SetManager(int idx, int count) {
  HideChildren();
  if (ItemCardManager* manager = managerCard.Get()) {
    KrUtility::SetActiveCheck(manager, true);
    manager->Set(idx, count);
  }
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(Config::RewardTypeInt(Config::RewardType::Manager), idx);
}

void ItemCardTotal::SetOpen(bool open) {
  if (ItemCardManager* manager = managerCard.Get()) manager->SetOpenState(open);
}

void ItemCardTotal::SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm) {
  HideChildren();
  if (ItemCardItem* item = itemCard.Get()) {
    KrUtility::SetActiveCheck(item, true);
    item->SetCustomItem(sprite, count, shortForm);
  }
}

void ItemCardTotal::SetCustomTooltip(const std::string& text) {
  if (ItemToolTip* tip = toolTip.Get()) tip->SetCustom(text);
}

void ItemCardTotal::SetNew(bool on) { KrUtility::SetActiveCheck(newMark, on); }

void ItemCardTotal::RefreshText() {
  if (ItemCardManager* manager = managerCard.Get()) manager->RefreshText();
  if (ItemCardItem* item = itemCard.Get()) item->RefreshText();
  // Before a first valid Set there is no reward to describe, so the tooltip is left alone.
  if (rewardType == -1 || rewardIdx == -1) return;
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(rewardType, rewardIdx);
}

void ItemCardTotal::OnClickItem() {
  if (onClickEvent) {
    // A copy: the handler may replace itself.
    auto handler = onClickEvent;
    // True means the handler has dealt with the tap, and no tooltip opens.
    if (handler(-1)) return;
  }
  ItemToolTip* tip = toolTip.Get();
  // A tap while the tooltip is open starts nothing; the running routine closes it.
  if (!tip || tip->gameObject()->activeSelf()) return;
  tip->gameObject()->SetActive(true);
  if (toolTipProc) StopCoroutine(toolTipProc);
  toolTipProc = StartCoroutine(ToolTipRoutine(toolTip, toolTipTime));
}

// The Ref is taken by value so that the routine has its own copy across the waits.
engine::Routine ItemCardTotal::ToolTipRoutine(engine::Ref<ItemToolTip> tip, float seconds) {
  // The mouse is not read during these waits, so a press in them does not close the tooltip.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  double elapsed = 0;
  for (;;) {
    ItemToolTip* shown = tip.Get();
    // Looked up again after each wait, since the tooltip may be closed or gone by then, for
    // instance through OnDisable.
    if (!shown || !shown->gameObject()->activeSelf()) co_return;
    // With 3 seconds and frames of 0.5, the time runs out after six frames; a press ends it
    // sooner.
    if (elapsed >= seconds || engine::Input::GetMouseButtonDown(0)) break;
    co_await engine::WaitNextFrame();
    elapsed += engine::Time::deltaTime();
  }
  // The tooltip stays active a little longer, so if the closing press also clicks the card within
  // these frames, OnClickItem finds it open and does not start it again.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  KrUtility::SetActiveCheck(tip, false);
}

}  // namespace Kestrune
