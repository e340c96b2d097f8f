/*
 * Binds a shop cell to one seasonal package and keeps its looks, price, countdown and visibility
 * in step with it. The Init variants record what the cell stands for in mIdx, fIdx and subIdx;
 * Bind then looks up the package and shop rows, which the setters read, and starts the common
 * Init. SetTimer follows the running offer, and when that offer is removed, or the package popup
 * calls back, the cell is bound again or hidden. Rapid support differs: CheckRapidSupport decides
 * its visibility instead of Refresh.
 */
#include "shop/ItemShopSeasonalPackage.h"

#include <algorithm>
#include <memory>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopSeasonalPackage);
ENGINE_DEFINE_FIELDS(ItemShopSeasonalPackage) {
  fields.Add("bgImg", &ItemShopSeasonalPackage::bgImg)
      .Add("tileImg", &ItemShopSeasonalPackage::tileImg)
      .Add("iapSubBtn", &ItemShopSeasonalPackage::iapSubBtn)
      .Add("timeRoot", &ItemShopSeasonalPackage::timeRoot)
      .Add("timeText", &ItemShopSeasonalPackage::timeText)
      .Add("descText", &ItemShopSeasonalPackage::descText)
      .Add("originPriceText", &ItemShopSeasonalPackage::originPriceText)
      .Add("originPriceRoot", &ItemShopSeasonalPackage::originPriceRoot)
      .Add("discountRoot", &ItemShopSeasonalPackage::discountRoot)
      .Add("discountText", &ItemShopSeasonalPackage::discountText)
      .Add("itemList", &ItemShopSeasonalPackage::itemList)
      .Add("fixLocation", &ItemShopSeasonalPackage::fixLocation);
}

namespace {

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

SeasonalStageData* SeasonalStage(GameRoot& root) {
  UserDataSystem& user = root.UserData();
  return user.seasonalData ? user.seasonalData->StageData.get() : nullptr;
}

// One static object serves all cells. A member left empty falls back to the seasonal system on its
// own, so a catalogue may answer just one of the three questions.
ItemShopSeasonalPackage::Catalogue& CatalogueAnswers() {
  static ItemShopSeasonalPackage::Catalogue catalogue;
  return catalogue;
}

int ContainsReward(SeasonalSystem& seasonal, Config::RewardType type, int idx, int& subIdx) {
  const auto& ask = CatalogueAnswers().containsReward;
  return ask ? ask(static_cast<int>(type), idx, subIdx) : seasonal.GetContainsRewardPackages(static_cast<int>(type), idx, subIdx);
}

std::vector<int> AutomatePackages() {
  const auto& ask = CatalogueAnswers().automatePackages;
  return ask ? ask() : SeasonalSystem::GetPackageIndexListAutomate();
}

// `own`: the package's own list, asked without a facility.
std::vector<Config::RewardInfo> PackageRewards(const SeasonalSystem& seasonal, int package, int subIdx, bool own) {
  if (const auto& ask = CatalogueAnswers().rewards) return ask(package, own ? -1 : subIdx);
  return own ? seasonal.GetPackageRewardList(package) : seasonal.GetPackageRewardList(package, subIdx);
}

bool HoldsCard(const std::vector<Config::RewardInfo>& rewards, int type, int idx) {
  return std::any_of(rewards.begin(), rewards.end(),
                     [&](const Config::RewardInfo& r) { return r.type == type && r.idx == idx; });
}

}  // namespace

void ItemShopSeasonalPackage::SetCatalogue(Catalogue catalogue) { CatalogueAnswers() = std::move(catalogue); }

int ItemShopSeasonalPackage::packageIdx() const { return packTd ? packTd->index() : -1; }

void ItemShopSeasonalPackage::Create() {
  engine::Ref<ItemShopSeasonalPackage> self(this);
  auto bind = [self](engine::Button* button) {
    if (!button) return;
    button->onClick().AddListener([self] {
      if (ItemShopSeasonalPackage* cell = self.Get()) cell->OnClickIAP();
    });
  };
  bind(iapBtn.Get());
  bind(iapSubBtn.Get());
  // A gem-priced package (rapid support) opens its screen too, so no shown button is dead.
  bind(gemBtn.Get());
}

// The lookup fills subIdx before Bind runs, because Bind ends in Refresh, whose buyability test
// reads it.
void ItemShopSeasonalPackage::InitManager(int idx) {
  mIdx = idx;
  fIdx = -1;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int package = ContainsReward(root->SeasonalSystem(), Config::RewardType::SManager, idx, subIdx);
  Bind(package);
}

// mIdx must be cleared here: Rebind and CheckRapidSupport test it first, so a manager left from an
// earlier binding would win over the facility.
void ItemShopSeasonalPackage::InitFacility(int idx) {
  fIdx = idx;
  mIdx = -1;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int package = ContainsReward(root->SeasonalSystem(), Config::RewardType::SFacility, idx, subIdx);
  Bind(package);
}

// The package is fixed, so the catalogue is not asked for one. The facility's manager goes into
// mIdx, which sends CheckRapidSupport down its manager branch. Without a manager the rows are
// dropped, so the cell keeps no old package.
void ItemShopSeasonalPackage::InitRapidSupport(int facilityIdx) {
  subIdx = facilityIdx;
  fIdx = -1;
  mIdx = -1;
  GameRoot* root = GameRoot::GetInstance();
  std::shared_ptr<ManagerData> manager = root ? root->SeasonalSystem().GetManagerDataFacility(facilityIdx) : nullptr;
  if (!manager) {
    packTd = nullptr;
    shopTd = nullptr;
    tableIdx = -1;
    Hide();
    return;
  }
  mIdx = manager->idx;
  Bind(RapidSupport);
}

// With mIdx and fIdx cleared, Rebind later refreshes this same package rather than searching for
// another.
void ItemShopSeasonalPackage::Init(int package, int sub) {
  mIdx = -1;
  fIdx = -1;
  subIdx = sub;
  Bind(package);
}

// Old rows go first, so a failed lookup cannot leave the cell on its previous package. Both rows
// are needed: with a package row but no shop row, packTd is cleared too. The warning comes before
// that, as it reads packTd to name the missing table.
void ItemShopSeasonalPackage::Bind(int package) {
  shopTd = nullptr;
  tableIdx = -1;
  packTd = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    const auto* packages = root->Tables().GetTable<Package_Data>();
    packTd = packages ? packages->GetData(package) : nullptr;
    shopTd = root->ShopSystem().GetShopDataByPackageIdx(package);
  }
  if (!packTd || !shopTd) {
    engine::Log::Warning("ItemShopSeasonalPackage: cell \"{}\": package {} has no {} row; the cell is hidden",
                         CellName(), package, packTd ? "Shop_Data" : "Package_Data");
    packTd = nullptr;
    shopTd = nullptr;
    Hide();
    return;
  }
  tableIdx = shopTd->index();
  setData = false;
  Init();
}

void ItemShopSeasonalPackage::Unbind() {
  packTd = nullptr;
  shopTd = nullptr;
  tableIdx = -1;
  Hide();
}

// Ends the subscriptions first, so countdown and removal events no longer reach a hidden cell.
void ItemShopSeasonalPackage::Hide() {
  UnBinding();
  gameObject()->SetActive(false);
}

void ItemShopSeasonalPackage::Init() {
  if (!packTd) {
    gameObject()->SetActive(false);
    return;
  }
  // Rapid support is not shown here, as its own check may keep it hidden. Other packages are shown
  // first, and Refresh then hides those that cannot be bought.
  if (packTd->index() != RapidSupport) gameObject()->SetActive(true);
  ItemShopSlot::Init();
  Refresh();
}

void ItemShopSeasonalPackage::SetData() {
  setData = false;
  ItemShopSlot::SetData();
  if (!HasRow()) return;
  if (packTd && packTd->index() == RapidSupport) CheckRapidSupport();
}

// Shows rapid support when conditions A, B and C below hold together. Before that it finds the
// cost of the next upgrade and the facility, from the manager if mIdx is set, else from fIdx. A
// missing manager or facility record unbinds the cell; an unusable cost just hides it.
void ItemShopSeasonalPackage::CheckRapidSupport() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  const Tables& tables = root->Tables();
  int facility = -1;
  engine::BigInteger need(0);
  if (mIdx >= 0) {
    std::shared_ptr<ManagerData> manager = seasonal.GetManagerData(mIdx);
    if (!manager) {
      Unbind();
      return;
    }
    if (mIdx == seasonal.GetGlobalRewardManagerIdx() || mIdx == seasonal.GetGlobalSpeedManagerIdx()) {
      gameObject()->SetActive(false);
      return;
    }
    const int level = manager->level.Value();
    const auto* upgrades = tables.GetTable<Seasonal_Manager_Upgrade>();
    const Seasonal_Manager_UpgradeData* row = upgrades ? upgrades->GetData({level, mIdx}) : nullptr;
    // A missing row above level 0 hides the cell. At level 0 the check goes on with a need of 0,
    // which condition C turns down for any material of 0 or more.
    if (row) {
      need = engine::BigInteger(row->need_elixir());
    } else if (level > 0) {
      gameObject()->SetActive(false);
      return;
    }
    if (need < engine::BigInteger(0)) {
      gameObject()->SetActive(false);
      return;
    }
    const auto* infos = tables.GetTable<Seasonal_Manager_Info>();
    const Seasonal_Manager_InfoData* info = infos ? infos->GetData(mIdx) : nullptr;
    facility = info ? info->facility_index() : -1;
  } else if (fIdx >= 0) {
    std::shared_ptr<SeasonalFacilityData> data = seasonal.GetFacilityData(fIdx);
    if (!data) {
      Unbind();
      return;
    }
    const Seasonal_Facility_EnforceData* row = data ? seasonal.GetFacilityEnforceTd(fIdx, data->upgradeProp.Value()) : nullptr;
    if (!row || row->need_elixir() < 0) {
      gameObject()->SetActive(false);
      return;
    }
    need = engine::BigInteger(row->need_elixir());
    facility = fIdx;
  } else {
    return;
  }

  UserDataSystem& user = root->UserData();
  const ShopData* shop = user.ShopData.get();
  // A: the automation pack holding this card was offered and is gone (or there is none).
  const int cardType = static_cast<int>(mIdx >= 0 ? Config::RewardType::SManager : Config::RewardType::SFacility);
  const int cardIdx = mIdx >= 0 ? mIdx : fIdx;
  // Starts true so that a card in no automation pack passes. The first pack holding the card
  // decides and ends the search: a record of -1 fails, any other passes once the pack is no longer
  // in the shop data.
  bool a = true;
  for (int pack : AutomatePackages()) {
    if (!HoldsCard(PackageRewards(seasonal, pack, -1, true), cardType, cardIdx)) continue;
    std::shared_ptr<PackageData> record;
    a = user.GetRecordValue(Config::RecordKeys::SPackageOpen, pack) != -1 && !(shop && shop->TryGetPackage(pack, record));
    break;
  }
  // B: the jumping offer of the facility was offered and is gone.
  bool b = false;
  // B starts false, unlike A: without a record of the offer, rapid support stays hidden. A pair
  // still listed but no longer purchasable counts as gone.
  if (user.GetRecordValue(Config::RecordKeys::SPackageOpen, 23, facility) != -1) {
    std::shared_ptr<PairPackageData> pair;
    b = !(shop && shop->TryGetPairPackage(23, facility, pair)) || !pair->IsPurchasablePackage();
  }
  // C: buyable while the material falls short of the next upgrade.
  const SeasonalStageData* stage = SeasonalStage(*root);
  // The comparison is strict: with a need of 500, material of 499 passes and 500 does not.
  const bool c = IsPackageBuyable() && stage && need > stage->material.Value();
  gameObject()->SetActive(a && b && c);
}

void ItemShopSeasonalPackage::Refresh() {
  if (!packTd || packTd->index() == RapidSupport) return;
  gameObject()->SetActive(shopTd && IsPackageBuyable());
}

bool ItemShopSeasonalPackage::IsPackageBuyable() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!packTd || !root) return false;
  const ShopSystem& shop = root->ShopSystem();
  const int package = packTd->index();
  // A package that is open and not timed needs no record in the shop data. Others must have one:
  // the plain record when subIdx is below 0, else the pair for that facility. A timed package with
  // subIdx 3, for example, needs its pair for facility 3 present and purchasable, and must then
  // pass the general test too.
  if (!shop.IsTimePackage(package) && shop.IsOpenPackage(package)) return shop.IsPurchasablePackage(package, subIdx);
  const ShopData* data = root->UserData().ShopData.get();
  if (!data) return false;
  if (subIdx < 0) {
    std::shared_ptr<PackageData> record;
    if (!data->TryGetPackage(package, record)) return false;
  } else {
    std::shared_ptr<PairPackageData> pair;
    if (!data->TryGetPairPackage(package, subIdx, pair) || !pair->IsPurchasablePackage()) return false;
  }
  return shop.IsPurchasablePackage(package, subIdx);
}

void ItemShopSeasonalPackage::SetBaseData() {
  if (!packTd) return;
  SetLabel(titleText, LocalizeExtension::GetString(Config::Localize(), packTd->name()));
  if (engine::Text* desc = descText.Get()) {
    KrUtility::SetActiveCheck(desc, !packTd->desc().empty());
    if (!packTd->desc().empty()) desc->SetText(LocalizeExtension::GetString(Config::Localize(), packTd->desc()));
  }
  SetColors();
  GameRoot* root = GameRoot::GetInstance();
  const std::vector<Config::RewardInfo> rewards =
      root ? PackageRewards(root->SeasonalSystem(), packTd->index(), subIdx, false) : std::vector<Config::RewardInfo>{};
  // The first card is the template, so without it no rewards are drawn. Three cards and five
  // rewards give two copies; five cards and three rewards leave the last two cards inactive.
  if (!itemList.empty() && itemList.front()) {
    while (itemList.size() < rewards.size()) {
      ItemCardSeasonal* first = itemList.front().Get();
      engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
      ItemCardSeasonal* card = copy ? copy->GetComponent<ItemCardSeasonal>() : nullptr;
      // The list did not grow, so without this exit the loop would run for ever.
      if (!card) break;
      itemList.emplace_back(card);
    }
    for (size_t i = 0; i < itemList.size(); ++i) {
      ItemCardSeasonal* card = itemList[i].Get();
      if (!card) continue;
      KrUtility::SetActiveCheck(card, i < rewards.size());
      if (i < rewards.size()) card->Set(rewards[i]);
    }
  }
  SetTimer();
}

void ItemShopSeasonalPackage::SetColors() {
  const int package = packTd ? packTd->index() : -1;
  if (package < 0 || package == 16) return;
  // Some packages share one color set: 20 becomes key 18 and asks for Package_Seasonal_Bg_18, 26
  // becomes 25, and 24 keeps its own number.
  int key = package;
  if (package >= 18 && package <= 22) key = 18;
  if (package >= 25 && package <= 27) key = 25;
  Config* config = Config::Instance();
  if (!config) return;
  if (engine::Image* bg = bgImg.Get())
    bg->SetColor(config->GetImageColor(engine::CompositeFormatter::Format("Package_Seasonal_Bg_{0}", key)));
  if (engine::Image* tile = tileImg.Get())
    tile->SetColor(config->GetImageColor(engine::CompositeFormatter::Format("Package_Seasonal_Tile_{0}", key)));
}

void ItemShopSeasonalPackage::SetTimer() {
  // Old subscriptions end first, so setting the cell up again does not leave it following two
  // offers.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!packTd || !root) return;
  const int package = packTd->index();
  ShopSystem& shop = root->ShopSystem();
  ShopData* data = root->UserData().ShopData.get();
  if (!shop.IsPurchasablePackage(package, subIdx) || !data) {
    gameObject()->SetActive(false);
    return;
  }
  const bool timed = shop.IsTimePackage(package);
  KrUtility::SetActiveCheck(timeRoot.Get(), timed);
  if (!timed) return;
  engine::Ref<ItemShopSeasonalPackage> self(this);
  auto show = [self](const int& seconds) {
    if (ItemShopSeasonalPackage* cell = self.Get())
      SetLabel(cell->timeText, ProjectUtility::GetTimeStringFormattingLong(seconds, false));
  };
  std::shared_ptr<PairPackageData> pair;
  std::shared_ptr<PackageData> record;
  // The removal handler holds the pair or record found here and compares pointers, so another
  // offer leaving the same list does not touch this cell.
  if (SeasonalSystem::IsPairPackage(package) && data->TryGetPairPackage(package, subIdx, pair)) {
    pair->RemainTimeProperty.Subscribe(show).AddTo(disposables);
    data->PairPackages.ObserveRemove()
        .Subscribe([self, pair](const engine::ListRemoveEvent<std::shared_ptr<PairPackageData>>& e) {
          ItemShopSeasonalPackage* cell = self.Get();
          if (!cell || e.value != pair) return;
          // A manager or facility cell may find its card in another package, so it looks again; a
          // cell bound straight to a package has no card to search by and hides.
          if (cell->mIdx >= 0 || cell->fIdx >= 0)
            cell->Rebind();
          else
            cell->Hide();
        })
        .AddTo(disposables);
  } else if (!SeasonalSystem::IsPairPackage(package) && data->TryGetPackage(package, record)) {
    record->RemainTimeProperty.Subscribe(show).AddTo(disposables);
    data->ActivePackages.ObserveRemove()
        .Subscribe([self, record](const engine::ListRemoveEvent<std::shared_ptr<PackageData>>& e) {
          if (ItemShopSeasonalPackage* cell = self.Get(); cell && e.value == record) cell->Rebind();
        })
        .AddTo(disposables);
  } else {
    // A timed package without a running record has no time to count down.
    gameObject()->SetActive(false);
  }
}

// A gem price hides the origin price and discount marks; a real-money price shows them for a
// discount above 0. With another price type both buttons are off and the marks stay as they were.
void ItemShopSeasonalPackage::SetPriceType() {
  if (!shopTd || !packTd) return;
  const int type = shopTd->price_type();
  KrUtility::SetActiveCheck(gemBtn.Get(), type == ShopSystem::PriceTypeGem);
  KrUtility::SetActiveCheck(iapBtn.Get(), type == ShopSystem::PriceTypeIAP && IsPackageBuyable());
  if (type == ShopSystem::PriceTypeGem) {
    SetLabel(gemBtnText, std::to_string(ChargedGemPrice()));
    KrUtility::SetActiveCheck(originPriceRoot.Get(), false);
    KrUtility::SetActiveCheck(discountRoot.Get(), false);
  } else if (type == ShopSystem::PriceTypeIAP) {
    SetLabel(iapBtnText, engine::CompositeFormatter::Format("{0}won", shopTd->price()));
    const int discount = packTd->show_discount();
    KrUtility::SetActiveCheck(originPriceRoot.Get(), discount > 0);
    KrUtility::SetActiveCheck(discountRoot.Get(), discount > 0);
    if (discount > 0) {
      const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), discount);
      if (origin >= 0) SetLabel(originPriceText, std::to_string(origin));
      SetLabel(discountText, LocalizeExtension::GetFormat(Config::Localize(), "str_discount", discount));
    }
  }
}

void ItemShopSeasonalPackage::OnClickGem() { OnClickIAP(); }

void ItemShopSeasonalPackage::OnClickIAP() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !shopTd) return;
  engine::Ref<ItemShopSeasonalPackage> self(this);
  const int openLocation = fixLocation == -1 ? ShopSystem::LocationShop : fixLocation;
  // The popup gets the cell's subIdx, so it opens for the same facility. The callback rebinds the
  // cell, as the offer may have changed by then.
  root->ShopSystem().OpenPackagePopup(
      shopTd->reward_index(), openLocation,
      [self] {
        if (ItemShopSeasonalPackage* cell = self.Get()) cell->Rebind();
      },
      subIdx);
}

// Manager and facility cells ask anew which package offers their card, so package and subIdx can
// change here; other cells keep their rows and are set up again.
void ItemShopSeasonalPackage::Rebind() {
  disposables.Clear();
  if (mIdx >= 0)
    InitManager(mIdx);
  else if (fIdx >= 0)
    InitFacility(fIdx);
  else
    Init();
}

void ItemShopSeasonalPackage::UnBinding() {
  ItemShopSlot::UnBinding();
  disposables.Clear();
}

// UnBinding ends the subscriptions too, so no countdown or removal handler stays attached.
void ItemShopSeasonalPackage::OnDestroy() {
  ItemShopSlot::OnDestroy();
  UnBinding();
}

}  // namespace Kestrune
