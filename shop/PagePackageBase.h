#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class PackageComponent;
class Package_DataData;
class Shop_DataData;

// A page for any package: the layout its Package_Data row names is loaded under `packageRoot`, and the
// layout's buy and close actions reach the page. A purchase is granted by the store's "package" grant.
class PagePackageBase : public UIBase {
  ENGINE_TYPE(PagePackageBase, UIBase)
  ENGINE_FIELDS(PagePackageBase)

 public:
  KR_UI_PATH(PagePackageBase);

  engine::Ref<engine::Transform> packageRoot;
  engine::Ref<PackageComponent> instance;
  int packageIdx = -1;
  int location = -1;
  std::string place_log;
  const Package_DataData* packData = nullptr;
  const Shop_DataData* shopData = nullptr;

  int PackageIdx() const { return packageIdx_; }
  // Shows package `pid`; the page hides without its package or store row.
  void InitPackageId(int pid, int openLocation);
  void OnClickBuy(int pid);
  // Applies a package bought another way (the store's grant applies a store purchase itself).
  static void OnPurchasePackageItem(int pid);
  void OnClickClose();

 protected:
  void OnDestroy() override;

 private:
  void ReleaseLayout();
  int packageIdx_ = -1;
  int loadSerial_ = 0;
  engine::Ref<engine::GameObject> layout_;
};

}  // namespace Kestrune
