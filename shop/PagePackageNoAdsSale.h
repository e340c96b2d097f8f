#pragma once

#include "shop/PagePackageNoAds.h"

namespace Kestrune {

// The no-ads sale (package 5): the no-ads page with its own discount beside the one of the no-ads package.
class PagePackageNoAdsSale : public PagePackageNoAds {
  ENGINE_TYPE(PagePackageNoAdsSale, PagePackageNoAds)
  ENGINE_FIELDS(PagePackageNoAdsSale)

 public:
  KR_UI_PATH(PagePackageNoAdsSale);

  engine::Ref<engine::Text> noAdsDiscountText;

  void Init(int openLocation) override;
  void SetPrice() override;

 protected:
  void OnHideAfter() override;
};

}  // namespace Kestrune
