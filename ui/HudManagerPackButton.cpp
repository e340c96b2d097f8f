#include "ui/HudManagerPackButton.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/PopupPackageManager.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudManagerPackButton);
ENGINE_DEFINE_FIELDS(HudManagerPackButton) {
  fields.Add("openBtn", &HudManagerPackButton::openBtn)
      .Add("nameText", &HudManagerPackButton::nameText)
      .Add("iconImage", &HudManagerPackButton::iconImage);
}

namespace {
Manager_Info* Managers() {
  Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<Manager_Info>() : nullptr;
}
}  // namespace

void HudManagerPackButton::Awake() {
  engine::Ref<HudManagerPackButton> self(this);
  if (engine::Button* open = openBtn.Get())
    open->onClick().AddListener([self] {
      HudManagerPackButton* button = self.Get();
      GameRoot* root = GameRoot::GetInstance();
      if (!button || !button->curData || !root) return;
      std::shared_ptr<ManagerPackageData> data = button->curData;
      root->UISystem().OpenUI<PopupPackageManager>(
          [data](PopupPackageManager* popup) { popup->Init(data, InAppPurchaseLocation::hud); });
    });
}

void HudManagerPackButton::Subscribe() {
  Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  const int stage = user.mainData && user.mainData->StageData ? user.mainData->StageData->StageIdx : 0;
  if (Manager_Info* managers = Managers())
    for (const auto& row : managers->DataList())
      if (row->stage() == stage) curManagerList.push_back(row->index());
  if (user.ShopData) {
    engine::Ref<HudManagerPackButton> self(this);
    user.ShopData->ManagerPackages.ObserveCountChanged().Subscribe([self](int) {
      if (HudManagerPackButton* button = self.Get()) button->Refresh();
    }).AddTo(disposables);
  }
  Refresh();
}

void HudManagerPackButton::Refresh() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !gameObject()) {
    disposables.Clear();
    return;
  }
  curData = nullptr;
  if (const auto& shop = root->UserData().ShopData)
    for (const auto& offer : shop->ManagerPackages)
      if (offer && std::find(curManagerList.begin(), curManagerList.end(), offer->mIdx) != curManagerList.end())
        curData = offer;
  KrUtility::SetActiveCheck(gameObject(), curData != nullptr);
  if (!curData) return;
  RefreshText();
  Config* config = Config::Instance();
  auto sprite = config ? config->GetAtlasImg("hud", engine::CompositeFormatter::Format(IconFormat, curData->mIdx))
                       : nullptr;
  if (engine::Image* icon = iconImage.Get(); icon && sprite) {
    icon->SetSprite(sprite.get());
    iconSprite_ = sprite;
  }
}

void HudManagerPackButton::RefreshText() {
  if (!curData) return;
  Manager_Info* managers = Managers();
  const Manager_InfoData* row = managers ? managers->GetData(curData->mIdx) : nullptr;
  const Localize* texts = Config::Localize();
  const std::string name = row ? LocalizeExtension::GetString(texts, row->name()) : std::string();
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetFormat(texts, NameKey, name));
}

void HudManagerPackButton::Clear() {
  curManagerList.clear();
  disposables.Clear();
}

}  // namespace Kestrune
