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
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// The screen for a currency the player lacks: the missing trophy material (only the way to the event), or the
// cards and potions a manager's level needs, bought here with gems.
class PopupLackCurrency : public UIBase {
  ENGINE_TYPE(PopupLackCurrency, UIBase)
  ENGINE_FIELDS(PopupLackCurrency)

 public:
  KR_UI_PATH(PopupLackCurrency);

  // One row of what is missing: a card of the reward, or an icon, with the missing count.
  struct CurrencyInfo {
    ENGINE_FIELDS(CurrencyInfo)
   public:
    engine::Ref<engine::GameObject> Root;
    engine::Ref<ItemCardTotal> Item;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> ValueText;

    // The cards of manager `idx`.
    void SetManager(int idx, int value) const;
    // The currency `id`.
    void Set(int id, int value) const;
    // Cards of any manager of `grade`, as an icon.
    void SetManagerCard(int grade, int value) const;
  };

  engine::Ref<engine::Button> popupCloseBtn;
  // The popup fills rows 0 and 1.
  std::vector<CurrencyInfo> infoList;
  engine::Ref<engine::Image> eventIcon;

  engine::Ref<engine::Text> descText;
  // Buys with gems; onlyGemBtn is the potions-only purchase of a legendary manager short of cards.
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::Button> onlyGemBtn;
  engine::Ref<engine::Text> onlyGemText;
  engine::Ref<engine::Button> goEventBtn;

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
  void OnEnable() override;

 private:
  void HideRows();
  void SetEventIcon(const char* sprite);
};

}  // namespace Kestrune
