#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class SuddenEventData;
class Sudden_EventData;

// The rally's result once its time is up: the target rolled within the range against the academy's fame, won
// or lost, with its money reward, doubled by an advert. Closing pays the reward and ends the event.
class PopupEventRallyResult : public UIBase {
  ENGINE_TYPE(PopupEventRallyResult, UIBase)
  ENGINE_FIELDS(PopupEventRallyResult)

 public:
  KR_UI_PATH(PopupEventRallyResult);
  static constexpr const char* TimesKey = "str_get_times";
  static constexpr const char* DefeatKey = "str_unexpected_event_defeat_desc";
  static constexpr const char* VictoryKey = "str_unexpected_event_victory_desc";
  static constexpr float FlySeconds = 0.5f;
  // The target roll, whole numbers from `min` to `max` inclusive; tests set it.
  static inline std::function<int(int min, int max)> draw;

  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> moneyMaxText;
  engine::Ref<AdsButton> doubleBtn;
  engine::Ref<engine::GameObject> defaultObj;
  engine::Ref<engine::GameObject> resultGoodObj;
  engine::Ref<engine::GameObject> resultBadObj;
  engine::Ref<engine::Button> closePopupBtn;
  std::shared_ptr<SuddenEventData> userData;
  bool isDouble = false;
  engine::BigInteger reward{0};
  int adsMultipleValue = 100;
  // The target rolled at this showing.
  int targetFame = 0;

  void OnClickDouble();
  void Hide() override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // A won rally pays its stored maximum; lost entries are made again from the row and the academy reward.
  void RepairRewards(const Sudden_EventData& row);
  int RollTarget(int min, int max);
  // The reward was paid in this showing.
  bool paid_ = false;
  // The upside-down range told last, so a showing tells it once.
  std::pair<int, int> warnedRange_{0, -1};
};

}  // namespace Kestrune
