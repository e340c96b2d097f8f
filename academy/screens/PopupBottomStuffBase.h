#pragma once

#include <set>
#include <string>
#include <vector>

#include "academy/screens/PopupBottomBase.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "ui/GameNotificationSystem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class ItemStuffList;
class StageData;

// The object section the panels of the object rooms share (cafeteria, library, store): the list of the room's
// objects in purchase order and the view of the selected one, with its unlock or level-up button. Bought objects
// stay selectable, the first one not bought is offered next, later ones are locked. The room kind supplies its
// objects, curves, icons and names.
class PopupBottomStuffBase : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomStuffBase, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomStuffBase)

 public:
  // The room's total income.
  engine::Ref<engine::Text> rewardText;
  std::vector<engine::Ref<ItemStuffList>> objItemList;
  engine::Ref<engine::Image> objIcon;
  engine::Ref<engine::Text> objNameText;
  engine::Ref<engine::Text> objDescText;
  engine::Ref<engine::Text> objCurRewardText;
  engine::Ref<engine::Text> objPlusRewardText;
  engine::Ref<ButtonPressed> objUpBtn;
  engine::Ref<engine::Button> objUpDisableBtn;
  engine::Ref<engine::Button> objUnlockBtn;
  engine::Ref<engine::Button> objUnlockDisableBtn;
  engine::Ref<engine::Button> objNextBtn;
  std::vector<engine::Ref<engine::Text>> objPriceText;
  engine::Ref<engine::GameObject> objNeedFame;
  engine::Ref<engine::Text> objNeedFameText;
  engine::Ref<engine::GameObject> objNotEnoughFame;
  engine::Ref<engine::Text> objNotEnoughFameText;

  engine::BigInteger objPrice{-1};
  int curObjIndex = 0;
  int curObjFame = 0;
  bool isMaxCurObj = false;

  void RefreshTotalReward();
  void RefreshObject();
  void RefreshObjectView(int index);
  // The buttons follow the stage's money, then the objects' badge.
  void OnChangeMoney(const engine::BigInteger& money);
  // While the hurdle is not covered, a rise of fame turns "not enough" into "need".
  void RefreshFame(int fame);
  void OnClickObjUp();
  void OnClickObjNext();
  // The entry of the object whose Index is `objIdx`, or entry 0.
  engine::Transform* GetObjTrans(int objIdx) const;

  // One object of the room as the section reads it.
  struct Stuff {
    int Index = 0;
    engine::ObservableValue<int>* Level = nullptr;
  };

 protected:
  using PopupBottomBase::PopupBottomBase;

  void Awake() override;

  // What the room kind supplies.
  virtual int RoomIdx() const = 0;
  virtual std::vector<Stuff> Stuffs() const = 0;
  virtual int NextLockObject() const = 0;
  virtual GameNotificationSystem::NotificationCategory BadgeCategory() const = 0;
  virtual engine::BigInteger StuffPrice(int objIdx, int level) const = 0;
  virtual int StuffHurdle(int objIdx, int level) const = 0;
  virtual int StuffFame(int objIdx, int level) const = 0;
  virtual engine::BigInteger StuffReward(int objIdx, int level) const = 0;
  // The design maximum, as read (below 1 when the row is missing or wrong).
  virtual int StuffMaxLevelRaw(int objIdx) const = 0;
  virtual engine::BigInteger TotalReward() const = 0;
  virtual void RecalculateTotalReward() const = 0;
  virtual std::string IconKey(int position, int level) const = 0;
  // The localized name and description of the object; false when its upgrade row is missing.
  virtual bool StuffTexts(int objIdx, int level, std::string& name, std::string& desc) const = 0;
  // The seat and time sections' buttons against the money.
  virtual void OnChangeMoneyMore(const engine::BigInteger& money) = 0;

  // Init's object steps: the total, the list, the entries' taps and dots, the view of object 0.
  void InitObjects();
  // The maximum of an object, at least 1 (a lower one is told once).
  int StuffMaxLevel(int objIdx);
  // Tells `message` once for this panel.
  void WarnOnce(const std::string& message);
  // Shows `button` with its disabled-look twin standing in while it cannot be afforded.
  static void SetAffordable(engine::Button* button, engine::Button* twin, bool value);
  static void SetAffordable(ButtonPressed* button, engine::Button* twin, bool value);
  static void Show(engine::Button* button, engine::Button* twin, bool shown);
  static void Show(ButtonPressed* button, engine::Button* twin, bool shown);
  static StageData* Stage();
  static engine::BigInteger StageMoney();
  static int CurStageIdx();

 private:
  void ShowHurdle();
  std::set<std::string> warned_;
};

}  // namespace Kestrune
