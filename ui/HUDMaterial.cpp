/*
 * Keeps the HUD's currency texts in step with observable values and turns taps on them into shop
 * openings. Awake adds the click listeners; Binding subscribes the seasonal texts to the stage
 * record and the active goods entries to their mirrors in the player data, all in one group that
 * Unbinding clears and frees. The class calls Unbinding itself on destruction, but leaves the call
 * of Binding to its user. A tap on a currency goes through OnClickShopCurrency, which chooses the
 * main or the seasonal shop by the current game type.
 */
#include "ui/HUDMaterial.h"

#include "core/config/Config.h"
#include "core/config/EnumNames.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/PageSeasonalFacility.h"
#include "seasonal/PageSeasonalManager.h"
#include "seasonal/PageSeasonalShop.h"
#include "services/PageCrossPromotion.h"
#include "shop/PageShop.h"
#include "ui/HudGoodsInfo.h"
#include "ui/PopupOption.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDMaterial);
ENGINE_DEFINE_FIELDS(HUDMaterial) {
  fields.Add("fameInfoBtn", &HUDMaterial::fameInfoBtn)
      .Add("matRoot", &HUDMaterial::matRoot)
      .Add("matText", &HUDMaterial::matText)
      .Add("matBtn", &HUDMaterial::matBtn)
      .Add("matPlusBtn", &HUDMaterial::matPlusBtn)
      .Add("matIconTrans", &HUDMaterial::matIconTrans)
      .Add("sMoneyRoot", &HUDMaterial::sMoneyRoot)
      .Add("sMoneyText", &HUDMaterial::sMoneyText)
      .Add("sMoneyBtn", &HUDMaterial::sMoneyBtn)
      .Add("sMoneyPlusBtn", &HUDMaterial::sMoneyPlusBtn)
      .Add("sMoneyMultipleObj", &HUDMaterial::sMoneyMultipleObj)
      .Add("sMoneyIconTrans", &HUDMaterial::sMoneyIconTrans)
      .Add("optionBtn", &HUDMaterial::optionBtn)
      .Add("crossPromotionBtn", &HUDMaterial::crossPromotionBtn)
      .Add("crossPromotionIcon", &HUDMaterial::crossPromotionIcon)
      .Add("GoodsList", &HUDMaterial::GoodsList);
}

namespace {

// Asked anew at each use, so no listener keeps a pointer to the screen system. Null without a game
// root, which callers must test.
UISystem* Screens() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UISystem() : nullptr;
}

// The seasonal stage record, when there is one.
SeasonalStageData* SeasonalStage() {
  // The record stays owned by the seasonal data, so the raw pointer is for immediate use and not
  // for keeping in a callback.
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !root->UserData().seasonalData) return nullptr;
  return root->UserData().seasonalData->StageData.get();
}

template <class Page>
Page* ShownPage(UISystem& ui) {
  // A page can exist and still be hidden. It counts as shown only while its object and all the
  // parents above it are active.
  Page* page = ui.GetUI<Page>();
  return page && page->gameObject()->activeInHierarchy() ? page : nullptr;
}

}  // namespace

void HUDMaterial::Awake() {
  engine::Ref<HUDMaterial> self(this);
  // A button that is not set is skipped, so a layout may leave some out. The action gets the bar
  // as an argument, and only if the bar still exists at the tap.
  auto onClick = [self](engine::Button* button, auto action) {
    if (!button) return;
    button->onClick().AddListener([self, action] {
      if (HUDMaterial* bar = self.Get()) action(*bar);
    });
  };
  onClick(fameInfoBtn.Get(), [](HUDMaterial&) {
    if (UISystem* ui = Screens()) ui->OpenUI<PopupHelpinfoFame>();
  });
  onClick(optionBtn.Get(), [](HUDMaterial&) {
    if (UISystem* ui = Screens()) ui->OpenUI<PopupOption>();
  });
  auto material = [](HUDMaterial& bar) { bar.OnClickShopCurrency(Config::IdSeasonalMaterial); };
  onClick(matBtn.Get(), material);
  onClick(matPlusBtn.Get(), material);
  onClick(crossPromotionBtn.Get(), [](HUDMaterial& bar) { bar.OnClickCrossPromotion(); });
  auto money = [](HUDMaterial& bar) { bar.OnClickShopCurrency(Config::IdSeasonalMoney); };
  onClick(sMoneyBtn.Get(), money);
  onClick(sMoneyPlusBtn.Get(), money);
  for (const auto& entry : GoodsList)
    if (HudGoodsInfo* info = entry.Get()) {
      // Copied out so that the listener does not need the entry at the tap. An ID changed after
      // this point does not reach the button's action.
      const int id = info->ID;
      onClick(info->Button.Get(), [id](HUDMaterial& bar) { bar.OnClickShopCurrency(id); });
    }
}

void HUDMaterial::OnDestroy() { Unbinding(); }

void HUDMaterial::Binding() {
  if (!disposables) disposables = std::make_unique<engine::SubscriptionGroup>();
  // Makes Binding repeatable: a second call replaces the subscriptions instead of doubling them.
  // It comes before the root test, so the old ones are dropped even when nothing new can be bound.
  disposables->Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();

  // The seasonal entries follow the seasonal stage; without one they stay as they are.
  if (SeasonalStageData* stage = SeasonalStage()) {
    // Whether an entry is active is read once, here. One that is activated later shows no updates
    // until the next Binding.
    if (engine::GameObject* matObj = matRoot.Get(); matObj && matObj->activeSelf()) {
      engine::Ref<engine::Text> text = matText;
      stage->material.Subscribe([text](const engine::BigInteger& value) {
        if (engine::Text* t = text.Get()) t->SetText(KrUtility::CalculateMoneyToShortString(value));
      }).AddTo(*disposables);
    }
    if (engine::GameObject* moneyObj = sMoneyRoot.Get()) {
      if (moneyObj->activeSelf()) {
        engine::Ref<engine::Text> text = sMoneyText;
        stage->Money.Subscribe([text](const engine::BigInteger& value) {
          if (engine::Text* t = text.Get()) t->SetText(KrUtility::CalculateMoneyToString(value));
        }).AddTo(*disposables);
      }
      // The mark needs only the money root to be set, not active, unlike the money text above.
      if (sMoneyMultipleObj) {
        engine::Ref<engine::GameObject> mark = sMoneyMultipleObj;
        stage->isDouble.Subscribe([mark](bool on) { KrUtility::SetActiveCheck(mark.Get(), on); })
            .AddTo(*disposables);
      }
    }
  }

  for (const auto& entry : GoodsList) {
    HudGoodsInfo* info = entry.Get();
    if (!info) continue;
    engine::GameObject* entryRoot = info->Root.Get();
    // Inactive entries are left out before their id is looked at, so they neither create a mirror
    // nor log a warning.
    if (!entryRoot || !entryRoot->activeSelf()) continue;
    const auto id = static_cast<Config::CurrencyID>(info->ID);
    // A mirror under an id that is no currency would be a junk key in the player data.
    if (!EnumName(id)) {
      engine::Log::Warning("HUDMaterial: entry {} has currency id {}, which is no currency; left unbound",
                           info->gameObject()->name(), info->ID);
      continue;
    }
    // The lookup creates an empty slot for a new id, hence the id check before it. The reference
    // points into the player data, so the mirror made below is stored there and found again by
    // later Bindings.
    auto& mirror = user.HUDCurrency[id];
    if (!mirror) {
      mirror = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
      // Only a new mirror, which starts at 0, is synced here; an existing one is used with the
      // value it has.
      user.SyncHUDCurrency(id);
    }
    engine::Ref<engine::Text> text = info->Text;
    const int currency = info->ID;
    mirror->Subscribe([text, currency](const engine::BigInteger& value) {
      if (engine::Text* t = text.Get())
        t->SetText(ProjectUtility::GetRewardValueToString(Config::RewardTypeInt(Config::RewardType::Currency),
                                                          currency, value));
    }).AddTo(*disposables);
  }
}

// Without a group there is nothing to do, so OnDestroy may follow an earlier Unbinding. Binding
// makes a new group when needed.
void HUDMaterial::Unbinding() {
  if (!disposables) return;
  disposables->Clear();
  disposables.reset();
}

// The two seasonal currencies have icons of their own and are decided before the list, so a goods
// entry with the same id is not consulted. An unknown currency and an icon that is not set both
// give the zero vector.
engine::Vector3 HUDMaterial::GetCurrencyPos(int currency) const {
  const engine::Transform* target = nullptr;
  if (currency == Config::IdSeasonalMoney) target = sMoneyIconTrans.Get();
  else if (currency == Config::IdSeasonalMaterial) target = matIconTrans.Get();
  else if (const HudGoodsInfo* info = GetGoodsInfo(currency)) target = info->IconTrans.Get();
  return target ? target->position() : engine::Vector3{};
}

// With duplicate ids the first entry in list order wins. Entries are compared by id alone, active
// or not.
HudGoodsInfo* HUDMaterial::GetGoodsInfo(int currency) const {
  for (const auto& entry : GoodsList)
    if (HudGoodsInfo* info = entry.Get(); info && info->ID == currency) return info;
  return nullptr;
}

void HUDMaterial::OnClickShopCurrency(int currency) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  switch (root->CurGameType) {
    case GameType::Seasonal: OnClickShopCurrencySeasonal(currency); break;
    case GameType::Main: OnClickShopCurrencyMain(currency); break;
    default: break;
  }
}

// The tapped currency makes no difference: the shop opens on its currency section for all of them.
// While the shop content is locked the tap does nothing, without a toast.
void HUDMaterial::OnClickShopCurrencyMain(int /*currency*/) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Shop)) return;
  root->UISystem().OpenUI<PageShop>([](PageShop* page) { page->SetFocus(PageShop::ShopContentsType::Currency); });
}

// The result is handed on as the item for the seasonal shop to focus. A tap on the material's plus
// button passes IdSeasonalMaterial, gets 2 here and ends in a focus on item 2; a currency not
// listed gives 0.
int HUDMaterial::SeasonalShopItem(int currency) {
  switch (currency) {
    case Config::IdCash: return 3;
    case Config::IdSeasonalMoney: return 1;
    case Config::IdSeasonalMaterial: return 2;
    default: return 0;
  }
}

void HUDMaterial::OnClickShopCurrencySeasonal(int currency) {
  UISystem* ui = Screens();
  if (!ui) return;
  const int item = SeasonalShopItem(currency);
  constexpr auto tab = PageSeasonalShop::ShopContentsType::Currency;
  // The manager page is asked first, and the facility page only when the manager page is not
  // shown. If the page found has no bottom bar set, this stays null and the shop is opened
  // directly below.
  HUDSeasonalBottom* bottom = nullptr;
  if (auto* manager = ShownPage<PageSeasonalManager>(*ui)) bottom = manager->hudBottom.Get();
  else if (auto* facility = ShownPage<PageSeasonalFacility>(*ui)) bottom = facility->hudBottom.Get();
  if (bottom) {
    bottom->OpenShop(tab, item);
    return;
  }
  // The tab is a compile-time constant and needs no capture; the item is a runtime value and is
  // copied, since the callback may outlive this call.
  ui->OpenUI<PageSeasonalShop>([item](PageSeasonalShop* page) { page->SetFocus(tab, item); });
}

void HUDMaterial::OnClickCrossPromotion() {
  UISystem* ui = Screens();
  if (!ui) return;
  // Held by reference object, so the page callback does not depend on the bar still being there.
  engine::Ref<engine::Sprite> icon = crossPromotionIcon;
  ui->OpenUI<PageCrossPromotion>([icon](PageCrossPromotion* page) {
    page->CurTab = PageCrossPromotion::CPTab::Tycoon;
    page->Set(
        0,
        [] {
          // The reward is built when this callback runs, from constants alone. It captures neither
          // the bar nor the page, so it can run after either is gone.
          const Config::RewardInfo reward{Config::RewardTypeInt(Config::RewardType::Currency), Config::IdCash,
                                          engine::BigInteger(CrossPromotionGems)};
          // The effect and the log below read the same reward, so the type, id and amount they get
          // cannot drift apart.
          ProjectUtility::PlayGoodsEffect(reward.type, reward.idx, reward.value,
                                          {.isCenterStart = true, .delayOnEnd = 0.5f, .reward = true});
          ProjectUtility::SendGetGemLogCheck(reward, Config::GemLogPlace::crosspromotion);
        },
        icon.Get());
    // The offers always show this reward, whatever the page's own data says.
    for (const auto& item : page->listItem)
      if (engine::GameObject* object = item.Get())
        if (engine::Transform* child = object->transform()->Find(CrossPromotionRewardTextPath))
          if (auto* text = child->GetComponent<engine::Text>()) text->SetText("x5");
  });
}

}  // namespace Kestrune
