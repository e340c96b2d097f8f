#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// The shop page. So far the frame the HUD needs: focusing a section and the fly targets of its currency
// section; the sections' goods come with the shop.
class PageShop : public FullScreenUI {
  ENGINE_TYPE(PageShop, FullScreenUI)
  ENGINE_FIELDS(PageShop)

 public:
  KR_UI_PATH(PageShop);

  enum class ShopContentsType { Package = 0, Box = 1, Currency = 2 };

  // A currency of the currency section and where its icon sits.
  struct CurrencyTarget {
    ENGINE_FIELDS(CurrencyTarget)
   public:
    int currency = 0;
    engine::Ref<engine::Transform> target;
  };
  std::vector<CurrencyTarget> currencyTargets;

  // The section last asked for; the page shows it when it opens, or at once when it is open.
  ShopContentsType focusType = ShopContentsType::Package;

  void SetFocus(ShopContentsType type);
  // Shows the current section again after what it sells changed (an offer ended); the sections' goods come
  // with the shop, so it only focuses the section again.
  void RefreshCurPage() { SetFocus(focusType); }
  // The world position of the currency's icon in the currency section; the zero vector for a currency the
  // section does not sell.
  engine::Vector3 GetCurrencyPos(int currency) const;
};

}  // namespace Kestrune
