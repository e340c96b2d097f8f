#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Transform;
}  // namespace engine

namespace Kestrune {

class ItemStudentInfo;
class Mission_DataData;
class Student_CategoryData;
class ToastMessageMission;

// What the promotion room's and the promotion field's pages share: the grade entries, the colour cycle of their
// pictures, the mission toast and the camera's return.
struct PromotePageParts {
  static constexpr const char* IconFormat = "Icon_Avatar_Student_{0:D2}_{1}";
  // The number of student colours.
  static constexpr int ColorCount = 3;

  static int NextColor(int changeIdx) { return changeIdx % ColorCount + 1; }
  static std::string IconKey(int changeIdx, int category);

  // Shows one entry per grade, in order, with its picture in colour `changeIdx`, its chance and (with
  // `infoBtn`) the help button; the other entries hide. Grades past the entries are told once by `page`, naming
  // the table and key they come from, and not shown.
  static void SetStudentEntries(const std::vector<engine::Ref<ItemStudentInfo>>& entries,
                                const std::vector<const Student_CategoryData*>& grades, int changeIdx, bool infoBtn,
                                const char* page, const char* table, int key);
  static void RefreshStudentTexts(const std::vector<engine::Ref<ItemStudentInfo>>& entries);
  // Highlights the entry of the first grade whose index is `index`; nothing when none is.
  static void ShowFocus(const std::vector<engine::Ref<ItemStudentInfo>>& entries,
                        const std::vector<const Student_CategoryData*>& grades, int index);

  // The mission toast of a page, loaded under `parent` and hidden; `onLoad` runs with it once it is there.
  static void LoadMissionToast(engine::Transform* parent, std::function<void(ToastMessageMission*)> onLoad);
  // The row of a mission on promotion room or lane `index`; null when none is active.
  static const Mission_DataData* ActiveMission(int index);
  // The camera back to the zoom it had before the room was focused.
  static void FocusOut();
};

}  // namespace Kestrune
