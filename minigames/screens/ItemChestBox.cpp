/*
 * Runs one chest of the board, with the state field as the source of what is seen. Set stores the
 * cell number, the state and the reward picture, and SetState turns the state into a visible
 * reward and a door pose. A tap goes from the button to OnClickChest, which charges a ticket,
 * moves a closed chest to its open counterpart and reports the result through onClickChest.
 */
#include "minigames/screens/ItemChestBox.h"

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemChestBox);
ENGINE_DEFINE_FIELDS(ItemChestBox) {
  fields.Add("chestBtn", &ItemChestBox::chestBtn)
      .Add("rewardImg", &ItemChestBox::rewardImg)
      .Add("rewardObj", &ItemChestBox::rewardObj)
      .Add("doorAnim", &ItemChestBox::doorAnim);
}

using State = MiniGameSystem::ChestState;

void ItemChestBox::Awake() {
  engine::Ref<ItemChestBox> self(this);
  if (engine::Button* button = chestBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemChestBox* box = self.Get()) box->OnClickChest();
    });
}

engine::Image* ItemChestBox::GetIcon() const { return rewardImg.Get(); }
engine::GameObject* ItemChestBox::GetIconObj() const { return rewardObj.Get(); }

void ItemChestBox::Set(int idx, int chestState) {
  index = idx;
  state = static_cast<State>(chestState);
  if (GameRoot* root = GameRoot::GetInstance()) {
    const MiniGameData* data = root->UserData().Minigamedata.get();
    const int item = data ? data->Chestdata->Curlostitem : 1;
    // D2 pads the number to two digits, so item 3 asks for UI_Minigame_Chest_Stuff_03; without a
    // data record, item 1 is used.
    sprite_ = root->MiniGameSystem().GetSprite(engine::CompositeFormatter::Format("UI_Minigame_Chest_Stuff_{0:D2}", item));
    if (engine::Image* image = rewardImg.Get()) image->SetSprite(sprite_.get());
  }
  SetState();
}

void ItemChestBox::SetState() {
  const bool reward = state == State::CloseReward || state == State::OpenReward;
  const bool open = state == State::OpenEmpty || state == State::OpenReward;
  KrUtility::SetActiveCheck(rewardObj, reward);
  // These are the resting poses, with no opening motion, so a board can be shown again with some
  // chests already open.
  if (engine::Animator* anim = doorAnim.Get()) anim->Play(open ? "OpenIdle" : "Close", -1, 0);
}

void ItemChestBox::OnClickChest() {
  if (state == State::OpenEmpty || state == State::OpenReward) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMiniGame,
                                 engine::BigInteger(MiniGameSystem::PlayCost), true))
    return;
  GameRoot* root = GameRoot::GetInstance();
  // Tested before the ticket is used, so without a root the chest stays closed and nobody is told.
  if (!root) return;
  root->MiniGameSystem().UseMiniGameTicket();
  state = state == State::CloseReward ? State::OpenReward : State::OpenEmpty;
  SetState();
  // Must follow SetState, which has just put the door in OpenIdle; this replaces that pose with
  // the opening motion.
  if (engine::Animator* anim = doorAnim.Get()) anim->Play("Open", -1, 0);
  if (onClickChest) onClickChest(index, state);
}

}  // namespace Kestrune
