/*
 * Runs a timed boost: AddEndTime extends the end time held by the host, and UpdateOneSeconds
 * derives the remaining seconds and the on/off state from it. Init must run first, since it reads
 * the durations and subscribes to the no-ads flag.
 */
#include "game/BoostSystem.h"

#include <limits>

#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "engine/base/TimeSpan.h"
#include "game/TimeSystem.h"

namespace Kestrune {

namespace {

// Whole seconds from now to `end`, truncated towards zero.
int WholeSecondsTo(engine::DateTime end, engine::DateTime now) {
  const int64_t s = (end - now).Ticks() / engine::TimeSpan::TicksPerSecond;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}

}  // namespace

void BoostSystem::Init() {
  // Drops earlier subscriptions, so a repeated Init does not subscribe twice.
  disposables_.Clear();
  Multiple = 2;
  const Define* define = tables_.GetTable<Define>();
  boostTime = static_cast<int>(DefineExtension::FValue(define, "gold_boost_activate_time"));
  maxBoostTime = static_cast<int>(DefineExtension::FValue(define, "gold_boost_max_time"));
  host_.NoAds()
      .Subscribe([this](const bool& noAds) {
        isNoAds = noAds;
        if (noAds) IsBoost.SetValue(true);
      })
      .AddTo(disposables_);
}

void BoostSystem::AddEndTime() {
  const engine::DateTime now = TimeSystem::GetCurTime();
  engine::DateTime& end = host_.BoostEndTime();
  if (end.Ticks() == 0 || end < now) {
    end = now.AddSeconds(boostTime);
  } else {
    end = end.AddSeconds(boostTime);
    // Time beyond the cap is cut off: with 100 s left, a step of 60 and a cap of 150, 160 becomes
    // 150.
    if (end - now >= engine::TimeSpan::FromSeconds(maxBoostTime)) end = now.AddSeconds(maxBoostTime);
  }
  RemainBoostTime.SetValue(WholeSecondsTo(end, now));
  host_.RequestSave();
}

void BoostSystem::UpdateOneSeconds() {
  // Without this return the tick could switch off the boost that the no-ads subscription turned
  // on.
  if (isNoAds) return;
  const engine::DateTime end = host_.BoostEndTime();
  if (end.Ticks() == 0) {
    IsBoost.SetValue(false);
    RemainBoostTime.SetValue(-1);
    return;
  }
  const int remain = WholeSecondsTo(end, TimeSystem::GetCurTime());
  RemainBoostTime.SetValue(remain);
  IsBoost.SetValue(remain >= 0);
}

}  // namespace Kestrune
