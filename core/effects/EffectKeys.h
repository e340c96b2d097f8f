/*
 * Ties effect template keys to the layers their instances are parented under. An effect class
 * returns its entry from EffectPath, as ClickEffect does, and EffectSystem::ParentFor turns the
 * flags into a transform. The flags are positional, in the order UI, world UI, progress UI, bubble
 * UI, and those left out are false.
 */
#pragma once

#include "core/effects/Effect.h"

namespace Kestrune {

// Template keys and layers of every effect type.
struct EffectKeys {
  static inline const EffectPathAttribute ClickEffect{"Effect/Click", true};
  // No flag at all, so ParentFor falls through to the game root.
  static inline const EffectPathAttribute CloudEffect{"Effect/CloudEffect"};
  static inline const EffectPathAttribute DigHitEffect{"Effect/DigHit", true};
  static inline const EffectPathAttribute DigTwinkleEffect{"Effect/DigTwinkleEffect", true};
  static inline const EffectPathAttribute FingerEffect{"Effect/FingerEffect", true};
  static inline const EffectPathAttribute GetRewardCollectStar{"Effect/GetRewardCollectStar", true};
  static inline const EffectPathAttribute GoodsHitEffect{"Effect/GoodsHit", true};
  // The third flag is InProgressUI, so the two before it must be written out as false.
  static inline const EffectPathAttribute IconTextEffect{"Effect/IconText", false, false, true};
  static inline const EffectPathAttribute ImageEffect{"Effect/ImageEffect", true};
  static inline const EffectPathAttribute InGameFeedbackBubble{"Effect/InGameFeedbackBubble", false, false, false, true};
  static inline const EffectPathAttribute InGameScriptBubble{"Effect/InGameScriptBubble", false, false, false, true};
  static inline const EffectPathAttribute InGameStudyResultUI{"Effect/InGameStudyResultUI", false, true};
  static inline const EffectPathAttribute OpenEffect{"Effect/OpenEffect"};
  static inline const EffectPathAttribute CurrencyEffect{"UI/Component/Reward_Currency", true};
  static inline const EffectPathAttribute CurrencyEffectSeasonal{"UI/Component/Reward_Currency_Seasonal", true};
  static inline const EffectPathAttribute GetRewardBaggage{"Effect/GetRewardBaggage", true};
  static inline const EffectPathAttribute GoodEffect{"UI/Component/Reward_Goods", true};
};

}  // namespace Kestrune
