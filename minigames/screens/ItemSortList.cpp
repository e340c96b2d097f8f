/*
 * Arranges a line of bottles by moving them among their siblings and showing or hiding them.
 * SetLog and SetSelect first hide every listed bottle, then place those the data asks for.
 * ShowHint works on the row SetSelect left behind and starts an endless fade, which the next
 * SetSelect stops.
 */
#include "minigames/screens/ItemSortList.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "minigames/screens/ItemSortBottle.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSortList);
ENGINE_DEFINE_FIELDS(ItemSortList) { fields.Add("itemList", &ItemSortList::itemList); }

ItemSortBottle* ItemSortList::Bottle(int element) const {
  for (const auto& bottle : itemList)
    if (ItemSortBottle* b = bottle.Get(); b && b->Index() == element) return b;
  return nullptr;
}

// Goes by the live sibling index, not by the order of itemList, which stops matching the line once
// bottles have moved.
ItemSortBottle* ItemSortList::AtPlace(int place) const {
  for (const auto& bottle : itemList)
    if (ItemSortBottle* b = bottle.Get(); b && b->transform()->GetSiblingIndex() == place) return b;
  return nullptr;
}

void ItemSortList::SetLog(const std::vector<int>& correct, const std::vector<int>& answer) {
  for (const auto& bottle : itemList)
    if (ItemSortBottle* b = bottle.Get()) b->gameObject()->SetActive(false);
  for (size_t i = 0; i < answer.size(); ++i) {
    ItemSortBottle* b = answer[i] >= 0 ? Bottle(answer[i]) : nullptr;
    if (!b) continue;
    b->transform()->SetSiblingIndex(static_cast<int>(i));
    b->gameObject()->SetActive(true);
    // An answer longer than `correct` fails in its extra places instead of reading past the end.
    b->SetSuccess(i < correct.size() && correct[i] == answer[i]);
  }
}

void ItemSortList::SetSelect(const std::vector<int>& select, const std::vector<int>& locked, int curSelect) {
  for (const auto& bottle : itemList) {
    ItemSortBottle* b = bottle.Get();
    if (!b) continue;
    b->gameObject()->SetActive(false);
    if (engine::CanvasGroup* group = b->GetComponent<engine::CanvasGroup>()) {
      // Ends a running hint blink; without the kill the tween would go on changing the alpha reset
      // below.
      engine::Tweens::KillTarget(group);
      group->SetAlpha(1);
    }
  }
  // Empty slots borrow bottles whose element is not in the row. With elements 0 to 3 and select
  // {2, -1, 0}, the spares are 1 and 3: slot 1 takes bottle 1, and bottle 3 stays hidden.
  std::vector<ItemSortBottle*> spares;
  for (const auto& bottle : itemList)
    if (ItemSortBottle* b = bottle.Get(); b && std::find(select.begin(), select.end(), b->Index()) == select.end())
      spares.push_back(b);
  size_t spare = 0;
  for (size_t i = 0; i < select.size(); ++i) {
    const int v = select[i];
    ItemSortBottle* b = nullptr;
    bool open = false;
    if (v >= 0) {
      b = Bottle(v);
      if (!b) continue;
      b->transform()->SetSiblingIndex(static_cast<int>(i));
      b->gameObject()->SetActive(true);
      if (std::find(locked.begin(), locked.end(), v) != locked.end()) {
        b->SetSuccess(true);
        // Skips the SetShow below, which would make the locked bottle tappable again.
        continue;
      }
      open = true;
    } else {
      if (spare >= spares.size()) continue;
      b = spares[spare++];
      b->transform()->SetSiblingIndex(static_cast<int>(i));
      b->gameObject()->SetActive(true);
    }
    // The test for v >= 0 keeps a curSelect of -1 from matching the empty slots.
    if (v >= 0 && v == curSelect)
      b->PlayShow(open);
    else
      b->SetShow(open);
  }
}

void ItemSortList::ShowHint(int position, int element) {
  ItemSortBottle* b = Bottle(element);
  if (!b) return;
  if (b->transform()->GetSiblingIndex() != position)
    if (ItemSortBottle* other = AtPlace(position)) {
      // Read before the move, which changes it. In the order A b C D, hinting b at 3 gives A C D
      // b, then moving D to 1 gives A D C b, so C is back in its place.
      const int mine = b->transform()->GetSiblingIndex();
      b->transform()->SetSiblingIndex(position);
      other->transform()->SetSiblingIndex(mine);
    }
  b->gameObject()->SetActive(true);
  b->SetShow(true);
  engine::CanvasGroup* group = b->GetComponent<engine::CanvasGroup>();
  if (!group) group = b->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::Tweens::KillTarget(group);
  group->SetAlpha(0);
  engine::TweenFade(group, 1.0f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo).SetUpdate(true);
}

}  // namespace Kestrune
