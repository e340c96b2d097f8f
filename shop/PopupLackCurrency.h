#pragma once

#include <functional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "services/KrAnalyticsProp.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The screen for a currency the player lacks: the missing trophy material (only the way to the event), or the
// cards and potions a manager's level needs, bought here with gems.
class PopupLackCurrency : public UIBase {
  ENGINE_TYPE(PopupLackCurrency, UIBase)
  ENGINE_FIELDS(PopupLackCurrency)

 public:
  KR_UI_PATH(PopupLackCurrency);

  engine::Ref<engine::Button> popupCloseBtn;
  // The currency's name and the missing count.
  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textNeed;

  engine::Ref<engine::Text> descText;
  // Buys with gems; onlyGemBtn is the potions-only purchase of a legendary manager short of cards.
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::Button> onlyGemBtn;
  engine::Ref<engine::Text> onlyGemText;
  engine::Ref<engine::Button> goEventBtn;
  // The missing manager cards and potions.
  engine::Ref<engine::GameObject> cardRoot;
  engine::Ref<engine::Text> cardText;
  engine::Ref<engine::GameObject> potionRoot;
  engine::Ref<engine::Text> potionText;

  // One gem spend to report, per part of the price.
  struct LogInfo {
    KrAnalyticsProp::LogCostCashType log;
    int value = 0;
  };

  // The missing trophy material last given.
  int needCount = 0;
  int gemPrice = 0;
  std::vector<LogInfo> logList;
  // Runs once, after the gems were paid.
  std::function<void()> buyAction;
  std::function<void()> goEventAction;

  void InitTrophy(int needCount);
  // The cards and potions manager `idx` of `grade` lacks (0 or more each). Cards of the legendary grade are
  // not sold: then only the potions can be bought, beside the way to the one-time event.
  void InitManager(int idx, int grade, int cardCount, int potionCount, std::function<void()> buyEvent);
  // The gems of that shortfall.
  static int ManagerGemPrice(int grade, int cardCount, int potionCount);
  void OnClickBuy();
  void OnClickGoEvent();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
