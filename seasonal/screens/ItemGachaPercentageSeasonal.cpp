#include "seasonal/screens/ItemGachaPercentageSeasonal.h"

#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

using engine::BigInteger;
using RewardType = Config::RewardType;

ENGINE_REGISTER_COMPONENT(ItemGachaPercentageSeasonal);
ENGINE_DEFINE_FIELDS(ItemGachaPercentageSeasonal) {
  fields.Add("iconImage", &ItemGachaPercentageSeasonal::iconImage)
      .Add("nameText", &ItemGachaPercentageSeasonal::nameText)
      .Add("descText", &ItemGachaPercentageSeasonal::descText)
      .Add("ratioText", &ItemGachaPercentageSeasonal::ratioText);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* label = text.Get()) label->SetText(value);
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* target = image.Get()) target->SetSprite(sprite.get());
}

}  // namespace

void ItemGachaPercentageSeasonal::Set(int type, int index, int value, int ratio) {
  Config* config = Config::Instance();
  if (type == static_cast<int>(RewardType::SFacility) || type == static_cast<int>(RewardType::SManager)) {
    SetSprite(iconImage, config ? config->GetCommonImg(CardSprite) : nullptr);
    const RewardType named = type == static_cast<int>(RewardType::SFacility) ? RewardType::SFacility_Random
                                                                              : RewardType::SManager_Random;
    SetText(nameText, ProjectUtility::GetRewardName(named, index));
  } else {
    SetSprite(iconImage, ProjectUtility::GetRewardIconImg(type, index));
    SetText(nameText, ProjectUtility::GetRewardName(type, index));
  }
  SetText(descText, LocalizeExtension::GetFormat(Config::Localize(), "str_seasonal_gacha_max", value / 100));
  SetText(ratioText, engine::CompositeFormatter::Format("{0}%", ratio));
}

void ItemGachaPercentageSeasonal::SetCurrency(int index, int value) {
  SetText(nameText, ProjectUtility::GetRewardName(Config::TypeCurrency, index));
  if (index == Config::IdSeasonalMoney) {
    GameRoot* root = GameRoot::GetInstance();
    const BigInteger perMinute = root ? root->SeasonalSystem().GetOfflineReward() : BigInteger(0);
    SetText(descText, LocalizeExtension::GetFormat(Config::Localize(), "str_seasonal_gacha_max",
                                                   KrUtility::CalculateMoneyToShortString(perMinute * BigInteger(int64_t{value}))));
  } else if (index == Config::IdSeasonalMaterial) {
    SetText(descText, LocalizeExtension::GetFormat(Config::Localize(), "str_seasonal_gacha_max", value / 100));
  }
}

}  // namespace Kestrune
