/*
 * Charges a ticket for a tap on one cell and passes the cell's x and y to onClickBox. It keeps no
 * record of having been dug; hiding the cell is left to ItemDigMap::OpenBox.
 */
#include "minigames/screens/ItemDigBox.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemDigBox);
ENGINE_DEFINE_FIELDS(ItemDigBox) { fields.Add("boxBtn", &ItemDigBox::boxBtn); }

void ItemDigBox::Awake() {
  engine::Ref<ItemDigBox> self(this);
  if (engine::Button* button = boxBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemDigBox* box = self.Get()) box->OnClickBox();
    });
}

void ItemDigBox::Set(int x, int y) {
  xIndex = x;
  yIndex = y;
}

void ItemDigBox::OnClickBox() {
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMiniGame,
                                 engine::BigInteger(MiniGameSystem::PlayCost), true))
    return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Reached once the cost check has passed and a root exists; otherwise the tap uses no ticket and
  // reports no cell.
  root->MiniGameSystem().UseMiniGameTicket();
  if (onClickBox) onClickBox(xIndex, yIndex);
}

}  // namespace Kestrune
