#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/effects/EffectSystem.h"
#include "core/util/InplaceAction.h"

#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class GameRoot;
class InGameStudyResultUI;
class Tables;

// The small result emojis over students: by chance after a lesson or a service, and at a full wait line when the
// student is near enough to the camera to be seen.
class EmojiSystem {
 public:
  // Where the system reads the game. A hook left empty reaches the engine and the game root.
  struct Neighbours {
    // A whole number from 1 to 100.
    std::function<int()> draw;
    // The main camera's position, false when no game mode with a camera is loaded.
    std::function<bool(engine::Vector3&)> cameraPosition;
    // Takes a pooled emoji at `position` following `follow`; `onReady` gets it. False when none can be made.
    std::function<bool(engine::Vector3 position, engine::Transform* follow,
                       std::function<void(InGameStudyResultUI*)> onReady)>
        play;
  };
  // Squared camera distance below which a full-line emoji is seen.
  static constexpr float kFullLineDistanceSq = 150.0f;

  // `tables` must outlive the system.
  explicit EmojiSystem(const Tables& tables) : tables_(tables) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // Chances in percent, and the seconds an emoji stays.
  int student_success_emoji_percent = 0;
  int student_fail_emoji_percent = 0;
  int student_retry_emoji_percent = 0;
  int student_emoji_time = 0;

  // Reads the four Define values.
  void Init();
  // Rolls the result's chance; on a hit shows its emoji at `trans` and answers true, and `endEvent` runs when the emoji
  // ends. Otherwise `endEvent` runs at once.
  template <class F = std::nullptr_t>
  bool ShowEmoji(engine::Transform* trans, bool isSuccess, bool isRetry, F&& endEvent = nullptr) {
    // A miss calls the end in place: only an emoji that waits on it keeps it in a std::function.
    if (!Rolls(trans, isSuccess, isRetry)) {
      effects_detail::Call(endEvent);
      return false;
    }
    if constexpr (std::is_same_v<std::decay_t<F>, std::nullptr_t>)
      return ShowRolled(trans, isSuccess, isRetry, {});
    else
      return ShowRolled(trans, isSuccess, isRetry, InplaceAction(std::forward<F>(endEvent)));
  }
  void ShowFullLineEmoji(engine::Transform* trans);

 private:
  int Draw() const;
  bool Rolls(engine::Transform* trans, bool isSuccess, bool isRetry) const;
  bool ShowRolled(engine::Transform* trans, bool isSuccess, bool isRetry, InplaceAction endEvent);
  // There is a game and the emoji's template is in its data; a warning when not.
  bool CanMake(const GameRoot* root) const;
  bool Play(engine::Transform* trans, std::function<void(InGameStudyResultUI*)> onReady) const;

  const Tables& tables_;
  Neighbours neighbours_;
};

}  // namespace Kestrune
