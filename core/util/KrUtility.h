#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class BigInteger;
class Button;
class Canvas;
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

// Small helpers the whole game leans on. Main thread only.
class KrUtility {
 public:
  // The step between money units.
  static constexpr int CharNumSize = 1000;
  // Suffixes of thousand, million, billion and trillion; larger units take two letters, aa, ab, ...
  static inline const std::array<std::string, 4> NumChar{"k", "m", "b", "t"};
  // Only its length matters: the base of the two-letter suffixes.
  static constexpr std::array<char, 26> NumberChar{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
                                                   'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};

  // Sets the object's own active flag only when it differs, so repeated refreshes cause no activation work. A
  // missing or destroyed target is ignored.
  static void SetActiveCheck(engine::GameObject* target, bool value);
  // The same for the component's object.
  static void SetActiveCheck(engine::Component* target, bool value);
  template <class T>
  static void SetActiveCheck(const engine::Ref<T>& target, bool value) {
    SetActiveCheck(target.Get(), value);
  }

  // Sets the button's interactable flag only when it differs; a missing or destroyed button is ignored.
  static void SetInterActiveCheck(engine::Button* target, bool value);

  // Money for display: plain digits below 1000 (and for every negative amount), else at most three integer
  // digits and a unit suffix. The short form keeps one decimal and never rounds up ("1.9k" for 1999); the long
  // form keeps up to two and rounds ("2k", and "1000k" for 999,999).
  static std::string CalculateMoneyToStringKMBT(const engine::BigInteger& value, bool bShortType);
  static std::string CalculateMoneyToShortString(const engine::BigInteger& value);
  static std::string CalculateMoneyToString(const engine::BigInteger& value);

  // 1970-01-01 00:00:00 UTC plus `timestamp` seconds (to the millisecond); in local time when `local`.
  static engine::DateTime ConvertFromUnixTimestamp(double timestamp, bool local);
  // Whole seconds (rounded down) from 1970-01-01 00:00:00 UTC to `date`, which is taken as local time unless
  // its kind says universal.
  static double ConvertToUnixTimestamp(engine::DateTime date);

  // Where a world point shows on a canvas: projected through the main camera to the screen, taken into the
  // canvas's rectangle as a screen-space canvas without a camera does, and returned in world space at the
  // canvas's plane. Zero when there is no main camera or canvas.
  static engine::Vector3 worldToUISpace(engine::Canvas* parentCanvas, engine::Vector3 worldPos);
  // The same projection, as a point in the local rectangle of `parentT` (a rect transform); zero when there is
  // no main camera or `parentT` is no rect transform.
  static engine::Vector2 worldToLocalUISpace(engine::Transform* parentT, engine::Vector3 worldPos);
  // Whether a UI element of the current event system lies under the screen point; false with no event system.
  static bool IsPointerOverUIObject(engine::Vector2 touchPos);

  // `count` distinct values from min..max inclusive, in the order drawn; fewer when the range is smaller.
  // Draws from engine::Random::Default(), so a seeded run repeats its picks.
  static std::vector<int> GetRandListExceptDuplication(int min, int max, int count);
  // `count` distinct elements of `list`, in the order drawn; `list` is left empty.
  static std::vector<int> GetRandListExceptDuplication(std::vector<int>& list, int count);

  // An HTML colour: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "grey", ...). When
  // `symbol` is false the code comes without its '#'. Text that is no colour gives transparent black.
  static engine::Color ConvertColorHexToRGB(std::string_view code, bool symbol);
  // Parses as above; false, with `out` transparent black, when the text is no colour.
  static bool TryParseHtmlColor(std::string_view text, engine::Color& out);

  // The z Euler angle in degrees, 0 up to 360, of the rotation turning up (0, 1, 0) towards `to` - `from`.
  static float GetAngle(engine::Vector3 from, engine::Vector3 to);
  // Where the line through a and b meets the line through c and d; ParallelLines when they do not meet.
  static engine::Vector2 CrossCheck2DVector(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c,
                                            engine::Vector2 d);
  static constexpr engine::Vector2 ParallelLines{10000.0f, 10000.0f};

  // Restarts every animator with a controller on `obj` and its active children from its default state, at
  // speed 1, evaluated at once so that the first frame already shows it.
  static void RebindAnimatorsRecursively(engine::GameObject* obj);

  // An independent copy. The game's copyable data are value types (vectors and maps of values, records of
  // fields), so copying by value is already a deep copy.
  template <class T>
  static T DeepCopy(const T& source) {
    return source;
  }
};

}  // namespace Kestrune
