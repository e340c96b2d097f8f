/*
 * Shows a manager offer that fits the current stage and opens its popup on a tap. Subscribe
 * collects the stage's managers, listens for changes in the number of offers and calls Refresh.
 * Refresh chooses curData by matching offers against curManagerList, then sets the visibility, the
 * text and the icon. The tap listener from Awake reads the same curData, so it opens the offer on
 * display.
 */
#include "ui/HudManagerPackButton.h"

#include <algorithm>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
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
#include "player/ManagerData.h"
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

void HudManagerPackButton::Awake() {
  engine::Ref<HudManagerPackButton> self(this);
  if (engine::Button* open = openBtn.Get())
    open->onClick().AddListener([self] {
      HudManagerPackButton* button = self.Get();
      GameRoot* root = GameRoot::GetInstance();
      if (!button || !button->curData || !root) return;
      // The popup callback gets its own shared pointer, so the offer stays alive even if Refresh
      // replaces curData before the callback runs.
      std::shared_ptr<ManagerPackageData> data = button->curData;
      root->UISystem().OpenUI<PopupPackageManager>(
          [data](PopupPackageManager* popup) { popup->Init(data, InAppPurchaseLocation::hud); });
    });
}

void HudManagerPackButton::Subscribe() {
  // Empties the manager list and the subscriptions, so a second call does not add to the first.
  Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  const int stage = user.mainData && user.mainData->StageData ? user.mainData->StageData->StageIdx : 0;
  // The manager system keeps a record for every Manager_Info row.
  for (const auto& manager : root->ManagerSystem().GetStageManagerList(stage))
    if (manager) curManagerList.push_back(manager->idx);
  if (user.ShopData) {
    engine::Ref<HudManagerPackButton> self(this);
    user.ShopData->ManagerPackages.ObserveCountChanged().Subscribe([self](int) {
      if (HudManagerPackButton* button = self.Get()) button->Refresh();
    }).AddTo(disposables);
  }
  // Shows the present offers without waiting for a count change. Without shop data no offer is
  // found and the button hides.
  Refresh();
}

void HudManagerPackButton::Refresh() {
  GameRoot* root = GameRoot::GetInstance();
  // With no game root or object left there is nothing to update, so the button stops listening.
  if (!root || !gameObject()) {
    disposables.Clear();
    return;
  }
  curData = nullptr;
  // The loop has no early exit, so the last match wins: offers for managers 3, 8 and 5 with 3 and
  // 5 on this stage end with the offer for 5.
  if (const auto& shop = root->UserData().ShopData)
    for (const auto& offer : shop->ManagerPackages)
      if (offer && std::find(curManagerList.begin(), curManagerList.end(), offer->mIdx) != curManagerList.end())
        curData = offer;
  KrUtility::SetActiveCheck(gameObject(), curData != nullptr);
  if (!curData) return;
  RefreshText();
  Config* config = Config::Instance();
  // Manager 3 gives the key HUD_Icon_Package_Manager_3.
  auto sprite = config ? config->GetAtlasImg("hud", engine::CompositeFormatter::Format(IconFormat, curData->mIdx))
                       : nullptr;
  if (engine::Image* icon = iconImage.Get(); icon && sprite) {
    icon->SetSprite(sprite.get());
    // Keeps the sprite alive for the image, which was given only a raw pointer. If no sprite was
    // found, the earlier icon stays.
    iconSprite_ = sprite;
  }
}

void HudManagerPackButton::RefreshText() {
  if (!curData) return;
  GameRoot* root = GameRoot::GetInstance();
  const Manager_InfoData* row = root ? root->ManagerSystem().GetManagerInfoTd(curData->mIdx) : nullptr;
  const Localize* texts = Config::Localize();
  // A manager without a table row gets an empty name, and the text is still set.
  const std::string name = row ? LocalizeExtension::GetString(texts, row->name()) : std::string();
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetFormat(texts, NameKey, name));
}

void HudManagerPackButton::Clear() {
  // curData and the icon are left alone, so what is on display changes only with the next Refresh.
  curManagerList.clear();
  disposables.Clear();
}

}  // namespace Kestrune
