/*
 * Fills one feedback entry from a saved record in a single pass, with no subscriptions, so a
 * changed record needs another Set. The record supplies the face and the verdict directly, while
 * the comment goes through the table row and FeedbackSystem.
 */
#include "academy/screens/ItemManageFeedBackSlot.h"

#include <string>

#include "academy/economy/FeedbackSystem.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/FeedBackData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManageFeedBackSlot);
ENGINE_DEFINE_FIELDS(ItemManageFeedBackSlot) {
  fields.Add("face", &ItemManageFeedBackSlot::face)
      .Add("feedbackText", &ItemManageFeedBackSlot::feedbackText)
      .Add("goodObj", &ItemManageFeedBackSlot::goodObj)
      .Add("badObj", &ItemManageFeedBackSlot::badObj);
}

void ItemManageFeedBackSlot::Set(const SaveFeedBackData& save, const Student_FeedbackData* td) {
  GameRoot* root = GameRoot::GetInstance();
  if (!td) {
    const Tables* tables = Tables::Instance();
    const Student_Feedback* rows = tables ? tables->GetTable<Student_Feedback>() : nullptr;
    td = rows ? rows->GetData(save.type) : nullptr;
  }
  if (engine::Image* image = face.Get())
    if (Config* config = Config::Instance()) {
      // The colour index is padded to two digits and the grade is not: colour 3 with grade 2 gives
      // Icon_Avatar_Student_03_2.
      const auto sprite = config->GetAtlasImg(
          "icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Student_{0:00}_{1}", save.colorIdx, save.grade));
      image->SetSprite(sprite.get());
    }
  std::string comment;
  // The row is tested before its comment list is measured; with three comments, indexes 0 to 2
  // pass and 3 is refused. On failure the comment stays empty and is still written below, so a
  // reused slot does not keep its former text.
  if (!td) {
    engine::Log::Warning("ItemManageFeedBackSlot: table Student_Feedback has no row for feedback type {}; the comment "
                         "is empty",
                         save.type);
  } else if (save.mentIdx < 0 || save.mentIdx >= static_cast<int>(td->ment().size())) {
    engine::Log::Warning("ItemManageFeedBackSlot: table Student_Feedback row {} has no comment {}; the comment is empty",
                         save.type, save.mentIdx);
  } else if (root) {
    comment = root->FeedbackSystem().GetFeedBackText(save.type, td->ment()[static_cast<size_t>(save.mentIdx)],
                                                     save.targetIdx);
  }
  if (engine::Text* text = feedbackText.Get()) text->SetText(comment);
  // Judged from the saved type and not from the row, so the good or bad mark is right even when
  // the comment is empty.
  const bool good = FeedbackSystem::IsGoodFeedback(save.type);
  KrUtility::SetActiveCheck(goodObj, good);
  KrUtility::SetActiveCheck(badObj, !good);
}

}  // namespace Kestrune
