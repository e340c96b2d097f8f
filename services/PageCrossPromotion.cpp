/*
 * Builds a page of cells for the other apps in the promotion table and pays a reward when one of
 * them is confirmed. The first Set wires the tab toggles and creates the cells; a later Set
 * replaces the reward and icon held by the page and selects the tab again. Each cell gets a
 * callback that leads to Reward, which checks the app, remembers its campaign name in the user's
 * record counts and runs the opener's callback. Those same counts decide, when cells are built,
 * which apps already show as rewarded.
 */
#include "services/PageCrossPromotion.h"

#include <algorithm>

#include "core/tables/CrossPromotionTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "services/CrossPromotionComponent.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageCrossPromotion);
ENGINE_DEFINE_FIELDS(PageCrossPromotion) {
  fields.Add("instItme", &PageCrossPromotion::instItme)
      .Add("parentTycoon", &PageCrossPromotion::parentTycoon)
      .Add("parentHybird", &PageCrossPromotion::parentHybird)
      .Add("spriteAtlas", &PageCrossPromotion::spriteAtlas)
      .Add("list_toggle", &PageCrossPromotion::list_toggle)
      .Add("list_tap_object", &PageCrossPromotion::list_tap_object)
      .Add("listItem", &PageCrossPromotion::listItem);
}

namespace {

const CrossPromotionInfo* CrossPromotionRows() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<CrossPromotionInfo>() : nullptr;
}

// Without a game root there are no counts to look at, so the app shows as not rewarded.
bool Rewarded(const std::string& campaign) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const auto& counts = root->UserData().RecordCount;
  const auto it = counts.find(campaign);
  return it != counts.end() && it->second > 0;
}

}  // namespace

// Skips objects that are gone or have no cell component, so the result can be shorter than
// listItem and its positions need not match.
std::vector<CrossPromotionComponent*> PageCrossPromotion::Cells() const {
  std::vector<CrossPromotionComponent*> cells;
  for (const auto& item : listItem)
    if (engine::GameObject* object = item.Get())
      if (auto* cell = object->GetComponent<CrossPromotionComponent>()) cells.push_back(cell);
  return cells;
}

std::vector<const CrossPromotionInfoData*> PageCrossPromotion::OfferedRows(int myIdx) {
  std::vector<const CrossPromotionInfoData*> rows;
  const CrossPromotionInfo* table = CrossPromotionRows();
  // This game's own row must exist, or nothing is offered, even if the table has other rows.
  if (!table || !table->GetData(myIdx)) return rows;
  for (const auto& row : table->DataList())
    if (row && row->idx() != myIdx) rows.push_back(row.get());
  // Stable, so equal orders keep their table order: A(2), B(1), C(1) comes out as B, C, A. The
  // pointers still belong to the table.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CrossPromotionInfoData* a, const CrossPromotionInfoData* b) { return a->order() < b->order(); });
  return rows;
}

void PageCrossPromotion::Set(int myIdx, std::function<void()> reward, engine::Sprite* icon) {
  // Taken over on each call, also when the cells exist, because Reward reads onReward at the
  // moment it pays.
  appMyIdx = myIdx;
  onReward = std::move(reward);
  rewardIcon = icon;
  if (!bCreateSlot) {
    bCreateSlot = true;
    engine::Ref<PageCrossPromotion> self(this);
    for (size_t i = 0; i < list_toggle.size(); ++i) {
      engine::Toggle* toggle = list_toggle[i].Get();
      if (!toggle) continue;
      // Switched off silently before the listener is added; the ChangeTab call below then brings
      // the animation and the tab's content in line.
      toggle->SetIsOnWithoutNotify(false);
      const int tab = static_cast<int>(i);
      // The listener holds a Ref and checks it, so a toggle that outlives the page does nothing.
      toggle->onValueChanged().AddListener([self, tab](bool on) {
        if (PageCrossPromotion* page = self.Get()) page->ChangeTab(tab, on);
      });
      ChangeTab(tab, false);
    }
    const CrossPromotionInfo* table = CrossPromotionRows();
    const CrossPromotionInfoData* mine = table ? table->GetData(myIdx) : nullptr;
    if (!mine) return;
    // This game's own campaign name, passed to each cell as the channel; the cell's own app is
    // identified by its row.
    const std::string channel = mine->campaign_name();
    engine::GameObject* model = instItme.Get();
    if (model) model->SetActive(false);
    for (const CrossPromotionInfoData* row : OfferedRows(myIdx)) {
      engine::Transform* parent = row->genre() == 0 ? parentTycoon.Get() : parentHybird.Get();
      if (!model || !parent) break;
      engine::GameObject* object = engine::Instantiate(model, parent);
      object->SetActive(true);
      object->SetName("Item_" + std::to_string(row->idx()));
      listItem.emplace_back(object);
      auto* cell = object->GetComponent<CrossPromotionComponent>();
      if (!cell) continue;
      // The callback keeps a reference to the table's row, not a copy, so the table must stay
      // loaded as long as the cell can call back.
      const CrossPromotionInfoData& r = *row;
      engine::Ref<CrossPromotionComponent> cellRef(cell);
      cell->Set(r.idx(), spriteAtlas.get(), Rewarded(r.campaign_name()), channel, r.name(), [self, cellRef, &r, channel] {
        PageCrossPromotion* page = self.Get();
        if (page) page->Reward(cellRef.Get(), r, channel);
      });
      cell->SetRewardIcon(icon);
    }
  } else if (!CrossPromotionRows() || !CrossPromotionRows()->GetData(myIdx)) {
    return;
  }
  // Stops a selection still waiting from an earlier Set, so that two of them do not switch the
  // toggles in turn.
  if (selectTab_.IsRunning()) StopCoroutine(selectTab_);
  if (gameObject()->activeInHierarchy()) selectTab_ = StartCoroutine(SelectTabLater());
}

engine::Routine PageCrossPromotion::SelectTabLater() {
  co_await engine::WaitForEndOfFrame();
  co_await engine::WaitNextFrame();
  co_await engine::WaitForEndOfFrame();
  // All toggles go off first, so switching the current one on is a real change of value, and its
  // "on" comes after the others' "off".
  for (const auto& toggle : list_toggle)
    if (engine::Toggle* t = toggle.Get()) t->SetIsOn(false);
  const size_t tab = static_cast<size_t>(CurTab);
  if (tab < list_toggle.size())
    if (engine::Toggle* t = list_toggle[tab].Get()) t->SetIsOn(true);
}

// Sets both tabs on each call, and at most one is shown. ChangeTab(1, true) hides tab 0 and shows
// tab 1, while ChangeTab(0, false) hides both. An "off" must therefore come before the "on" of the
// tab that is to stay visible.
void PageCrossPromotion::ChangeTab(int tab, bool on) {
  for (int i = 0; i < 2; ++i) {
    const bool shown = i == tab && on;
    if (static_cast<size_t>(i) < list_toggle.size())
      if (engine::Toggle* toggle = list_toggle[static_cast<size_t>(i)].Get())
        if (auto* anim = toggle->GetComponent<engine::Animator>()) anim->Play(shown ? "Selected" : "Normal");
    if (static_cast<size_t>(i) < list_tap_object.size()) KrUtility::SetActiveCheck(list_tap_object[static_cast<size_t>(i)].Get(), shown);
  }
}

void PageCrossPromotion::Reward(CrossPromotionComponent* cell, const CrossPromotionInfoData& row,
                                const std::string& channel) {
  // A row without a package id never counts as installed and can pay only through pre_register
  // being 1.
  const bool installed = !row.package_id().empty() && AppInstaller::CheckAndroidAppInstalled(row.package_id());
  if (!installed && row.pre_register() != 1) return;
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    auto& counts = root->UserData().RecordCount;
    // An existing count is left as it is; a new one starts at 1, which is what Rewarded looks for.
    if (counts.find(row.campaign_name()) == counts.end()) counts[row.campaign_name()] = 1;
    // With the opener's reward: both reach the file together.
    root->UserData().Save(false);
  }
  // The cell may have gone while the player was away. It is redrawn as rewarded with an empty
  // callback, so it no longer leads back here.
  if (cell) cell->Set(row.idx(), spriteAtlas.get(), true, channel, row.name(), {});
  if (onReward) onReward();
}

}  // namespace Kestrune
