#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class MagicStoneAbility;
class MagicStone_Ability;
class MagicStone_Ability_TypeData;

// One ability of the magic stone page: its level, its value now and next, and the buttons that learn or raise it
// with magic stones or gems. Everything it shows follows the ability's level.
class ItemMagicStoneUse : public engine::Behaviour {
  ENGINE_TYPE(ItemMagicStoneUse, engine::Behaviour)
  ENGINE_FIELDS(ItemMagicStoneUse)

 public:
  static constexpr const char* IconFormat = "Icon_Ability_{0:D2}";
  static constexpr const char* LevelKey = "str_lv";
  static constexpr const char* NoUnlockKey = "str_no_unlock_magicstone";
  static constexpr const char* ContentClosedKey = "str_magicstone_unlock_content";
  static constexpr const char* NoUnlockToastKey = "str_no_unlock_magicstone_toast";

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> levelLockObj;
  engine::Ref<engine::Text> curValueText;
  engine::Ref<engine::Text> nextValueText;
  std::vector<engine::Ref<engine::GameObject>> nextValueObjs;
  engine::Ref<engine::GameObject> done;
  engine::Ref<ButtonPressed> upgradeBtn;
  engine::Ref<engine::Button> upgradeDisableBtn;
  engine::Ref<ButtonPressed> upgradeGemBtn;
  engine::Ref<engine::Button> upgradeGemDisableBtn;
  engine::Ref<engine::Button> unlockBtn;
  engine::Ref<engine::Button> unlockDisableBtn;
  engine::Ref<engine::Button> unlockGemBtn;
  engine::Ref<engine::Button> unlockGemDisableBtn;
  engine::Ref<engine::Button> lockBtn;
  engine::Ref<engine::Text> lockText;
  std::vector<engine::Ref<engine::Text>> priceText;
  std::vector<engine::Ref<engine::Text>> priceGemText;
  std::vector<engine::Ref<engine::Image>> btnIconImage;
  std::vector<engine::Ref<engine::Image>> btnIconGemImage;
  engine::Ref<engine::GameObject> FxUnlock;

  int index = 0;
  const MagicStone_Ability_TypeData* ttd = nullptr;
  const MagicStone_Ability* atd = nullptr;
  std::shared_ptr<MagicStoneAbility> userData;
  engine::BigInteger price{0};
  int priceGem = 0;
  std::string valueFormat;
  engine::SubscriptionGroup disposables;
  engine::SubscriptionGroup priceDispose;

  void Init(int idx);
  void RefreshText();
  void ChangeLevel(int level);
  void Clear();
  engine::Transform* GetUpBtnTrans() const;
  // A price less `percent` of it, the part taken off truncated (250 less 10 % is 225, 15 less 10 % is 14).
  static engine::BigInteger Discounted(const engine::BigInteger& price, int percent);
  static int Discounted(int price, int percent) { return price - price * percent / 100; }

  void OnClickUpgrade();
  void OnClickUpgradeGem();
  void OnClickLock();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void CheckCost();
  void SubscribeEffect();
  // Whether a level may be bought now: a next row, the ability learnable and its content there.
  bool CanBuy() const;
  void Bought(int stone, int gem);
  void SendLog(int level, int stone, int gem) const;
  // Warned once per ability and level when a level has no row.
  int warnedLevel_ = -1;
};

}  // namespace Kestrune
