#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Easing functions by number. The numbers are stored in authored data (tween steps in templates), so they
// never change: 0 unset, 1 linear, then In, Out and InOut of each family, then the flash forms.
// clang-format off
enum class Ease : int {
  Unset = 0,
  Linear = 1,
  InSine, OutSine, InOutSine,              // 2-4
  InQuad, OutQuad, InOutQuad,              // 5-7
  InCubic, OutCubic, InOutCubic,           // 8-10
  InQuart, OutQuart, InOutQuart,           // 11-13
  InQuint, OutQuint, InOutQuint,           // 14-16
  InExpo, OutExpo, InOutExpo,              // 17-19
  InCirc, OutCirc, InOutCirc,              // 20-22
  InElastic, OutElastic, InOutElastic,     // 23-25
  InBack, OutBack, InOutBack,              // 26-28
  InBounce, OutBounce, InOutBounce,        // 29-31
  Flash, InFlash, OutFlash, InOutFlash,    // 32-35
  Zero = 36,    // reserved: always the end value (zero-length tweens)
  Custom = 37,  // reserved: the tween eases by its own curve or function
};
// clang-format on

// Default parameters shared by the families that take one: the overshoot of Back (and the number of flashes of
// the flash forms, rounded, at least 1) and the amplitude of Elastic; the period of Elastic (0 = the usual 0.3
// or 0.45 of the duration) and the decay of the flash forms.
inline constexpr float kDefaultEaseOvershoot = 1.70158f;
inline constexpr float kDefaultEasePeriod = 0.0f;

// Progress (usually 0..1, may leave it for Back and Elastic) at normalised time t in 0..1.
//
// The closed forms, with t in 0..1 (In = f(t), Out = 1 - f(1 - t), InOut = f(2t)/2 below 0.5, else
// 1 - f(2 - 2t)/2):
//   Sine  f = 1 - cos(t·π/2)       Quad f = t²   Cubic f = t³   Quart f = t⁴   Quint f = t⁵
//   Expo  f = 2^(10(t-1)), exactly 0 at t = 0      Circ f = 1 - √(1 - t²)
//   Back  f = t²((s+1)t - s), s = overshoot; InOut uses s·1.525
//   Elastic, with a = amplitude (at least 1), p = period (0.3, InOut 0.45, when 0), σ = p/4 when a ≤ 1
//           else p/(2π)·asin(1/a), ω = 2π/p: In = -a·2^(10(t-1))·sin((t-1-σ)ω),
//           Out = 1 + a·2^(-10t)·sin((t-σ)ω), InOut with u = 2t-1: below 0.5 -a/2·2^(10u)·sin((u-σ)ω),
//           else 1 + a/2·2^(-10u)·sin((u-σ)ω)
//   Bounce the usual four-arc Out form (7.5625, 2.75); In and InOut derived from it
//   Unset eases as OutQuad (the library's default); Zero is 1 everywhere; Custom is linear here (the tween
//   supplies the curve).
// The flash forms blink n = max(1, round(overshoot)) times between 0 and 1: step k of n (1-based) covers
// [(k-1)/n, k/n]; odd steps rise and even steps fall, each shaped by the local s in 0..1 as linear (Flash),
// s² (InFlash), 1-(1-s)² (OutFlash) or the InOut quad (InOutFlash). An odd n ends at 1 and an even n back at 0.
// The period p in -1..1 weights the blinks: p > 0 draws them toward the final value as time goes
// (v + (final - v)·p·t), p < 0 holds them near the start at first (v·(1 - |p|·(1 - t))); 0 leaves them whole.
float Evaluate(Ease ease, float t, float overshoot = kDefaultEaseOvershoot, float period = kDefaultEasePeriod);

// The ease of a number as stored in data; nullopt outside 0..37.
std::optional<Ease> EaseFromNumber(int number);
// By its name as written above ("OutQuart", "InOutFlash", "Linear"); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace engine
