/*
 * Builds one row per stage and, on each show, scrolls the column from the top down to the player's
 * place in it. OnShowBefore grows the row list through MakeRows, sets the rows in stage order, and
 * only then reads whether the next stage is unlocked, which decides where the scroll ends. The
 * page is also registered for language changes from its first show until it is disabled or
 * destroyed.
 */
#include "academy/screens/PageStageUpgrade.h"

#include <algorithm>

#include "academy/screens/ItemStageUpgrade.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStageUpgrade);
ENGINE_DEFINE_FIELDS(PageStageUpgrade) {
  fields.Add("scroll", &PageStageUpgrade::scroll)
      .Add("itemStageUpgradeList", &PageStageUpgrade::itemStageUpgradeList)
      .Add("itemRoot", &PageStageUpgrade::itemRoot)
      .Add("blindObj", &PageStageUpgrade::blindObj);
}

// The result is a normalized position, 1 at the top and 0 at the bottom. With 10 rows and the
// player on stage 3, the locked case gives 1 - 8/10 = 0.2 and the unlocked case 1 - 7/10 = 0.3. No
// rows gives 1, which also avoids dividing by zero.
float PageStageUpgrade::ScrollTarget(int rowCount, int curStage, bool nextUnlocked) {
  if (rowCount <= 0) return 1.0f;
  const int ahead = nextUnlocked ? rowCount - curStage : rowCount - curStage + 1;
  return 1.0f - static_cast<float>(ahead) / static_cast<float>(rowCount);
}

void PageStageUpgrade::OnShowBefore() {
  UIBase::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (!inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }

  const Stage_Info* stages = root->Tables().GetTable<Stage_Info>();
  int last = 0;
  // The highest index sets the number of rows, not the number of table entries, so the entries may
  // come in any order.
  if (stages)
    for (const auto& row : stages->DataList()) last = std::max(last, row->index());
  if (last == 0) engine::Log::Warning("PageStageUpgrade: Stage_Info has no row; the page stays empty");
  MakeRows(last);

  for (size_t i = 0; i < itemStageUpgradeList.size(); ++i)
    if (ItemStageUpgrade* row = itemStageUpgradeList[i].Get()) row->Set(static_cast<int>(i) + 1);

  const int count = static_cast<int>(itemStageUpgradeList.size());
  const UserDataSystem& user = root->UserData();
  const int cur = user.mainData ? user.mainData->CurStageIdx : 1;
  bool nextUnlocked = false;
  // List position is stage minus one, so element cur is the stage after the current one. On the
  // last stage there is no such element and the flag stays false.
  if (cur >= 1 && cur < count)
    if (const ItemStageUpgrade* next = itemStageUpgradeList[static_cast<size_t>(cur)].Get()) nextUnlocked = next->isUnlock;
  engine::ScrollRect* view = scroll.Get();
  if (!view || count == 0) return;
  // A tween still running from an earlier show would fight the new one over the same position.
  scrollTween_.Kill();
  view->SetVerticalNormalizedPosition(1.0f);
  engine::Ref<engine::ScrollRect> ref(view);
  scrollTween_ = engine::Tweens::To([ref] { return ref ? ref->verticalNormalizedPosition() : 0.0f; },
                                    [ref](float y) {
                                      if (ref) ref->SetVerticalNormalizedPosition(y);
                                    },
                                    ScrollTarget(count, cur, nextUnlocked), ScrollDuration)
                     .SetDelay(ScrollDelay)
                     .SetTarget(view);
}

// Needs at least one live row at the end of the list to clone from. Each pass copies the row added
// before it, so a copy starts with that row's state until OnShowBefore sets it.
void PageStageUpgrade::MakeRows(int count) {
  if (itemStageUpgradeList.empty() || !itemStageUpgradeList.back()) {
    if (count > 0)
      engine::Log::Warning("PageStageUpgrade: the template \"{}\" has no row to clone; the page shows nothing",
                           UIPath.Path());
    return;
  }
  engine::Transform* parent = itemRoot.Get();
  while (static_cast<int>(itemStageUpgradeList.size()) < count) {
    engine::GameObject* copy = engine::Instantiate(itemStageUpgradeList.back()->gameObject(), parent);
    ItemStageUpgrade* row = copy ? copy->GetComponent<ItemStageUpgrade>() : nullptr;
    if (!row) return;
    itemStageUpgradeList.emplace_back(row);
    // A new row is added behind the existing siblings, so the blind object is moved to the end
    // again after each one.
    if (engine::GameObject* blind = blindObj.Get()) blind->transform()->SetAsLastSibling();
  }
}

void PageStageUpgrade::RefreshText() {
  for (const auto& row : itemStageUpgradeList)
    if (ItemStageUpgrade* r = row.Get()) r->RefreshText();
}

// Runs on disable and again on destroy; the flag makes the second call do nothing.
void PageStageUpgrade::LeaveLanguageList() {
  if (!inLanguageList_) return;
  inLanguageList_ = false;
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
}

void PageStageUpgrade::OnDisable() {
  LeaveLanguageList();
  UIBase::OnDisable();
}

void PageStageUpgrade::OnDestroy() {
  LeaveLanguageList();
  scrollTween_.Kill();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
