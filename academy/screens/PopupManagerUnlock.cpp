/*
 * Shows the manager's name, class name and class icon, then leaves the timing to the figure in the
 * room. Init and OnShowBefore may come in either order, so both fill the texts through SetTexts.
 * PlayManagerAni starts the figure's unlock animation and passes it a callback that hides the
 * popup. The IsPlayManagerUnlock flag goes up in OnShowBefore and down in OnHideBefore, so the two
 * have to stay paired.
 */
#include "academy/screens/PopupManagerUnlock.h"

#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/InGameManager.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "academy/economy/ManagerSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerUnlock);
// The constant exists only so that its initializer runs at program start and registers both
// methods. They are looked up by these strings, so renaming a method must not change its string.
[[maybe_unused]] static const bool kUnlockMethodsRegistered = [] {
  engine::TypeRegistry::RegisterMethod<PopupManagerUnlock>("PlayManagerAni", &PopupManagerUnlock::PlayManagerAni);
  engine::TypeRegistry::RegisterMethod<PopupManagerUnlock>("HideOnCheat", &PopupManagerUnlock::HideOnCheat);
  return true;
}();
ENGINE_DEFINE_FIELDS(PopupManagerUnlock) {
  fields.Add("nameTextArr", &PopupManagerUnlock::nameTextArr)
      .Add("classNameText", &PopupManagerUnlock::classNameText)
      .Add("classIcon", &PopupManagerUnlock::classIcon)
      .Add("skipBtn", &PopupManagerUnlock::skipBtn);
}

namespace {

void SetPlaying(bool playing) {
  if (GameRoot* root = GameRoot::GetInstance()) root->SuddenEventSystem().IsPlayManagerUnlock = playing;
}

}  // namespace

void PopupManagerUnlock::Init(int index, int gradeValue, const std::string& key, InGameManager* figure) {
  idx = index;
  grade = gradeValue;
  nameKey = key;
  manager = figure;
  // The screen manager may have started the show before its load callback gave the manager.
  SetTexts();
}

void PopupManagerUnlock::OnShowBefore() {
  UIBase::OnShowBefore();
  if (engine::Button* skip = skipBtn.Get()) KrUtility::SetActiveCheck(skip->gameObject(), false);
  SetTexts();
  SetPlaying(true);
}

void PopupManagerUnlock::SetTexts() {
  // The format pads the grade to two digits: grade 3 looks for the object "Text_Name03". Name
  // texts with another object name are switched off, so at most the matching grade's look stays
  // visible.
  const std::string wanted = engine::CompositeFormatter::Format("Text_Name{0:00}", grade);
  for (const auto& ref : nameTextArr) {
    engine::Text* text = ref.Get();
    if (!text) continue;
    const bool mine = text->gameObject()->name() == wanted;
    KrUtility::SetActiveCheck(text->gameObject(), mine);
    if (mine) text->SetText(LocalizeExtension::GetString(Config::Localize(), nameKey));
  }
  GameRoot* root = GameRoot::GetInstance();
  // An unknown index gives no row: the class name is then emptied, while the icon keeps the sprite
  // it had.
  const Manager_InfoData* row = root ? root->ManagerSystem().GetManagerInfoTd(idx) : nullptr;
  const Tables* tables = Tables::Instance();
  const Class_Info* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
  const Class_InfoData* room = row && classes ? classes->GetData(row->class_index()) : nullptr;
  if (engine::Text* t = classNameText.Get())
    t->SetText(room ? LocalizeExtension::GetString(Config::Localize(), room->class_name()) : std::string());
  if (engine::Image* icon = classIcon.Get(); icon && row)
    if (Config* config = Config::Instance())
      icon->SetSprite(
          config->GetAtlasImg("dynamic", engine::CompositeFormatter::Format("Dynamic_Manage_Icon_Class{0}", row->class_index()))
              .get());
}

void PopupManagerUnlock::PlayManagerAni() {
  InGameManager* figure = manager.Get();
  // Without a figure no animation would ever call back to close the popup, so it closes right
  // here.
  if (!figure) {
    Hide();
    return;
  }
  engine::Ref<PopupManagerUnlock> self(this);
  // The callback may come after the popup is destroyed, hence the Ref that is checked before Hide.
  figure->PlayUnlockAni([self] {
    if (PopupManagerUnlock* popup = self.Get()) popup->Hide();
  });
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(AppearSound);
}

void PopupManagerUnlock::HideOnCheat() {
  if (InGameManager* figure = manager.Get()) {
    // The callback is empty because the popup does not wait for the appear; the flag and the popup
    // are dealt with below at once.
    figure->PlayUnlockAni({});
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(AppearSound);
  }
  SetPlaying(false);
  Hide();
}

// Lowering the flag here covers each way of hiding; after HideOnCheat it merely writes false a
// second time.
void PopupManagerUnlock::OnHideBefore() {
  UIBase::OnHideBefore();
  SetPlaying(false);
}

}  // namespace Kestrune
