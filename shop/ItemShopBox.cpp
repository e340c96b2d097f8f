/*
 * Runs a shop cell for one box kind of the player's current main stage, including boxes of that
 * kind already held. SetData finds the box type and the stage's ratio row, then WatchHeldBoxes
 * follows the held count so that SetPriceType redraws the buttons when it changes. Advert, free
 * and held-box clicks end in SetBoxReward, which opens through PageGacha and reports the boxes to
 * missions, minigames and trophies. Selling and opening both depend on ratioTd, which stays null
 * when no row matches.
 */
#include "shop/ItemShopBox.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/DailyAdsData.h"
#include "player/ItemData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "shop/PageGacha.h"
#include "shop/PopupGachaOpen.h"
#include "shop/PopupGachaProbability.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopBox);
ENGINE_DEFINE_FIELDS(ItemShopBox) {
  fields.Add("invenBtn", &ItemShopBox::invenBtn)
      .Add("invenBtnText", &ItemShopBox::invenBtnText)
      .Add("invenIcon", &ItemShopBox::invenIcon)
      .Add("infoBtn", &ItemShopBox::infoBtn)
      .Add("contentOpenLock", &ItemShopBox::contentOpenLock);
}

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// The label is optional: if the cell has none, the value is dropped.
void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

}  // namespace

void ItemShopBox::Create() {
  ItemShopSlot::Create();
  // Both listeners go through this Ref, so a click after the cell is gone finds null and does
  // nothing.
  engine::Ref<ItemShopBox> self(this);
  if (engine::Button* b = invenBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopBox* cell = self.Get()) cell->OnClickInven();
    });
  if (engine::Button* b = infoBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemShopBox* cell = self.Get()) cell->OnClickInfo();
    });
}

void ItemShopBox::Init() {
  GameRoot* root = GameRoot::GetInstance();
  // While the content is closed the cell is hidden and the base Init is skipped, so it takes a
  // later Init call to bring it up.
  if (!root || !root->ContentsOpenSystem().IsOpen(contentOpenLock)) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  ItemShopSlot::Init();
}

void ItemShopBox::SetData() {
  if (setData) return;
  ItemShopSlot::SetData();
  if (!HasRow()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (adsData) {
    CheckAdsState();
    BindAdsButton(KrMaxProp::AdRewardType::ShopFreeBox);
  }
  if (shopTd->reward_type() == static_cast<int>(Config::RewardType::Box)) {
    const auto* types = root->Tables().GetTable<Box_Type>();
    typeTd = types ? types->GetData(shopTd->reward_index()) : nullptr;
    const int stage = root->UserData().mainData ? root->UserData().mainData->CurStageIdx : -1;
    // Both keys have to match. With stage 3 and box type 2, a row of stage 3 and type 1 is passed
    // over, and the first full match is kept. Without player data the stage is -1.
    if (const auto* ratios = typeTd ? root->Tables().GetTable<Box_Ratio>() : nullptr)
      for (const auto& row : ratios->DataList())
        if (row->stage() == stage && row->box_type() == typeTd->box_index()) {
          ratioTd = row.get();
          break;
        }
  }
  // A shop row whose reward type is not Box also ends here, since the search above is skipped for
  // it. Held boxes are then not watched, because there is no box index to compare with.
  if (!ratioTd) {
    engine::Log::Warning("ItemShopBox: Shop_Data row {} has no Box_Ratio row of stage {}; its buy buttons are hidden",
                         shopTd->index(), root->UserData().mainData ? root->UserData().mainData->CurStageIdx : -1);
    return;
  }
  WatchHeldBoxes();
}

// Links the cell to the player's held boxes of its kind. An item already in BoxData is watched
// directly; if there is none, the cell waits for one to be added to the list.
void ItemShopBox::WatchHeldBoxes() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !ratioTd) return;
  const int boxIdx = ratioTd->box_index();
  engine::Ref<ItemShopBox> self(this);
  auto watch = [self](const std::shared_ptr<ItemData>& item, bool skipFirst) {
    ItemShopBox* cell = self.Get();
    if (!cell) return;
    // From here on SetPriceType and the held-box click see the item; until then boxData is null
    // and counts as none held.
    cell->boxData = item;
    item->CountProperty
        .Subscribe([self, first = skipFirst](const int&) mutable {
          // The exchange returns the old flag and clears it, so at most the first notification is
          // dropped. An item found right away passes true, since nothing about it has changed yet.
          // One added later passes false, so that its first notification already redraws the
          // buttons.
          if (std::exchange(first, false)) return;
          if (ItemShopBox* box = self.Get()) box->SetPriceType();
        })
        .AddTo(cell->boxDispose_);
  };
  for (const auto& item : root->UserData().BoxData)
    if (item && item->ItemIdx == boxIdx) {
      watch(item, true);
      return;
    }
  root->UserData()
      .BoxData.ObserveAdd()
      .Subscribe([self, boxIdx, watch](const engine::ListAddEvent<std::shared_ptr<ItemData>>& e) {
        ItemShopBox* cell = self.Get();
        // Additions of other box kinds arrive here as well and are filtered out by the index.
        if (!cell || !e.value || e.value->ItemIdx != boxIdx) return;
        watch(e.value, false);
      })
      .AddTo(boxDispose_);
}

void ItemShopBox::SetBaseData() {
  if (!HasRow()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (engine::Image* image = icon.Get())
    if (Config* config = Config::Instance()) image->SetSprite(config->GetAtlasImg("dynamicshop", shopTd->image()).get());
  if (!typeTd || !root) return;
  const auto* stages = root->Tables().GetTable<Stage_Info>();
  const int stage = root->UserData().mainData ? root->UserData().mainData->CurStageIdx : -1;
  const Stage_InfoData* info = stages ? stages->GetData(stage) : nullptr;
  const std::string stageName = info ? LocalizeExtension::GetString(Config::Localize(), info->name()) : std::string();
  // The type's name is a format that takes the stage name; an unknown stage passes an empty
  // string.
  SetLabel(titleText, LocalizeExtension::GetFormat(Config::Localize(), typeTd->name(), stageName));
}

void ItemShopBox::SetPriceType() {
  if (!HasRow()) return;
  const int type = shopTd->price_type();
  // The order is free take, held box, then price. A gem row with a free take left and 3 boxes held
  // shows the free button first, the held-box button once the free take is used, and the gem
  // button only when the 3 boxes are gone.
  const bool free = adsData && adsData->IsFreeCount();
  const bool held = boxData && boxData->ItemCount() > 0;
  // Without its box nothing can be opened, so nothing is sold.
  const bool sells = ratioTd != nullptr;
  const bool priced = sells && !free && !held;
  KrUtility::SetActiveCheck(invenBtn.Get(), sells && held && !free);
  KrUtility::SetActiveCheck(adsBtn.Get(), priced && type == ShopSystem::PriceTypeAds);
  if (freeBtnText) KrUtility::SetActiveCheck(freeBtn.Get(), sells && (free || type == ShopSystem::PriceTypeFree));
  KrUtility::SetActiveCheck(gemBtn.Get(), priced && type == ShopSystem::PriceTypeGem);
  KrUtility::SetActiveCheck(iapBtn.Get(), priced && type == ShopSystem::PriceTypeIAP);
  if (!sells) return;
  if (free || type == ShopSystem::PriceTypeFree) {
    ShowFreeState(LocalizeExtension::GetString(Config::Localize(), "str_free"));
  }
  if (held && !free) {
    // With 3 boxes held the label reads 1/3.
    SetLabel(invenBtnText, engine::CompositeFormatter::Format("1/{0}", boxData->ItemCount()));
    // The icon name pads the box type to two digits, so type 2 asks for
    // DynamicShop_Icon_ShopBox_02.
    if (engine::Image* image = invenIcon.Get())
      if (Config* config = Config::Instance())
        image->SetSprite(
            config->GetAtlasImg("dynamicshop", engine::CompositeFormatter::Format("DynamicShop_Icon_ShopBox_{0:00}", ratioTd->box_type()))
                .get());
  }
  if (type == ShopSystem::PriceTypeGem) SetLabel(gemBtnText, std::to_string(ChargedGemPrice()));
  if (type == ShopSystem::PriceTypeIAP) SetLabel(iapBtnText, engine::CompositeFormatter::Format("{0}won", shopTd->price()));
}

void ItemShopBox::SetReward() { SetBoxReward(1); }

void ItemShopBox::SetBoxReward(int count) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !ratioTd) return;
  // A failed Open returns here, so boxes that were not opened are not counted anywhere below.
  // After a success each of the three systems gets the whole count in one call, such as 5 for five
  // boxes.
  if (!PageGacha::Open(ratioTd->box_index(), count, false)) return;
  root->MissionSystem().UpdateMission(MissionSystem::MissionType::BoxOpen, engine::BigInteger(count), -1);
  root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::OpenGacha, engine::BigInteger(count));
  root->TrophySystem().AddAchieve(TrophySystem::AchieveType::BoxOpen, engine::BigInteger(count));
}

void ItemShopBox::OnClickInven() {
  // A stale button with no box held opened one for nothing.
  if (!boxData || boxData->ItemCount() < 1) {
    SetPriceType();
    return;
  }
  const int held = boxData->ItemCount();
  // A single held box is opened at once, as there is nothing to choose. From two upwards a popup
  // asks how many.
  if (held < 2) {
    boxData->AddCount(-1);
    SetReward();
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !ratioTd) return;
  engine::Ref<ItemShopBox> self(this);
  // The box type and held count are copied into the callback, so setting up the popup does not
  // need the cell.
  root->UISystem().OpenUI<PopupGachaOpen>([self, type = ratioTd->box_type(), held](PopupGachaOpen* popup) {
    popup->Init(type, held, [self](int n) {
      ItemShopBox* cell = self.Get();
      if (!cell || !cell->boxData) return;
      // The held count may have changed while the popup was up.
      const int count = std::min(n, cell->boxData->ItemCount());
      // A choice of 5 with only 2 boxes left opens 2. If none are left the count is 0, and the
      // buttons are redrawn instead.
      if (count < 1) {
        cell->SetPriceType();
        return;
      }
      // The same clamped count is taken off and then opened, so the two cannot differ.
      cell->boxData->AddCount(-count);
      cell->SetBoxReward(count);
    });
  });
}

void ItemShopBox::OnClickInfo() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !ratioTd) return;
  // Only the table row is captured, not the cell, so the popup does not depend on the cell still
  // being there.
  const Box_RatioData* td = ratioTd;
  root->UISystem().OpenUI<PopupGachaProbability>([td](PopupGachaProbability* popup) { popup->Init(*td); });
}

void ItemShopBox::OnClickAds() {
  SetReward();
  UseCount();
  SendLog(1);
  // This runs after UseCount so that the advert state is taken from the updated counter.
  CheckAdsState();
}

void ItemShopBox::OnClickFree() {
  if (!HasRow()) return;
  if (!adsData) {
    engine::Log::Warning("ItemShopBox: free Shop_Data row {} has no daily counter; it opens nothing", shopTd->index());
    return;
  }
  // One box per free take: without this a free row opened boxes at every click.
  if (!CanTakeFree()) return;
  SetReward();
  SendLog(0);
  // The take is used up before SetPriceType, which asks IsFreeCount again to choose the button to
  // show next.
  UseCount();
  SetPriceType();
  UpdateBadge(static_cast<int>(Category::EnableFreeBox));
  UpdateBadge(static_cast<int>(Category::EnableAdsBox));
}

void ItemShopBox::OnClickGem() {
  // The ratio row is checked before BuyWithGems, so a cell without a box to open spends no gems.
  // The log entry is sent only when the purchase succeeds.
  if (HasRow() && ratioTd && BuyWithGems(ChargedGemPrice(), nullptr)) SendLog(3);
}

void SendBoxLog(int boxIndex, int type) {
  GameRoot* root = GameRoot::GetInstance();
  // Without a GameRoot, player data or stage data the event is still sent, with lv as 0.
  const StageData* stage =
      root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_kettle",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("idx", int64_t{boxIndex}),
                             KrParameter("type", int64_t{type})});
}

// An idx of -1 in the log means that the cell had no ratio row.
void ItemShopBox::SendLog(int type) const { SendBoxLog(ratioTd ? ratioTd->box_index() : -1, type); }

void ItemShopBox::OnDestroy() {
  // These subscriptions hang on the player's box list and item counts, not on the cell, so the
  // cell has to drop them itself when it is destroyed.
  boxDispose_.Clear();
  ItemShopSlot::OnDestroy();
}

}  // namespace Kestrune
