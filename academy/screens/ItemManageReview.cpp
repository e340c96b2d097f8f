/*
 * Fills one complaint entry and passes a tap on it to the feedback system. Set copies the saved
 * record, then SetIcon and SetDesc draw from that copy, and OnClick later sends the same type and
 * target to ShortCut. The complaint type picks both the sprite key and the sentence. Until Set has
 * run, hasData keeps a tap from acting on an empty record.
 */
#include "academy/screens/ItemManageReview.h"

#include <memory>
#include <string>

#include "academy/economy/FeedbackSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManageReview);
ENGINE_DEFINE_FIELDS(ItemManageReview) {
  fields.Add("btn", &ItemManageReview::btn).Add("icon", &ItemManageReview::icon).Add("descText", &ItemManageReview::descText);
}

namespace {
// For these types SetIcon puts targetIdx into the sprite key as a class number; all other types
// share one angry face.
bool IsClassComplaint(int type) {
  return type == FeedbackSystem::FB_ClassBad || type == FeedbackSystem::FB_WaitLineBad_Class ||
         type == FeedbackSystem::FB_ClassBadSymbol;
}
}  // namespace

void ItemManageReview::Awake() {
  // The listener keeps a Ref and asks it again at the click, so it does nothing once the component
  // is gone.
  engine::Ref<ItemManageReview> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (ItemManageReview* item = self.Get()) item->OnClick();
    });
}

void ItemManageReview::Set(const SaveFeedBackData& save) {
  data = save;
  hasData = true;
  SetIcon();
  SetDesc();
}

void ItemManageReview::SetIcon() {
  engine::Image* image = icon.Get();
  Config* config = Config::Instance();
  if (!image || !config) return;
  // A class complaint with targetIdx 3 asks for "Dynamic_Manage_Icon_Class3".
  const std::string key = IsClassComplaint(data.type)
                              ? engine::CompositeFormatter::Format("Dynamic_Manage_Icon_Class{0}", data.targetIdx)
                              : std::string("Dynamic_Manage_Icon_Angry");
  const auto sprite = config->GetAtlasImg("dynamic", key);
  image->SetSprite(sprite.get());
}

void ItemManageReview::SetDesc() {
  GameRoot* root = GameRoot::GetInstance();
  engine::Text* text = descText.Get();
  if (!root || !text) return;
  FeedbackSystem& feedback = root->FeedbackSystem();
  const Localize* texts = Config::Localize();
  const std::string name = feedback.GetTargetName(data.type, data.targetIdx);
  switch (data.type) {
    case FeedbackSystem::FB_ClassBad:
    case FeedbackSystem::FB_PromoteBad:
      text->SetText(LocalizeExtension::GetFormat(texts, "str_need_success_upgrade_notice", name));
      break;
    // This sentence takes two names: the class, looked up under FB_ClassBad, and the one already
    // found for the symbol type. A symbolLevel of 0 picks the buy text, 1 or more the upgrade
    // text.
    case FeedbackSystem::FB_ClassBadSymbol: {
      const StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
      const std::shared_ptr<ClassData> record = stage ? stage->GetClassData(data.targetIdx) : nullptr;
      // Without a class record the symbol level is unknown, so the text keeps what it showed
      // before.
      if (!record) break;
      const std::string className = feedback.GetTargetName(FeedbackSystem::FB_ClassBad, data.targetIdx);
      text->SetText(LocalizeExtension::GetFormat(
          texts, record->symbolLevel.Value() < 1 ? "str_need_symbol_buy_notice" : "str_need_symbol_upgrade_notice",
          className, name));
      break;
    }
    case FeedbackSystem::FB_WaitLineBad_WaitLine:
      text->SetText(LocalizeExtension::GetString(texts, "str_need_waiting_upgrade_notice"));
      break;
    default:
      text->SetText(LocalizeExtension::GetFormat(texts, "str_need_upgrade_notice", name));
      break;
  }
}

void ItemManageReview::OnClick() {
  if (!hasData) return;
  if (GameRoot* root = GameRoot::GetInstance()) root->FeedbackSystem().ShortCut(data.type, data.targetIdx);
}

}  // namespace Kestrune
