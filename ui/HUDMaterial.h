#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class HudGoodsInfo;

// The currency bar at the top of the HUDs and of the pages that show their own: one entry per currency, the
// seasonal money and material, and the settings, fame help and cross-promotion buttons. The amounts follow the
// HUD mirrors of the currencies (UserDataSystem::HUDCurrency), which a reward's flight brings up to date when it
// lands, so the bar counts up when the coins arrive. The owner binds the bar when it shows it and unbinds it
// when it hides; between the two the texts keep their last values. Any part may be missing from a template.
class HUDMaterial : public engine::Behaviour {
  ENGINE_TYPE(HUDMaterial, engine::Behaviour)
  ENGINE_FIELDS(HUDMaterial)

 public:
  engine::Ref<engine::Button> fameInfoBtn;
  // Seasonal material.
  engine::Ref<engine::GameObject> matRoot;
  engine::Ref<engine::Text> matText;
  engine::Ref<engine::Button> matBtn;
  engine::Ref<engine::Button> matPlusBtn;
  engine::Ref<engine::Transform> matIconTrans;
  // Seasonal money with its double-income mark.
  engine::Ref<engine::GameObject> sMoneyRoot;
  engine::Ref<engine::Text> sMoneyText;
  engine::Ref<engine::Button> sMoneyBtn;
  engine::Ref<engine::Button> sMoneyPlusBtn;
  engine::Ref<engine::GameObject> sMoneyMultipleObj;
  engine::Ref<engine::Transform> sMoneyIconTrans;
  engine::Ref<engine::Button> optionBtn;
  engine::Ref<engine::Button> crossPromotionBtn;
  // Handed to the cross-promotion page.
  engine::Ref<engine::Sprite> crossPromotionIcon;
  std::vector<engine::Ref<HudGoodsInfo>> GoodsList;

  // What the cross-promotion page grants for an offer.
  static constexpr int CrossPromotionGems = 5;
  static constexpr const char* CrossPromotionRewardTextPath = "Image/Area_Reward/Area_Reward/Text";

  // Binds the texts to their values, from a cleared group each time.
  void Binding();
  void Unbinding();
  bool IsBound() const { return disposables != nullptr; }

  // The world position of the currency's icon in this bar; the zero vector for a currency it does not show.
  engine::Vector3 GetCurrencyPos(int currency) const;
  // The first entry of the currency; null when there is none.
  HudGoodsInfo* GetGoodsInfo(int currency) const;

  // Opens the shop of the current mode on its currency tab.
  void OnClickShopCurrency(int currency);
  void OnClickShopCurrencyMain(int currency);
  void OnClickShopCurrencySeasonal(int currency);
  void OnClickCrossPromotion();
  // The bar has no money-per-minute board.
  void ShowMoneyPerMinuteBoard() {}
  void HideMoneyPerMinuteBoard() {}

  // The item of the seasonal shop's currency tab that a currency id focuses.
  static int SeasonalShopItem(int currency);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnDestroy() override;

 private:
  // Made by the first Binding and dropped by Unbinding.
  std::unique_ptr<engine::SubscriptionGroup> disposables;
};

}  // namespace Kestrune
