/*
 * Shows or hides a block of shop cells and passes its life-cycle calls on to them. Init settles
 * visibility first: a seasonal or content condition is tested, and the cells are initialised only
 * when the block is to be shown. The currency block also ties its count text to the player's data,
 * and those subscriptions stay in disposables until UnBinding or the next Init that gets past the
 * content test. Since OnDestroy runs UnBinding too, UnBinding has to work on a block that was
 * never initialised.
 */
#include "shop/IShopContents.h"

#include <utility>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ItemShopSlot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(IShopContents);
ENGINE_DEFINE_FIELDS(IShopContents) { fields.Add("items", &IShopContents::items); }
ENGINE_REGISTER_COMPONENT(ShopContentsCurrency);
ENGINE_DEFINE_FIELDS(ShopContentsCurrency) { fields.Add("contentsOpen", &ShopContentsCurrency::contentsOpen); }
ENGINE_REGISTER_COMPONENT(ShopContentsSeasonalMoney);
ENGINE_REGISTER_COMPONENT(ShopContentsSubCurrency);
ENGINE_DEFINE_FIELDS(ShopContentsSubCurrency) {
  fields.Add("countText", &ShopContentsSubCurrency::countText)
      .Add("iconTrans", &ShopContentsSubCurrency::iconTrans)
      .Add("currencyID", &ShopContentsSubCurrency::currencyID);
}

void IShopContents::Init() {
  for (auto& item : items)
    if (ItemShopSlot* cell = item.Get()) cell->Init();
}

void IShopContents::UnBinding() {
  for (auto& item : items)
    if (ItemShopSlot* cell = item.Get()) cell->UnBinding();
}

void IShopContents::Refresh() {
  for (auto& item : items)
    if (ItemShopSlot* cell = item.Get()) cell->Refresh();
}

bool ShopContentsCurrency::IsContentOpen() const {
  // None means the block has no condition; with any other index a missing GameRoot counts as
  // closed.
  if (contentsOpen == ContentsOpenIndex::None) return true;
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ContentsOpenSystem().IsOpen(contentsOpen);
}

void ShopContentsCurrency::Init() {
  const bool open = IsContentOpen();
  KrUtility::SetActiveCheck(gameObject(), open);
  if (open) IShopContents::Init();
}

void ShopContentsCurrency::SetBuyCallback(std::function<void(int)> done) {
  for (auto& item : items)
    if (ItemShopSlot* cell = item.Get()) cell->OnBuy = done;
}

void ShopContentsCurrency::SetLocation(InAppPurchaseLocation where) {
  for (auto& item : items)
    if (ItemShopSlot* cell = item.Get()) cell->location = where;
}

void ShopContentsSeasonalMoney::Init() {
  GameRoot* root = GameRoot::GetInstance();
  const bool shown = root && root->SeasonalSystem().GetOfflineReward() > engine::BigInteger(0);
  KrUtility::SetActiveCheck(gameObject(), shown);
  // The base Init tests contentsOpen as well and can hide the block again, so both conditions must
  // hold for the cells to be initialised.
  if (shown) ShopContentsCurrency::Init();
}

void ShopContentsSubCurrency::Init() {
  if (!IsContentOpen()) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  // Dropping the old subscriptions first keeps a repeated Init from updating the text twice for
  // one change.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  // The subscriptions hold a Ref and look the block up on each value instead of keeping a raw
  // this.
  engine::Ref<ShopContentsSubCurrency> self(this);
  auto show = [self](const engine::BigInteger& value) {
    if (ShopContentsSubCurrency* block = self.Get())
      if (engine::Text* t = block->countText.Get()) t->SetText(KrUtility::CalculateMoneyToString(value));
  };
  if (root) {
    UserDataSystem& user = root->UserData();
    switch (currencyID) {
      case Config::CurrencyID::SeasonalMaterial:
        if (user.seasonalData && user.seasonalData->StageData)
          user.seasonalData->StageData->material.Subscribe(show).AddTo(disposables);
        break;
      // Potion and MagicStone are plain ints, widened here so that show can format every currency
      // the same way.
      case Config::CurrencyID::Potion: user.Potion.Subscribe([show](const int& v) { show(engine::BigInteger(v)); }).AddTo(disposables); break;
      case Config::CurrencyID::MagicStone:
        user.MagicStone.Subscribe([show](const int& v) { show(engine::BigInteger(v)); }).AddTo(disposables);
        break;
      default: break;
    }
  }
  ShopContentsCurrency::Init();
}

void ShopContentsSubCurrency::UnBinding() {
  disposables.Clear();
  IShopContents::UnBinding();
}

}  // namespace Kestrune
