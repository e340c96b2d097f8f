#pragma once

namespace Kestrune {

// The study-result emojis over students. So far only its set-up step, which has nothing to set up yet.
class EmojiSystem {
 public:
  void Init() {}
};

}  // namespace Kestrune
