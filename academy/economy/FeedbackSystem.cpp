#include "academy/economy/FeedbackSystem.h"

#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"

namespace Kestrune {

bool FeedbackSystem::IsGoodFeedback(int type) { return (type >= 1 && type <= 4) || (type >= 15 && type <= 17); }

void FeedbackSystem::Create() {
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const auto* row = define ? define->GetData("student_efficiency_apply_count") : nullptr;
  student_efficiency_apply_count = row ? row->value() : 0;
}

}  // namespace Kestrune
