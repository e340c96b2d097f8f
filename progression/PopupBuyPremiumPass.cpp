/*
 * Fills a purchase popup from the shop, package and rank tables, starts the store purchase and
 * registers what a finished one grants. InitMagicPass has to run first, because it stores the shop
 * row without which OnClickBuy does nothing. The purchase carries the current stage in its
 * payload, and the registered grant parses that stage again on delivery. Neither the grant nor
 * AfterPurchase touches popup state, so both work when the popup is gone.
 */
#include "progression/PopupBuyPremiumPass.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PageMagicPass.h"
#include "progression/PassSystem.h"
#include "progression/PopupHelpinfoPass.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBuyPremiumPass);
ENGINE_REGISTER_COMPONENT(PopupHelpinfoPass);
ENGINE_REGISTER_COMPONENT(PopupHelpinfoMagicPassSlot);

ENGINE_DEFINE_FIELDS(PopupBuyPremiumPass) {
  fields.Add("itemList", &PopupBuyPremiumPass::itemList)
      .Add("buyBtn", &PopupBuyPremiumPass::buyBtn)
      .Add("buyBtnText", &PopupBuyPremiumPass::buyBtnText)
      .Add("valueTagObj", &PopupBuyPremiumPass::valueTagObj)
      .Add("discountText", &PopupBuyPremiumPass::discountText)
      .Add("originPriceText", &PopupBuyPremiumPass::originPriceText)
      .Add("location", &PopupBuyPremiumPass::location);
}

namespace {

// Reads as stage 1 without main player data, so the preview and the payload still get a positive
// stage.
int CurrentStage() {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->mainData ? user->mainData->CurStageIdx : 1;
}

// Null without main player data; AfterPurchase then logs 0 for stage and level, unlike
// CurrentStage, which falls back to 1.
StageData* MainStage() {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}

}  // namespace

void PopupBuyPremiumPass::Awake() {
  UIBase::Awake();
  // The listener keeps a Ref and resolves it on each click instead of holding a raw pointer to the
  // popup.
  engine::Ref<PopupBuyPremiumPass> self(this);
  if (engine::Button* button = buyBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupBuyPremiumPass* popup = self.Get()) popup->OnClickBuy();
    });
}

void PopupBuyPremiumPass::InitMagicPass() {
  passType = PassType::Magic;
  const Tables* tables = Tables::Instance();
  const auto* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  shopTd = shop ? shop->GetData(PassSystem::PremiumPassShopIdx) : nullptr;
  if (!shopTd) {
    engine::Log::Warning("PopupBuyPremiumPass: Shop_Data has no row {}; the pass cannot be sold",
                         PassSystem::PremiumPassShopIdx);
    // shopTd is null on this path, so OnClickBuy would return early as well; prices and reward
    // cards stay unfilled.
    if (engine::Button* button = buyBtn.Get()) button->SetInteractable(false);
    return;
  }
  // A non-null shopTd came out of tables, so tables needs no further null check below. The shop
  // row's reward_index is the key of its package row.
  const auto* packages = tables->GetTable<Package_Data>();
  const Package_DataData* package = packages ? packages->GetData(shopTd->reward_index()) : nullptr;
  if (engine::Text* text = buyBtnText.Get()) text->SetText(engine::CompositeFormatter::Format("{0}won", shopTd->price()));
  // A missing package row counts as no discount.
  const int discount = package ? package->show_discount() : 0;
  const bool discounted = discount > 0;
  if (discounted) {
    if (engine::Text* text = discountText.Get()) text->SetText(std::to_string(discount));
    if (engine::Text* text = originPriceText.Get())
      text->SetText(std::to_string(ShopSystem::GetOriginPrice(shopTd->price(), discount)));
  }
  // Set in both cases, so a popup filled again without a discount does not keep showing the
  // earlier price and tag.
  KrUtility::SetActiveCheck(originPriceText.Get(), discounted);
  KrUtility::SetActiveCheck(valueTagObj.Get(), discounted);

  // Every premium reward of the stage's ranks, summed by kind.
  Config::RewardInfoList preview;
  const engine::BigInteger income = ProjectUtility::GetAcademyReward();
  const int stage = CurrentStage();
  if (const Pass_Rank* ranks = tables->GetTable<Pass_Rank>())
    for (const auto& row : ranks->DataList()) {
      // A premium type of -1 marks a rank without a premium reward.
      if (!row || row->stage() != stage || row->rank_reward_premium_type() == -1) continue;
      engine::BigInteger amount(row->rank_reward_premium_value());
      // Money is stored as a multiple of the academy reward: a value of 30 with an income of 200
      // is previewed as 6000. Other kinds show the table value unchanged.
      if (row->rank_reward_premium_type() == Config::TypeCurrency && row->rank_reward_premium_index() == Config::IdMoney)
        amount = amount * income;
      preview.Add(row->rank_reward_premium_type(), row->rank_reward_premium_index(), amount);
    }
  const std::vector<Config::RewardInfo>& list = preview.ToList();
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(list.size()));
  // Bounded by both lists, so a card count that differs from the reward count never reads past
  // either end.
  for (size_t i = 0; i < itemList.size() && i < list.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(list[i]);
}

void PopupBuyPremiumPass::OnClickBuy() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !shopTd) return;
  engine::Ref<PopupBuyPremiumPass> self(this);
  const PassType type = passType;
  // The payload is fixed at the click: on stage 3 it is "pass:3", and the grant handler gets its
  // stage from that number.
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), location,
      [self, type] {
        // Runs whether or not the popup still exists, and before the hide; only the hide needs the
        // popup.
        if (type == PassType::Magic) AfterPurchase();
        if (PopupBuyPremiumPass* popup = self.Get()) popup->Hide();
      },
      {}, std::string(kPayloadKind) + ":" + std::to_string(CurrentStage()));
}

void PopupBuyPremiumPass::AfterPurchase() {
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(GameNotificationSystem::NotificationCategory::EnablePassReward, -1);
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = MainStage();
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_pass_premium",
                            {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("idx", int64_t{root ? root->PassSystem().rankProp.Value() : 0})});
  PageMagicPass* page = root ? root->UISystem().GetUI<PageMagicPass>() : nullptr;
  // A page that is loaded but not active is left alone. On an active one the premium state is
  // refreshed before the animation starts.
  if (page && page->gameObject()->activeInHierarchy()) {
    page->CheckPremium(false);
    page->PlayBuyPremiumAni();
  }
}

void PopupBuyPremiumPass::RegisterPurchaseGrant(ShopSystem& shop) {
  // Accepts a positive number that fills the whole argument, else gives -1: "3" gives 3, while
  // "3a" (one of two characters used), "0", an empty text and a number too big for int all give
  // -1.
  auto stageOf = [](const std::string& argument) {
    try {
      size_t used = 0;
      const int stage = std::stoi(argument, &used);
      return used == argument.size() && stage > 0 ? stage : -1;
    } catch (const std::exception&) {
      return -1;
    }
  };
  // The handler keeps the shop by reference, so the shop must outlive the registration.
  shop.RegisterPurchaseGrant(
      kPayloadKind, [stageOf](const std::string& argument) { return stageOf(argument) > 0; },
      [stageOf, &shop](const std::string& argument) {
        const int stage = stageOf(argument);
        // A mismatch only warns and the grant still goes ahead: bought on stage 3 and delivered on
        // stage 4, the purchase counts for stage 4.
        if (stage != CurrentStage())
          engine::Log::Warning("PopupBuyPremiumPass: the premium pass bought on stage {} goes to the pass of stage {}",
                               stage, CurrentStage());
        // The pass records premium itself: the shop's package grant would also count package 12 as bought.
        shop.ApplyPackage(12, false, true);
        // Empty, as the handler lists no reward items of its own; its whole effect is the
        // ApplyPackage call.
        return std::vector<Config::RewardInfo>{};
      });
}

}  // namespace Kestrune
