/*
 * Turns normalised time into eased progress through one switch, with helpers for the curves made
 * of several arcs, a shifted sine or repeated blinks. A second part converts eases to and from
 * numbers and names. It rests on one table indexed by the enum's value, so the table and the enum
 * must keep the same order. Nothing is remembered between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

// Four parabolas, each shifted to its own centre and raised so that neighbours meet. As n is d
// squared, at t = 1/d the first gives 1 and the second gives 0.25 + 0.75 = 1.
float BounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude, period and phase shift of the sine. The shift makes a * sin(s * 2π / p) equal 1, so
// the Out form starts at 0 and the In form ends at 1 without a jump.
struct ElasticShape {
  float a, p, s;
};

ElasticShape Elastic(float amplitude, float period, float defaultPeriod) {
  float p = period == 0 ? defaultPeriod : period;
  // Amplitudes below 1 are raised to 1, since asin(1 / amplitude) has no real value for those
  // between 0 and 1.
  if (amplitude <= 1) return {1, p, p / 4};
  return {amplitude, p, p / kTwoPi * std::asin(1 / amplitude)};
}

float QuadInOut(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

float FlashEase(Ease ease, float t, float overshoot, float period) {
  // The default overshoot of 1.70158 rounds to 2 steps, so a flash ends back at 0 unless told
  // otherwise.
  int n = std::max(1, static_cast<int>(std::lround(overshoot)));
  t = std::clamp(t, 0.0f, 1.0f);
  float u = t * n;
  // At t = 0 the ceiling is 0, and the clamp puts it in step 1. With 3 steps and t = 0.5, u = 1.5,
  // k = 2 and s = 0.5.
  int k = std::clamp(static_cast<int>(std::ceil(u)), 1, n);
  float s = u - static_cast<float>(k - 1);
  float shaped = s;
  switch (ease) {
    case Ease::InFlash:
      shaped = s * s;
      break;
    case Ease::OutFlash:
      shaped = 1 - (1 - s) * (1 - s);
      break;
    case Ease::InOutFlash:
      shaped = QuadInOut(s);
      break;
    default:
      break;
  }
  // Even steps run the shape backwards, so each starts at the 1 where the odd step before it
  // ended.
  float v = (k % 2 == 1) ? shaped : 1 - shaped;
  float final = (n % 2 == 1) ? 1.0f : 0.0f;
  float p = std::clamp(period, -1.0f, 1.0f);
  // Neither weighting moves the end point: at t = 1 a positive p finds v already at the final
  // value, and a negative p multiplies by 1. With p = -1 and t = 0.5, v is halved.
  if (p > 0)
    v += (final - v) * p * t;
  else if (p < 0)
    v *= 1 - (-p) * (1 - t);
  return v;
}

}  // namespace

// Time is not clamped for all eases: the flash forms clamp it, Expo and Elastic pin the ends they
// need, and the plain polynomials extend past 0..1.
float Evaluate(Ease ease, float t, float overshoot, float period) {
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::Zero:
      return 1;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return QuadInOut(t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      // The halves of the InOut forms must meet at 0.5: here 4 * 0.125 = 0.5, and from the right u
      // = -1 gives -0.5 + 1 = 0.5.
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = 2 * t - 2;
      return 1 - 0.5f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16 * t * t * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u * u * u + 1;
    }
    case Ease::InExpo:
      // The power is 2^-10, about 0.001, at t = 0, so the start is pinned to an exact 0.
      return t <= 0 ? 0 : std::exp2(10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      if (t < 0.5f) return 0.5f * std::exp2(10 * (2 * t - 1));
      return 0.5f * (2 - std::exp2(-10 * (2 * t - 1)));
    case Ease::InCirc:
      // The max keeps the square root real when t strays slightly outside 0..1.
      return -(std::sqrt(std::max(0.0f, 1 - t * t)) - 1);
    case Ease::OutCirc: {
      float u = t - 1;
      return std::sqrt(std::max(0.0f, 1 - u * u));
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return -0.5f * (std::sqrt(std::max(0.0f, 1 - 4 * t * t)) - 1);
      float u = 2 * t - 2;
      return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
    }
    case Ease::InElastic: {
      // The decaying sine does not land exactly on both ends, so these are returned outright.
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      auto e = Elastic(overshoot, period, 0.3f);
      float u = t - 1;
      return -(e.a * std::exp2(10 * u) * std::sin((u - e.s) * kTwoPi / e.p));
    }
    case Ease::OutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      auto e = Elastic(overshoot, period, 0.3f);
      return e.a * std::exp2(-10 * t) * std::sin((t - e.s) * kTwoPi / e.p) + 1;
    }
    case Ease::InOutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      auto e = Elastic(overshoot, period, 0.45f);
      float u = 2 * t - 1;
      if (u < 0) return -0.5f * (e.a * std::exp2(10 * u) * std::sin((u - e.s) * kTwoPi / e.p));
      return e.a * std::exp2(-10 * u) * std::sin((u - e.s) * kTwoPi / e.p) * 0.5f + 1;
    }
    case Ease::InBack: {
      float s = overshoot;
      // Dips below 0 before rising: with the default overshoot, t = 0.5 gives about -0.088.
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      float s = overshoot;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      float s = overshoot * 1.525f;
      float u = 2 * t;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce:
      return 1 - BounceOut(1 - t);
    case Ease::OutBounce:
      return BounceOut(t);
    case Ease::InOutBounce:
      // Each half runs a whole bounce at double speed and half height. At t = 0.25, BounceOut(0.5)
      // = 0.765625, giving about 0.117.
      return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) * 0.5f : BounceOut(2 * t - 1) * 0.5f + 0.5f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return FlashEase(ease, t, overshoot, period);
  }
  // Reached only by a value cast to Ease that matches no enumerator, which then eases linearly.
  return t;
}

namespace {
// Fewer names than the stated size would leave null pointers at the end, which EaseFromName would
// then compare with.
constexpr std::array<const char*, 38> kNames = {
    "Unset",      "Linear",       "InSine",     "OutSine",    "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",     "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
    "OutElastic", "InOutElastic", "InBack",     "OutBack",    "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
    "Flash",      "InFlash",      "OutFlash",   "InOutFlash", "Zero",      "Custom"};
}  // namespace

std::optional<Ease> EaseFromNumber(int number) {
  if (number < 0 || number >= static_cast<int>(kNames.size())) return std::nullopt;
  return static_cast<Ease>(number);
}

// The match is exact, including case: "outquad" finds nothing.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<Ease>(i);
  return std::nullopt;
}

const char* EaseName(Ease ease) {
  // A negative value becomes a huge unsigned one, so the single upper check catches both ends.
  auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : "Unknown";
}

}  // namespace engine
