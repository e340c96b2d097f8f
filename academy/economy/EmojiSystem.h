#pragma once

namespace engine {
class Transform;
}

namespace Kestrune {

// The study-result emojis over students. So far only its set-up step, which has nothing to set up yet.
class EmojiSystem {
 public:
  void Init() {}
  // The full-line emoji over `target`; the emojis come with the economy, so nothing shows yet.
  void ShowFullLineEmoji(engine::Transform* target) { (void)target; }
};

}  // namespace Kestrune
