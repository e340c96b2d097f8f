/*
 * Builds the class information popup from the step table, the skill table and the player's record
 * of the class. Init gathers the steps of the class, pairs them with the rows of itemList by
 * position, and in the same pass sums the promotion chance of the unlocked skills and the fame of
 * the steps. The summary texts come last, from those sums and from StageSupportManager. Init can
 * run again for another class, as the sums are locals and each row's visibility is set anew.
 */
#include "academy/screens/PopupInfoClass.h"

#include <limits>
#include <string>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassInfo.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupInfoClass);
ENGINE_DEFINE_FIELDS(PopupInfoClass) {
  fields.Add("popupCloseBtn", &PopupInfoClass::popupCloseBtn)
      .Add("rewardText", &PopupInfoClass::rewardText)
      .Add("studyRatioObj", &PopupInfoClass::studyRatioObj)
      .Add("studyRatioText", &PopupInfoClass::studyRatioText)
      .Add("promoteText", &PopupInfoClass::promoteText)
      .Add("promoteRatioText", &PopupInfoClass::promoteRatioText)
      .Add("fameText", &PopupInfoClass::fameText)
      .Add("itemList", &PopupInfoClass::itemList);
}

void PopupInfoClass::Awake() {
  UIBase::Awake();
  engine::Ref<PopupInfoClass> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupInfoClass* popup = self.Get()) popup->Hide();
    });
}

namespace {
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}
}  // namespace

void PopupInfoClass::Init(int idx) {
  classIdx = idx;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  StageSupportManager& economy = root->StageSupportManager();
  std::vector<const Class_StepData*> steps;
  // Table order is kept, and the rows of a class have to be in ascending step_level: each step's
  // range below ends at the level of the entry after it.
  if (const Class_Step* table = economy.ClassStep())
    for (const auto& row : table->DataList())
      if (row && row->class_index() == idx) steps.push_back(row.get());
  if (steps.size() > itemList.size())
    engine::Log::Warning("PopupInfoClass: table Class_Step has {} rows for class {}, more than the {} rows shown; the "
                         "first {} are shown",
                         steps.size(), idx, itemList.size(), itemList.size());
  const StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  const std::shared_ptr<ClassData> record = stage ? stage->GetClassData(idx) : nullptr;
  // The class's current level, or 0 when the player has no record of the class or the record holds
  // no step level. At 0, each step with a positive step_level counts as not reached.
  const int level = record && record->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexStep) &&
                            record->levelProp[Config::ClassLevelIndexStep]
                        ? record->levelProp[Config::ClassLevelIndexStep]->Value()
                        : 0;
  const Class_Special* specials = economy.classSpecial();
  int promoteSum = 0;
  int fameSum = 0;
  // Both sums grow only with steps that have a row. A step beyond the end of itemList adds neither
  // skills nor fame, which is the case the warning above reports.
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemClassInfo* item = itemList[i].Get();
    if (!item) continue;
    const bool shown = i < steps.size();
    KrUtility::SetActiveCheck(item->gameObject(), shown);
    if (!shown) continue;
    const Class_StepData* step = steps[i];
    // The skills that unlock within this step, from its first level up to the next step's.
    const int next = i + 1 < steps.size() ? steps[i + 1]->step_level() : std::numeric_limits<int>::max();
    int promoteValue = 0;
    // With steps at levels 1, 10 and 25, the first covers 1 to 9, the second 10 to 24 and the last
    // everything from 25 up, so a skill at level 10 belongs to the second step alone.
    if (specials)
      for (const auto& special : specials->DataList()) {
        if (!special || special->class_index() != idx || special->class_level() < step->step_level() ||
            special->class_level() >= next)
          continue;
        // The row gets the whole bonus of its step, while the total takes only skills already
        // reached. In a step covering 10 to 24, with skills worth 5 at level 10 and 8 at level 15,
        // a class at level 12 gives the row 13 and the total 5.
        promoteValue += special->value();
        if (level >= special->class_level()) promoteSum += special->value();
      }
    // The last step grants nothing further (its -1 is no fame).
    if (step->get_point() > 0) fameSum += step->get_point();
    // The last argument marks the step as not yet reached. For a step at level 10 it is true at
    // level 9 and false from level 10 on.
    item->Set(step, step->fail_percent(), promoteValue, level < step->step_level());
  }
  SetText(rewardText, KrUtility::CalculateMoneyToString(economy.GetClassReward(idx, level)));
  const Localize* texts = Config::Localize();
  KrUtility::SetActiveCheck(studyRatioObj, root->TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SuccessPercent));
  SetText(studyRatioText, LocalizeExtension::GetFormat(texts, "str_percent", economy.GetClassStudyPercent(idx)));
  SetText(promoteText, LocalizeExtension::GetFormat(texts, "str_pass_rate", economy.GetPromoteNameByClassIdx(idx)));
  SetText(promoteRatioText, engine::CompositeFormatter::Format("{0}%", promoteSum));
  SetText(fameText, engine::CompositeFormatter::Format("{0}", fameSum));
}

}  // namespace Kestrune
