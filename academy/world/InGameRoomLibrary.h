#pragma once

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomFacility.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

class LibraryData;
class Library_Info;
class Library_InfoData;
class Library_Seat;
class Library_Upgrade;
class StageWiringReport;

// The decorations of one library object; Index is the object's Library_Upgrade index, written when the room
// opens.
struct LibraryDecoList {
  ENGINE_FIELDS(LibraryDecoList)

 public:
  int Index = 0;
  std::vector<engine::Ref<InGameRoomDecoControl>> DecoList;
};

// The library: students sit in its seats for its working time and each pays its income when the text over it
// is ready. Its seat and time levels and its objects come from the library's record; the panel raises them and
// the room follows.
class InGameRoomLibrary : public InGameRoomFacility {
  ENGINE_TYPE(InGameRoomLibrary, InGameRoomFacility)
  ENGINE_FIELDS(InGameRoomLibrary)

 public:
  // One entry per Library_Upgrade row of the library, in row order.
  std::vector<LibraryDecoList> objList;
  const Library_InfoData* td = nullptr;
  std::shared_ptr<LibraryData> userData;

  InGameRoomLibrary() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Library; }

  std::string GetRoomName() const override { return Config::LibraryRoomName; }
  std::string GetRoomNameString() const override;
  bool IsOpenRoom() const override;
  void InitOpen() override;
  // Each student of the slot: the study emoji, then its feedback; the income text, and when it is ready the
  // income paid and the student sent on. The seat is free and refilled at once.
  void OnSlotWorkingDone(int slotIdx) override;

  void OnChangeSlotLevel(int level);
  void OnChangeTimeLevel(int level);
  void OnChangeObjLevel(int objIdx, int level) override;
  // Authoring check: the stage's row gives Index; a first line of max_student spots, one seat per seat row plus
  // one (re-collected from the room's children when the list differs or has a hole) and one objList entry per
  // object row. Says what it changed or found.
  void AutoSetting(int stageIdx, const Library_Info* info, const Library_Upgrade* upgrade, const Library_Seat* seat,
                   StageWiringReport* report = nullptr);

 protected:
  Config::FacilityType FacilityType() const override { return Config::FacilityType::Library; }
  bool ReadRecord(FacilityInfo& info) override;
  void OpenRecord() override;
  void OpenPanel() override;
};

}  // namespace Kestrune
