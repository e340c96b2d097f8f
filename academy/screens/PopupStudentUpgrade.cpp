/*
 * Shows a student category's upgrade as before and after pictures with its texts, and on hiding
 * may send an object towards the HUD's collection button. Init fills the popup and stores the flag
 * that OnHideBefore later reads to decide on the flight. The flight object is created
 * asynchronously, so its callback works from what exists when it completes, not from this popup.
 */
#include "academy/screens/PopupStudentUpgrade.h"

#include <string>

#include "academy/screens/PopupStudentInfo.h"
#include "academy/screens/RewardNewStudent.h"
#include "academy/screens/StudentCollectionShared.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupStudentUpgrade);
ENGINE_DEFINE_FIELDS(PopupStudentUpgrade) {
  fields.Add("nameText", &PopupStudentUpgrade::nameText)
      .Add("descText", &PopupStudentUpgrade::descText)
      .Add("expText", &PopupStudentUpgrade::expText)
      .Add("beforeList", &PopupStudentUpgrade::beforeList)
      .Add("afterList", &PopupStudentUpgrade::afterList)
      .Add("charTrans", &PopupStudentUpgrade::charTrans)
      .Add("isEnableTutoEffect", &PopupStudentUpgrade::isEnableTutoEffect);
}

namespace {
constexpr int kStudentUpgradeTutorial = 6;
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
}  // namespace

void PopupStudentUpgrade::Init(int idx, bool tutoEffect) {
  // Stored ahead of the checks below, so a hide caused by them also goes by this call's flag.
  isEnableTutoEffect = tutoEffect;
  GameRoot* root = GameRoot::GetInstance();
  const Student_CategoryData* row = StudentCollection::CategoryRow(idx);
  const StageData* stage = StudentCollection::CurrentStage();
  // The popup stays only in the main game type and for a category of the current stage: a row of
  // stage 3 hides it while the player is on stage 4.
  if (!root || root->CurGameType != GameType::Main || !row || !stage || row->stage() != stage->StageIdx) {
    Hide();
    return;
  }
  // Despite its name, expText shows where the category is obtained, in the same wording as
  // PopupStudentInfo.
  if (engine::Text* t = expText.Get()) t->SetText(PopupStudentInfo::ObtainedText(*row));
  if (Config* config = Config::Instance()) {
    // The old picture comes from the row's before_student, the new one from idx itself. Each
    // sprite is fetched once and shared by its whole list.
    const auto before =
        config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format(IconFormat, row->before_student()));
    const auto after = config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format(IconFormat, idx));
    for (const auto& image : beforeList)
      if (engine::Image* i = image.Get()) i->SetSprite(before.get());
    for (const auto& image : afterList)
      if (engine::Image* i = image.Get()) i->SetSprite(after.get());
  }
  const std::string name = Localized(row->name());
  if (engine::Text* t = nameText.Get()) t->SetText(name);
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_student_upgrading_popup_all", name));
}

void PopupStudentUpgrade::OnHideBefore() {
  UIBase::OnHideBefore();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The flag is required; beyond it, either the opened Student content or the active tutorial is
  // enough.
  const bool fly = isEnableTutoEffect && (root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Student) ||
                                          root->TutorialSystem().IsActive(kStudentUpgradeTutorial));
  HUDTotal* hud = fly ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  if (hud && hud->GetHudBottom()) {
    // The callback captures nothing and looks up the root, HUD, button and game mode again, since
    // any of them may have gone by the time the object is ready.
    engine::AssetStore::InstantiateAsync(FlyKey).Completed([](const engine::InstantiateOperation& op) {
      engine::GameObject* object = op.Result();
      if (!object) return;  // the store logged why; nothing flies
      GameRoot* r = GameRoot::GetInstance();
      RewardNewStudent* flight = object->GetComponent<RewardNewStudent>();
      HUDTotal* h = r ? r->UISystem().GetUI<HUDTotal>() : nullptr;
      HUDBottom* bottom = h ? h->GetHudBottom() : nullptr;
      engine::Transform* button = bottom ? bottom->GetBtnTrans(HUDBottom::Category::Collection) : nullptr;
      InGameMode* mode = r ? r->InGameSystem().CurInGame.Get() : nullptr;
      // Without a flight component, a destination or a game mode the new object has no use, and it
      // must be given back here or it would remain in the scene.
      if (!flight || !button || !mode) {
        engine::AssetStore::ReleaseOrDestroy(object);
        return;
      }
      object->transform()->SetParent(r->UISystem().UIRootT(), false);
      // Both positions are read now rather than when the popup began to hide, so they match the
      // current layout.
      flight->SetTargetPos(mode->CenterPos(), button->position());
    });
  }
  // Runs whether or not a flight was requested; only a missing GameRoot skips it.
  root->UISystem().calculateHUDAction();
}

}  // namespace Kestrune
