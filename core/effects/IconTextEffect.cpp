#include "core/effects/IconTextEffect.h"

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(IconTextEffect);
ENGINE_DEFINE_FIELDS(IconTextEffect) {
  fields.Add("ani", &IconTextEffect::ani)
      .Add("text", &IconTextEffect::text)
      .Add("icon", &IconTextEffect::icon)
      .Add("mainobj", &IconTextEffect::mainobj)
      .Add("seasonalObj", &IconTextEffect::seasonalObj);
}

void IconTextEffect::SetText(const std::string& amount, bool playAni) {
  bool seasonal = GameSystems::Current().CurGameType == GameType::Seasonal;
  KrUtility::SetActiveCheck(mainobj, !seasonal);
  KrUtility::SetActiveCheck(seasonalObj, seasonal);
  if (engine::Image* coin = icon.Get()) {
    // The "common" atlas caches the sprite for as long as it is loaded; none when it is not.
    Config* config = Config::Instance();
    // The keys as strings once: each is past the short-string buffer, and a money text shows at every payment.
    static const std::string mainKey(MainCoinSprite), seasonalKey(SeasonalCoinSprite);
    auto sprite = config ? config->GetCommonImg(seasonal ? seasonalKey : mainKey) : nullptr;
    coin->SetSprite(sprite.get());
  }
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->SpacePlaySound(CoinSound, transform());
  if (engine::Text* label = text.Get()) label->SetText("+" + amount);
  if (playAni)
    if (engine::Animator* a = ani.Get()) a->Play("Show", 0, 0.0f);
}

}  // namespace Kestrune
