/*
 * Lets the player choose between opening one box and opening a capped batch, and passes the chosen
 * number to a callback. Init stores the callback and the cap and fills the texts, so it has to run
 * before a tap can have an effect. Both buttons end in Select, which uses the callback up and then
 * hides the popup.
 */
#include "shop/PopupGachaOpen.h"

#include <algorithm>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupGachaOpen);
ENGINE_DEFINE_FIELDS(PopupGachaOpen) {
  fields.Add("titleText", &PopupGachaOpen::titleText)
      .Add("iconImage", &PopupGachaOpen::iconImage)
      .Add("countText", &PopupGachaOpen::countText)
      .Add("openOneBtn", &PopupGachaOpen::openOneBtn)
      .Add("openOneText", &PopupGachaOpen::openOneText)
      .Add("openAllBtn", &PopupGachaOpen::openAllBtn)
      .Add("openAllText", &PopupGachaOpen::openAllText);
}

void PopupGachaOpen::Awake() {
  UIBase::Awake();
  // The listeners hold a Ref instead of a bare this, so a click that arrives after the popup is
  // destroyed finds null and does nothing.
  engine::Ref<PopupGachaOpen> self(this);
  if (engine::Button* one = openOneBtn.Get())
    one->onClick().AddListener([self] {
      if (PopupGachaOpen* popup = self.Get()) popup->OnClickOne();
    });
  if (engine::Button* all = openAllBtn.Get())
    all->onClick().AddListener([self] {
      if (PopupGachaOpen* popup = self.Get()) popup->OnClickAll();
    });
}

void PopupGachaOpen::Init(int type, int count, std::function<void(int)> select) {
  selectAction = std::move(select);
  // The cap limits the batch only, while countText still shows every box held. With a limit of 10,
  // holding 30 gives a batch of 10 and holding 4 gives a batch of 4.
  allOpenCount = std::min(ProjectUtility::BoxOpenLimit, count);
  const Tables* tables = Tables::Instance();
  const Box_Type* types = tables ? tables->GetTable<Box_Type>() : nullptr;
  const Box_TypeData* td = types ? types->GetData(type) : nullptr;
  const Localize* localize = Config::Localize();
  if (engine::Text* title = titleText.Get()) {
    const UserDataSystem* user = GameSystems::Current().UserData;
    // Without user data the stage falls back to -1; an unknown box type leaves the title empty and
    // the icon without a sprite.
    const int stage = user && user->mainData ? user->mainData->CurStageIdx : -1;
    title->SetText(td ? LocalizeExtension::GetFormat(localize, td->name(), ProjectUtility::GetStageName(stage)) : "");
  }
  if (engine::Image* icon = iconImage.Get()) {
    Config* config = Config::Instance();
    icon->SetSprite(td && config ? config->GetAtlasImg("dynamicshop", td->icon()).get() : nullptr);
  }
  if (engine::Text* text = countText.Get()) text->SetText(LocalizeExtension::GetFormat(localize, "str_have_boxs", count));
  if (engine::Text* text = openOneText.Get()) text->SetText(LocalizeExtension::GetFormat(localize, "str_open_boxs", 1));
  if (engine::Text* text = openAllText.Get())
    text->SetText(LocalizeExtension::GetFormat(localize, "str_open_boxs", allOpenCount));
}

void PopupGachaOpen::Select(int n) {
  // Taken first: the choice may open the page, and a second tap before the hide ends must not open more.
  std::function<void(int)> select = std::move(selectAction);
  selectAction = nullptr;
  engine::Ref<PopupGachaOpen> self(this);
  // With no boxes held the batch is 0, so the callback is skipped and the tap just closes the
  // popup.
  if (select && n > 0) select(n);
  // The callback can destroy this popup, so the Ref is tested before any member is used again.
  if (self) Hide();
}

void PopupGachaOpen::OnClickOne() { Select(1); }

void PopupGachaOpen::OnClickAll() { Select(allOpenCount); }

}  // namespace Kestrune
