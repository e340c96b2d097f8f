#pragma once

#include <functional>
#include <map>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "services/KrAnalyticsProp.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardSeasonal;
class ItemCardTotal;
class ItemShopSeasonalPackage;

// The seasonal shortage: the facility or manager cards and the elixir an upgrade lacks, priced in gems and
// bought at once; the caller grants what was bought and repeats its upgrade.
class PopupSeasonalLackCurrency : public UIBase {
  ENGINE_TYPE(PopupSeasonalLackCurrency, UIBase)
  ENGINE_FIELDS(PopupSeasonalLackCurrency)

 public:
  KR_UI_PATH(PopupSeasonalLackCurrency);

  // One line of what is missing.
  struct CurrencyInfo {
    ENGINE_FIELDS(CurrencyInfo)
   public:
    engine::Ref<engine::GameObject> Root;
    engine::Ref<ItemCardTotal> Item;
    engine::Ref<ItemCardSeasonal> ItemSeasonal;
    engine::Ref<engine::Text> ValueText;

    void SetFacility(int idx, int value) const;
    void SetManager(int idx, int value) const;
    void Set(int id, int value) const;
  };

  std::vector<CurrencyInfo> infoList;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> gemText;
  engine::Ref<ItemCardSeasonal> itemCard;
  engine::Ref<engine::Text> curLevelText;
  engine::Ref<engine::Text> nextLevelText;
  engine::Ref<ItemShopSeasonalPackage> itemPackage;

  int gemPrice = 0;
  std::function<void()> buyAction;
  KrAnalyticsProp::LogCostCashType logType = KrAnalyticsProp::LogCostCashType::None;
  int elixir_gem_cost = 0;
  // Gems per card by manager grade; a grade without a price sells no cards.
  std::map<int, int> seasonal_manager_gem_cost_grade;
  int facility_card_gem_cost = 0;
  // A manager's cards could not be priced (its grade has none): the purchase is refused.
  bool unpriced = false;

  // `type` is SFacility (10) or SManager (7).
  void Init(int type, int idx, int curLevel, int cardCount, int matCount, KrAnalyticsProp::LogCostCashType location,
            std::function<void()> buyEvent);
  void OnClickBuy();

  // The grades whose card price the popup reads.
  static constexpr int kFirstPricedGrade = 1;
  static constexpr int kLastPricedGrade = 3;
  // Gems for `cardCount` cards at `perCard` each and `matCount` elixir at `perElixir` each.
  static int Price(int cardCount, int perCard, int matCount, int perElixir);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ReadPrices();
};

}  // namespace Kestrune
