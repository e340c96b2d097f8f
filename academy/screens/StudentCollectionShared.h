#pragma once

// What the collection page, its items and its popup share: the records of the current stage's categories and
// the reward rows of a category.

#include <memory>
#include <vector>

namespace Kestrune {

class StageData;
class StudentLevelData;
class Student_CategoryData;
class Student_Upgrade_RewardData;

namespace StudentCollection {

StageData* CurrentStage();
// The current stage's record of the category; null while it is not found.
std::shared_ptr<StudentLevelData> Record(int categoryIdx);
const Student_CategoryData* CategoryRow(int categoryIdx);
// The category's reward rows, in table order.
std::vector<const Student_Upgrade_RewardData*> RewardRows(int categoryIdx);
// The slider's top for the exp: the first threshold above it, or the highest one once all are reached; 0 without
// rows.
int ExpMax(int categoryIdx, int exp);

}  // namespace StudentCollection
}  // namespace Kestrune
