#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

class PiggyBankSystem;

// How the piggy bank fills: the gems of each event in the mode's order and the spending threshold.
class PopupHelpinfoPiggyBase : public UIBase {
  ENGINE_TYPE(PopupHelpinfoPiggyBase, UIBase)
  ENGINE_FIELDS(PopupHelpinfoPiggyBase)

 public:
  std::vector<engine::Ref<engine::Text>> gemValueText;
  engine::Ref<engine::Text> getCountText;

 protected:
  void Awake() override;
  void OnEnable() override;
  // The six values in the order of the texts.
  virtual std::vector<int> Values(const PiggyBankSystem& /*bank*/) const { return {}; }
};

class PopupHelpinfoPiggyInfo : public PopupHelpinfoPiggyBase {
  ENGINE_TYPE(PopupHelpinfoPiggyInfo, PopupHelpinfoPiggyBase)

 public:
  KR_UI_PATH(PopupHelpinfoPiggyInfo);

 protected:
  std::vector<int> Values(const PiggyBankSystem& bank) const override;
};

class PopupHelpinfoPiggyInfoSeasonal : public PopupHelpinfoPiggyBase {
  ENGINE_TYPE(PopupHelpinfoPiggyInfoSeasonal, PopupHelpinfoPiggyBase)

 public:
  KR_UI_PATH(PopupHelpinfoPiggyInfoSeasonal);

 protected:
  std::vector<int> Values(const PiggyBankSystem& bank) const override;
};

// The level rewards explained; its content is the template.
class PopupHelpinfoPiggyReward : public UIBase {
  ENGINE_TYPE(PopupHelpinfoPiggyReward, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoPiggyReward);
};

}  // namespace Kestrune
