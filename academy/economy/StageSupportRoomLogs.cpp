// The room analytics: a room bought, a slot, an upgrade or a time level bought.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "player/StageData.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {

// Sends one room event through KrAnalyticsProp. The four public senders below pass their own keys
// and values here, so the stage and fame context is read in one place, at the moment of the call.
void StageSupportManager::SendRoomLog(const char* name, std::vector<std::pair<const char*, int64_t>> params) {
  std::shared_ptr<StageData> stage = Stage();
  std::vector<KrParameter> args;
  args.reserve(params.size() + 2);
  // Without a current stage record the event still goes out, with 0 for both context values.
  args.emplace_back("stage", static_cast<int64_t>(stage ? stage->StageIdx : 0));
  // "lv" carries the fame points, not a room level.
  args.emplace_back("lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0));
  for (const auto& [key, value] : params) args.emplace_back(key, value);
  KrAnalyticsProp::AllEvent(IngameEventType::None, name, std::move(args));
}

void StageSupportManager::SendOpenRoomLog(Config::FacilityType type, int idx) {
  SendRoomLog("m_room_buy", {{"type", static_cast<int64_t>(type)}, {"idx", idx}});
}

// The slot, upgrade and time events only follow the first stage's rooms.
void StageSupportManager::SendSlotLog(Config::FacilityType type, int idx, int slot) {
  // Stage 2 and later return before anything is built; 1 or lower passes.
  if (CurStageIdx() > 1) return;
  SendRoomLog("m_room_slot", {{"type", static_cast<int64_t>(type)}, {"idx", idx}, {"slot", slot}});
}

void StageSupportManager::SendUpgradeLog(Config::FacilityType type, int idx, int lv, int supIdx) {
  if (CurStageIdx() > 1) return;
  // The bought level travels as "upgrade", because "lv" is already taken by the fame.
  SendRoomLog("m_room_upgrade",
              {{"type", static_cast<int64_t>(type)}, {"idx", idx}, {"upgrade", lv}, {"supply", supIdx}});
}

void StageSupportManager::SendTimeLog(Config::FacilityType type, int idx, int lv) {
  if (CurStageIdx() > 1) return;
  // "sec" holds the time level passed in, not a duration in seconds.
  SendRoomLog("m_room_time", {{"type", static_cast<int64_t>(type)}, {"idx", idx}, {"sec", lv}});
}

}  // namespace Kestrune
