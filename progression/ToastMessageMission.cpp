#include "progression/ToastMessageMission.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ToastMessageMission);
ENGINE_DEFINE_FIELDS(ToastMessageMission) {
  fields.Add("titleText", &ToastMessageMission::titleText)
      .Add("progressText", &ToastMessageMission::progressText)
      .Add("anim", &ToastMessageMission::anim);
}

void ToastMessageMission::Init(const Mission_DataData* _data, engine::Transform* parent) {
  if (parent) transform()->SetParent(parent, false);
  shown_ = _data;
  if (!_data) {
    gameObject()->SetActive(false);
    return;
  }
  std::string title;
  if (Tables* tables = Tables::Instance())
    if (auto* types = tables->GetTable<Mission_Type>())
      if (const Mission_TypeData* type = types->GetData(_data->mission_type()))
        // The texts name the mission's object before its goal.
        title = LocalizeExtension::GetFormat(Config::Localize(), type->desc(),
                                             std::to_string(_data->mission_object_index()),
                                             _data->mission_goal().ToString());
  if (engine::Text* t = titleText.Get()) t->SetText(title);
  if (engine::Text* t = progressText.Get()) t->SetText("0/" + _data->mission_goal().ToString());
  gameObject()->SetActive(true);
}

void ToastMessageMission::Hide(engine::Transform* parent) {
  if (parent) transform()->SetParent(parent, false);
  shown_ = nullptr;
  engine::Animator* animator = anim.Get();
  if (!animator || !gameObject()->activeInHierarchy() || !animator->HasState(0, HideStateName)) {
    OnHideAfter();
    return;
  }
  if (hideListener_ < 0) {
    engine::Ref<ToastMessageMission> self(this);
    hideListener_ = animator->AddStateExitListener(HideStateName, [self](engine::Animator&, const auto&) {
      if (ToastMessageMission* toast = self.Get()) toast->OnHideAfter();
    });
  }
  animator->Play(HideStateName, 0, 0);
}

void ToastMessageMission::OnHideAfter() { gameObject()->SetActive(false); }

}  // namespace Kestrune
