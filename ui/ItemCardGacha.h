#pragma once

#include "ui/ItemCardTotal.h"

namespace engine {
class Animator;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ProgressText;

// A box result: the reward card with the manager's card progress, and the surplus cards turned into gems.
class ItemCardGacha : public ItemCardTotal {
  ENGINE_TYPE(ItemCardGacha, ItemCardTotal)
  ENGINE_FIELDS(ItemCardGacha)

 public:
  static constexpr const char* kMaxState = "ManagerMax";
  static constexpr const char* kLevelUpKey = "str_manager_first_levelup";

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> cardSliderObj;
  engine::Ref<engine::Slider> cardSlider;
  engine::Ref<ProgressText> cardSliderText;
  engine::Ref<engine::GameObject> upArrowObj;
  engine::Ref<engine::Text> unLockText;
  // The gems the surplus cards turn into, from SetManagerOver to Change or the next Set.
  int overCount = 0;
  // The manager's cards and level to count the progress from, until the next Set; -1 cards: its record now.
  int beforeCards = -1;
  int beforeLevel = 0;

  void Set(int type, int idx, const engine::BigInteger& amount) override;
  using ItemCardTotal::Set;
  // `surplus` gems: none shows the progress block, some hide it until Change shows the gems.
  void SetManagerOver(int surplus);
  void SetCardSliderInfo();
  void SetCardSlider(int count, int need);
  // The level the cards reach from `currentLevel`; shown when it is above it.
  void SetMaxLevel(int currentLevel, int count, bool legendary);
  // A card shown after its grant counts its progress from the record as it was before.
  void SetRecordBefore(int cards, int level);
  // NEW for a manager never owned.
  void CheckNewMark();
  static bool IsNewManager(int idx);
  // With surplus: the card becomes the gem card and plays its change.
  void Change();
};

}  // namespace Kestrune
