#include "shop/ItemShopManagerPackage.h"

#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "shop/PopupPackageManager.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopManagerPackage);
ENGINE_DEFINE_FIELDS(ItemShopManagerPackage) {
  fields.Add("iconImage", &ItemShopManagerPackage::iconImage)
      .Add("timeText", &ItemShopManagerPackage::timeText);
}

namespace {

bool StillOffered(const std::shared_ptr<ManagerPackageData>& data) {
  GameRoot* root = GameRoot::GetInstance();
  return data && root && root->ShopSystem().GetManagerPackageData(data->mIdx) == data;
}

}  // namespace

void ItemShopManagerPackage::SetUserData(std::shared_ptr<ManagerPackageData> data) {
  UnBinding();
  GameRoot* root = GameRoot::GetInstance();
  const bool ofStage = data && root && root->ManagerSystem().curStageManagerDict.contains(data->mIdx);
  if (!ofStage) {
    gameObject()->SetActive(false);
    return;
  }
  userData = std::move(data);
  if (engine::Image* icon = iconImage.Get())
    if (Config* config = Config::Instance())
      icon->SetSprite(
          config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Manager_{0}", userData->mIdx))
              .get());
  Refresh();
}

void ItemShopManagerPackage::UnBinding() {
  ItemShopPackage::UnBinding();
  onPopupOpen = nullptr;
  onPopupHide = nullptr;
  userData.reset();
  disposables.Clear();
}

void ItemShopManagerPackage::Refresh() {
  disposables.Clear();
  const bool shown = StillOffered(userData);
  gameObject()->SetActive(shown);
  if (!shown) return;
  engine::Ref<ItemShopManagerPackage> self(this);
  userData->remainTime
      .Subscribe([self](const int& seconds) {
        ItemShopManagerPackage* cell = self.Get();
        if (engine::Text* t = cell ? cell->timeText.Get() : nullptr)
          t->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposables);
}

bool ItemShopManagerPackage::IsPackageBuyable() { return StillOffered(userData); }

void ItemShopManagerPackage::RefreshText() {
  if (userData && timeText)
    timeText->SetText(ProjectUtility::GetTimeStringFormattingShort(userData->remainTime.Value(), true, true));
}

void ItemShopManagerPackage::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const InAppPurchaseLocation location =
      fixLocation == -1 ? InAppPurchaseLocation::shop : static_cast<InAppPurchaseLocation>(fixLocation);
  std::function<void()> opened = onPopupOpen;
  std::function<void()> hidden = onPopupHide;
  root->UISystem().OpenUI<PopupPackageManager>(
      [data = userData, location, opened](PopupPackageManager* popup) {
        popup->Init(data, location);
        if (opened) opened();
      },
      [hidden] {
        if (hidden) hidden();
      });
}

void ItemShopManagerPackage::OnDestroy() {
  UnBinding();
  ItemShopPackage::OnDestroy();
}

}  // namespace Kestrune
