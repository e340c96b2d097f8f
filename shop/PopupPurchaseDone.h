#pragma once

#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// What a purchase brought: a line about the package's lasting effect and/or the cards of the goods received.
// The goods are granted before it opens; it only shows them. The screen may be one shown before, so every
// opening starts with CloseAllObj and shows only what it sets then.
class PopupPurchaseDone : public UIBase {
  ENGINE_TYPE(PopupPurchaseDone, UIBase)
  ENGINE_FIELDS(PopupPurchaseDone)

 public:
  KR_UI_PATH(PopupPurchaseDone);

  engine::Ref<engine::GameObject> effectRoot;
  engine::Ref<engine::Text> effectText;
  engine::Ref<engine::GameObject> rewardRoot;
  // The layout holds at least one; more are copied from the first as a list needs them.
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  // The goods the cards show now.
  std::vector<Config::RewardInfo> rewardList;

  // Hides the effect line and the cards.
  void CloseAllObj();
  // The extra offline time, in whole hours (truncated).
  void SetOffline(int sec);
  void SetNoAds();
  // The doubled income: the seasonal line in the seasonal mode, else the main one.
  void SetDouble();
  void SetEffectText(const std::string& text);
  void SetEffectKey(const std::string& key);
  // The cards; `sort` is kept for the callers and not used.
  void SetReward(std::vector<Config::RewardInfo> rewards, bool sort = false);
  void SetReward(const std::vector<int>& type, const std::vector<int>& idx, const std::vector<int>& value, bool sort);
  void SetReward(const std::vector<int>& type, const std::vector<int>& idx,
                 const std::vector<engine::BigInteger>& value, bool sort);
  // Copies the first card until there are `size`; cards are never removed.
  void CheckListSize(int size);

 protected:
  void Awake() override;

 private:
  void ShowEffect(const std::string& line);
};

}  // namespace Kestrune
