#pragma once

#include <vector>

#include "seasonal/screens/PageSeasonalPackage.h"

namespace Kestrune {

// An automation pack (18 to 22): the facility it automates and its manager, the manager level that automates
// it, the income before and after and the reward cards.
class PageSeasonalPackageAutomate : public PageSeasonalPackageBase {
  ENGINE_TYPE(PageSeasonalPackageAutomate, PageSeasonalPackageBase)
  ENGINE_FIELDS(PageSeasonalPackageAutomate)

 public:
  KR_UI_PATH(PageSeasonalPackageAutomate);

  engine::Ref<engine::Image> managerIcon;
  engine::Ref<engine::GameObject> levelObj;
  engine::Ref<engine::Text> nextLvText;
  std::vector<engine::Ref<engine::Image>> facilityIcon;
  engine::Ref<engine::Text> facilityText;
  engine::Ref<engine::GameObject> revenueRoot;
  engine::Ref<engine::Text> beforeRevenueText;
  engine::Ref<engine::Text> afterRevenueText;
  // Cards, grown on demand by cloning the first.
  std::vector<engine::Ref<ItemCardSeasonal>> itemList;
  std::vector<engine::Ref<engine::GameObject>> autoObjs;
  engine::Ref<engine::GameObject> benefitRoot;

  void Init(int location, int packageIdx);
  // Exactly `size` cards visible.
  void CheckItemSize(size_t size);

 protected:
  int SortFolder() const override { return 2; }
};

// Exactly `size` of `cards` visible, cloning the first card under its parent while there are too few.
void CheckSeasonalCardSize(std::vector<engine::Ref<ItemCardSeasonal>>& cards, size_t size);

}  // namespace Kestrune
