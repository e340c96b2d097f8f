// UserDataSystem: the minigame and trophy records of the save file. Their writers run before the root table is
// started and queue their root-field adds, which the save runs right after starting it.

#include <utility>

#include "player/MiniGameRecord.h"
#include "player/TrophyRecord.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void UserDataSystem::SetSaveDatas(flatbuffers::FlatBufferBuilder& builder) {
  SaveData_TrophyData(builder);
  SaveData_MiniGameData(builder);
}

void UserDataSystem::SaveData_TrophyData(flatbuffers::FlatBufferBuilder& builder) {
  // Without trophies the offset stays empty and the field is not stored.
  const auto trophies = TrophyRecord::Write(builder, Trophydatas);
  cb_SaveAddDatas.push_back([trophies](Data::UserDataBuilder& root) { root.add_trophydatas(trophies); });
}

void UserDataSystem::SaveData_MiniGameData(flatbuffers::FlatBufferBuilder& builder) {
  const auto minigames = MiniGameRecord::Write(builder, Minigamedata.get());
  cb_SaveAddDatas.push_back([minigames](Data::UserDataBuilder& root) { root.add_minigamedata(minigames); });
}

void UserDataSystem::LoadData_TrophyData(const TrophyRecord& record) { Trophydatas = record.trophies; }
void UserDataSystem::LoadData_TrophyData(TrophyRecord&& record) { Trophydatas = std::move(record.trophies); }

void UserDataSystem::LoadData_MiniGameData(const std::optional<MiniGameRecord>& record) {
  std::optional<MiniGameRecord> copy = record;
  LoadData_MiniGameData(std::move(copy));
}

void UserDataSystem::LoadData_MiniGameData(std::optional<MiniGameRecord>&& record) {
  if (!record) return;
  if (!Minigamedata) Minigamedata = std::make_shared<MiniGameData>();
  std::move(*record).ApplyTo(*Minigamedata);
}

}  // namespace Kestrune
