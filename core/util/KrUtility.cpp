/*
 * Holds unrelated static helpers: guarded setters, money text, Unix time, world-to-UI projection,
 * random picks, HTML colours and plane geometry. The public variants mostly funnel into one worker
 * each: both money forms into CalculateMoneyToStringKMBT, both projections into LocalPointOf, both
 * colour calls into TryParseHtmlColor. Bad input generally yields a fixed neutral result, such as
 * zero, an empty list or transparent black, instead of an error. Apart from a reusable animator
 * list, nothing is remembered between calls.
 */
#include "core/util/KrUtility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

namespace Kestrune {

void KrUtility::SetActiveCheck(engine::GameObject* target, bool value) {
  // The comparison is with the object's own flag, so an object switched on under an inactive
  // parent already counts as active here.
  if (!engine::IsAlive(target) || target->activeSelf() == value) return;
  target->SetActive(value);
}

void KrUtility::SetActiveCheck(engine::Component* target, bool value) {
  if (!engine::IsAlive(target)) return;
  SetActiveCheck(target->gameObject(), value);
}

void KrUtility::SetInterActiveCheck(engine::Button* target, bool value) {
  if (!engine::IsAlive(target) || target->interactable() == value) return;
  target->SetInteractable(value);
}

std::string KrUtility::CalculateMoneyToStringKMBT(const engine::BigInteger& value, bool bShortType) {
  if (value < CharNumSize) return value.ToString();

  // The last suffix is "zz"; past it the number in front grows instead, so the text stays letters and digits.
  const int base = static_cast<int>(NumberChar.size());
  // With 4 single letters and 26 * 26 pairs this is 679, the unit whose suffix is "zz".
  const int lastUnit = static_cast<int>(NumChar.size()) + base * base - 1;
  engine::BigInteger rest = value;
  int unit = 0;
  // Stops below a million, not below a thousand, so the last three digits survive as the fraction.
  // 1,234,567 becomes rest 1234 and unit 1, then whole 1 and part 234, shown as "1.2m" in the
  // short form and "1.23m" in the long one.
  while (unit < lastUnit && rest >= static_cast<int64_t>(CharNumSize) * CharNumSize) {
    rest /= CharNumSize;
    ++unit;
  }

  std::string number;
  if (rest < static_cast<int64_t>(CharNumSize) * CharNumSize) {
    // rest lies in 1000..999,999.
    const int64_t small = rest.ToInt64();
    const int64_t whole = small / CharNumSize;
    const int64_t part = small % CharNumSize;
    // Single precision on purpose: the shown digits follow from it (999,999 long is "1000k").
    const float x = static_cast<float>(part) / 1000.0f + static_cast<float>(whole);
    if (bShortType) {
      const float tenths = x * 10.0f;
      // Cut down before formatting, so that the formatter has nothing left to round up: 1999 gives
      // 1.999, then 19, then "1.9". The format keeps the decimal even when it is zero, so 1000 is
      // "1.0k".
      const double cut = std::floor(static_cast<double>(tenths)) / 10.0;
      number = engine::CompositeFormatter::ToString(cut, "0.0");
    } else {
      // This format drops trailing zeros: 1500 is "1.5k" and 2000 is "2k".
      number = engine::CompositeFormatter::ToString(x, "0.##");
    }
  } else {
    // Past "zz" the whole part is too large for a float; the same digits, worked out exactly.
    engine::BigInteger whole = rest / static_cast<int64_t>(CharNumSize);
    const int64_t part = (rest % static_cast<int64_t>(CharNumSize)).ToInt64();
    if (bShortType) {
      number = whole.ToString() + "." + std::to_string(part / 100);
    } else {
      int64_t hundredths = (part + 5) / 10;  // half away from zero
      // A part of 995 or more rounds to a full unit, which has to be carried into the whole
      // number; otherwise the digit code below would be handed 100.
      if (hundredths == 100) {
        whole += 1;
        hundredths = 0;
      }
      number = whole.ToString();
      if (hundredths != 0) {
        number += '.';
        // The tens digit is written even when it is 0, while a trailing 0 is left off: 5 gives
        // ".05" and 50 gives ".5".
        number += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) number += static_cast<char>('0' + hundredths % 10);
      }
    }
  }

  std::string suffix;
  if (unit < static_cast<int>(NumChar.size())) {
    suffix = NumChar[static_cast<size_t>(unit)];
  } else {
    // Counts on from the single letters in base 26: unit 4 is "aa", unit 5 "ab" and unit 30 "ba".
    const int j = unit - static_cast<int>(NumChar.size());
    suffix.push_back(static_cast<char>('a' + j / base));
    suffix.push_back(static_cast<char>('a' + j % base));
  }
  return number + suffix;
}

std::string KrUtility::CalculateMoneyToShortString(const engine::BigInteger& value) {
  return CalculateMoneyToStringKMBT(value, true);
}

std::string KrUtility::CalculateMoneyToString(const engine::BigInteger& value) {
  return CalculateMoneyToStringKMBT(value, false);
}

namespace {
const engine::DateTime kUnixEpoch(engine::DateTime::UnixEpochTicks, engine::DateTimeKind::Utc);
}

engine::DateTime KrUtility::ConvertFromUnixTimestamp(double timestamp, bool local) {
  engine::DateTime utc = kUnixEpoch.AddSeconds(timestamp);
  return local ? utc.ToLocalTime() : utc;
}

double KrUtility::ConvertToUnixTimestamp(engine::DateTime date) {
  // Floor also rounds down before the epoch: half a second earlier gives -1, where a cast to an
  // integer would give 0.
  return std::floor((date.ToUniversalTime() - kUnixEpoch).TotalSeconds());
}

namespace {

// The main camera's screen point of a world point, in the local rectangle of `rect`.
bool LocalPointOf(engine::Transform* rect, engine::Vector3 worldPos, engine::Vector2& local) {
  local = engine::Vector2::Zero();
  engine::Camera* camera = engine::Camera::main();
  auto* rectTransform = dynamic_cast<engine::RectTransform*>(rect);
  if (!camera || !engine::IsAlive(rectTransform)) return false;
  const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);
  // A failed conversion still returns true with a zero point, so worldToUISpace then answers with
  // the canvas's own origin. False is kept for a missing camera or rect transform, where it
  // answers with the world's zero.
  if (!engine::ScreenPointToLocalPointInRectangle(rectTransform, engine::Vector2(screen), nullptr, local)) {
    local = engine::Vector2::Zero();
  }
  return true;
}

}  // namespace

engine::Vector3 KrUtility::worldToUISpace(engine::Canvas* parentCanvas, engine::Vector3 worldPos) {
  if (!engine::IsAlive(parentCanvas)) return engine::Vector3::Zero();
  engine::Vector2 local;
  if (!LocalPointOf(parentCanvas->transform(), worldPos, local)) return engine::Vector3::Zero();
  return parentCanvas->transform()->TransformPoint(engine::Vector3(local));
}

engine::Vector2 KrUtility::worldToLocalUISpace(engine::Transform* parentT, engine::Vector3 worldPos) {
  engine::Vector2 local;
  // The result can be ignored because the helper leaves `local` at zero whenever it fails.
  LocalPointOf(parentT, worldPos, local);
  return local;
}

bool KrUtility::IsPointerOverUIObject(engine::Vector2 touchPos) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  engine::PointerEventData data;
  data.position = touchPos;
  std::vector<engine::RaycastResult> results;
  events->RaycastAll(data, results);
  return !results.empty();
}

void KrUtility::RebindAnimatorsRecursively(engine::GameObject* obj) {
  if (!engine::IsAlive(obj)) return;
  // Storage kept between calls (every pooled model goes through here); a nested call makes its own.
  static std::vector<engine::Animator*> spare;
  // Moving the list out leaves `spare` empty, so a call made while this one is looping cannot
  // alter the list being walked.
  std::vector<engine::Animator*> found = std::move(spare);
  obj->GetComponentsInChildren(found);
  for (engine::Animator* animator : found) {
    if (!animator->runtimeAnimatorController()) continue;
    animator->SetSpeed(1.0f);
    animator->Rebind();
    animator->Evaluate(0.0f);
  }
  // Drops the pointers but keeps the capacity, so no animator is referred to between calls.
  found.clear();
  spare = std::move(found);
}

std::vector<int> KrUtility::GetRandListExceptDuplication(int min, int max, int count) {
  std::vector<int> candidates;
  if (min <= max) {
    candidates.reserve(static_cast<size_t>(static_cast<int64_t>(max) - min + 1));
    // The counter is 64-bit because with `max` at the largest int, an int counter would overflow
    // before the loop could end.
    for (int64_t v = min; v <= max; ++v) candidates.push_back(static_cast<int>(v));
  }
  return GetRandListExceptDuplication(candidates, count);
}

// Each draw removes one position, so a position cannot come up twice, but equal values at
// different positions can both be drawn. From {4, 7, 9}, index 1 yields 7 and leaves {4, 9}. A
// count of zero or less draws nothing, yet the list is still emptied.
std::vector<int> KrUtility::GetRandListExceptDuplication(std::vector<int>& list, int count) {
  std::vector<int> result;
  auto& random = engine::Random::Default();
  while (static_cast<int>(result.size()) < count && !list.empty()) {
    const int index = random.Range(0, static_cast<int>(list.size()));
    result.push_back(list[static_cast<size_t>(index)]);
    list.erase(list.begin() + index);
  }
  list.clear();
  return result;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  uint8_t r, g, b, a;
};

// The colour names HTML colour codes may use in place of digits.
constexpr NamedColor kNamedColors[] = {
    {"red", 255, 0, 0, 255},       {"cyan", 0, 255, 255, 255},      {"blue", 0, 0, 255, 255},
    {"darkblue", 0, 0, 160, 255},  {"lightblue", 173, 216, 230, 255}, {"purple", 128, 0, 128, 255},
    {"yellow", 255, 255, 0, 255},  {"lime", 0, 255, 0, 255},        {"fuchsia", 255, 0, 255, 255},
    {"white", 255, 255, 255, 255}, {"silver", 192, 192, 192, 255},  {"grey", 128, 128, 128, 255},
    {"black", 0, 0, 0, 255},       {"orange", 255, 165, 0, 255},    {"brown", 165, 42, 42, 255},
    {"maroon", 128, 0, 0, 255},    {"green", 0, 128, 0, 255},       {"olive", 128, 128, 0, 255},
    {"navy", 0, 0, 128, 255},      {"teal", 0, 128, 128, 255},      {"aqua", 0, 255, 255, 255},
    {"magenta", 255, 0, 255, 255},
};

engine::Color FromBytes(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

}  // namespace

bool KrUtility::TryParseHtmlColor(std::string_view text, engine::Color& out) {
  out = engine::Color::Clear();
  if (text.empty()) return false;
  if (text[0] != '#') {
    for (const NamedColor& named : kNamedColors) {
      std::string_view name = named.name;
      // Sizes are compared first because std::equal takes no end for the second range and would
      // read past a shorter text. Only the text is lowered, so names in the table must be lower
      // case.
      if (name.size() == text.size() &&
          std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
          })) {
        out = FromBytes(named.r, named.g, named.b, named.a);
        return true;
      }
    }
    return false;
  }
  std::string_view digits = text.substr(1);
  int values[8];
  // This check also keeps the loop below inside the eight entries of `values`.
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return false;
  for (size_t i = 0; i < digits.size(); ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return false;
  }
  // Alpha starts opaque and is overwritten only by the four- and eight-digit forms.
  int channel[4] = {0, 0, 0, 255};
  if (digits.size() <= 4) {
    // One digit per channel, doubled: "#F80" is "#FF8800".
    for (size_t i = 0; i < digits.size(); ++i) channel[i] = values[i] * 17;
  } else {
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128.
    for (size_t i = 0; i < digits.size() / 2; ++i) channel[i] = values[2 * i] * 16 + values[2 * i + 1];
  }
  out = FromBytes(channel[0], channel[1], channel[2], channel[3]);
  return true;
}

engine::Color KrUtility::ConvertColorHexToRGB(std::string_view code, bool symbol) {
  engine::Color color;
  if (symbol) {
    TryParseHtmlColor(code, color);
  } else {
    // The added '#' rules out colour names on this path: "red" becomes "#red", which fails at the
    // r and gives transparent black.
    std::string withSymbol = "#";
    withSymbol.append(code);
    TryParseHtmlColor(withSymbol, color);
  }
  return color;
}

namespace {

// The smallest rotation turning `from` into `to` (both non-zero); a half turn about z when they are opposite,
// since these angles are read in the screen plane.
engine::Quaternion FromToRotation(engine::Vector3 from, engine::Vector3 to) {
  constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;
  engine::Vector3 f = from.Normalized();
  engine::Vector3 t = to.Normalized();
  // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
  float dot = std::clamp(engine::Vector3::Dot(f, t), -1.0f, 1.0f);
  engine::Vector3 axis = engine::Vector3::Cross(f, t);
  // The cross product's length is the sine of the angle, so near zero it offers no usable axis;
  // the sign of the dot product then tells same direction from opposite.
  if (axis.SqrMagnitude() < 1e-12f) {
    return dot > 0 ? engine::Quaternion::Identity() : engine::Quaternion::AngleAxis(180.0f, {0, 0, 1});
  }
  return engine::Quaternion::AngleAxis(std::acos(dot) * kRad2Deg, axis);
}

}  // namespace

float KrUtility::GetAngle(engine::Vector3 from, engine::Vector3 to) {
  engine::Vector3 direction = to - from;
  // Points that coincide have no direction to normalise, so they give 0. Otherwise a target
  // straight to the left (-x) gives 90 and one to the right gives 270.
  if (direction.SqrMagnitude() < 1e-10f) return 0.0f;
  return FromToRotation({0, 1, 0}, direction).EulerAngles().z;
}

engine::Vector2 KrUtility::CrossCheck2DVector(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c,
                                              engine::Vector2 d) {
  const engine::Vector2 ab = b - a;
  const engine::Vector2 cd = d - c;
  // Zero when the directions are parallel, which includes two identical lines and a pair whose
  // points coincide. The test is exact, so nearly parallel lines give a very distant point
  // instead.
  const float under = cd.y * ab.x - cd.x * ab.y;
  if (under == 0.0f) return ParallelLines;
  // `t` is the position along a to b and is not limited to 0..1, so the meeting point may lie
  // outside both segments. For (0,0)-(2,2) and (0,2)-(2,0), `under` is -8 and t is -4 / -8 = 0.5,
  // giving (1,1).
  const float t = (cd.x * (a.y - c.y) - cd.y * (a.x - c.x)) / under;
  return a + ab * t;
}

}  // namespace Kestrune
