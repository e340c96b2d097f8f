// A stage-2 player with the manager and legendary contents open opens the manager page from the bottom menu:
// the stage's eight managers in table order, a tap on 201's cell opens its popup, a level-up there and the
// popup's close let the camera fly to the figure and the toast show and close; the cell shows the new level and
// "Master.dat" holds it with the cards and potions paid. A headless picture of the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/ItemManagerInfo.h"
#include "academy/screens/PageManager.h"
#include "academy/screens/PopupManagerInfo.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/GameObject.h"
#include "game/ContentsOpenSystem.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "ui/HUDBottom.h"
#include "ui/HudBottomButton.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageManagerUp.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

// Null counts as not shown. The loops over the page's cells rely on this: they pass a reference's
// pointer in first and read its index only after the answer is true.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Manager 201 starts at level 1 and can afford one step with a little left over. Were the step to
// cost 10 cards and 50 potions, the player would start with 11 and 55 and keep 1 and 5, so a
// balance wrongly reset to zero would show up in the save.
playtest::PlayerSetup ManagerPlayer() {
  return {.stage = 2,
          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
          .money = BigInteger(100000),
          .more = [](GameRoot& root) {
            root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Manager)->SetValue(true);
            root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::LegendManager)->SetValue(true);
            UserDataSystem& user = root.UserData();
            user.mainData->StageData->GetClassData(201)->isOpen.SetValue(true);
            std::shared_ptr<ManagerData> manager = root.ManagerSystem().GetManagerData(201);
            manager->level.SetValue(1);
            const Manager_UpgradeData* row = root.ManagerSystem().GetManagerUpTd(201, 1);
            manager->count.SetValue(row->need_card() + 1);
            // SetReward adds to the balance, so the potions already held are subtracted from the
            // target.
            user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(row->need_potion() + 5 - user.Potion.Value()),
                           true);
          }};
}

PageManager* OpenFromTheBottomMenu(PlayDriver& play) {
  // The legendary contents are opened again on the running player, and two steps pass before the
  // HUD is read.
  play.root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::LegendManager)->SetValue(true);
  play.Step(2);
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  EXPECT_NE(bottom, nullptr);
  // The function returns a value, which rules out ASSERT, so a missing HUD is recorded above and
  // handed to the caller as nullptr.
  if (!bottom) return nullptr;
  EXPECT_TRUE(play.Tap(bottom->ManagerBtn.Get()));
  return play.UntilShown<PageManager>();
}

// The list may hold hidden cells, so a matching index is not enough: the cell must also be shown.
// The result is nullptr when there is none, and callers check for that.
ItemManagerInfo* Cell(PageManager& page, int idx) {
  for (const auto& ref : page.managerList)
    if (ItemManagerInfo* cell = ref.Get(); cell && cell->Index == idx && Shown(cell)) return cell;
  return nullptr;
}

TEST(ManagerPagePlay, ALevelUpFromTheCellShowsTheToastAndReachesTheCellAndTheSave) {
  PlayDriver play("kr_manager_page_play");
  ASSERT_TRUE(play.Start(ManagerPlayer()));
  GameRoot& root = play.root();
  ManagerSystem& managers = root.ManagerSystem();
  PageManager* page = OpenFromTheBottomMenu(play);
  ASSERT_NE(page, nullptr);
  // The indexes are gathered in list order, so the single comparison below covers the order, the
  // number of cells and any duplicate or stray one.
  std::vector<int> shown;
  for (const auto& ref : page->managerList)
    if (Shown(ref.Get())) shown.push_back(ref->Index);
  EXPECT_EQ(shown, (std::vector<int>{201, 202, 203, 204, 205, 206, 207, 208}));
  EXPECT_TRUE(Shown(page->toggleRoot.Get()));
  // This pointer is read again after the level-up and after the toast, so the test depends on the
  // page updating its cells in place and not rebuilding them.
  ItemManagerInfo* cell = Cell(*page, 201);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->curState, ItemManagerInfo::ManagerState::Open);
  EXPECT_EQ(cell->levelText->text(), "1");
  EXPECT_TRUE(Shown(cell->openSliderUpObj.Get())) << "cards and potions suffice";

  ASSERT_TRUE(play.Tap(cell->button.Get()));
  PopupManagerInfo* popup = play.UntilShown<PopupManagerInfo>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Index, 201);
  const Manager_UpgradeData* row = managers.GetManagerUpTd(201, 1);
  // Cards and potions are noted before the tap, because the save is later compared with these
  // balances less the price.
  const int cards = managers.GetManagerData(201)->count.Value();
  const int potions = root.UserData().Potion.Value();
  ASSERT_TRUE(play.Tap(popup->upBtn.Get()));
  EXPECT_EQ(managers.GetManagerData(201)->level.Value(), 2);
  EXPECT_EQ(cell->levelText->text(), "2") << "the cell follows at once";
  // The toast stays queued while the popup is open, so without this tap the wait below would run
  // out.
  ASSERT_TRUE(play.Tap(popup->popupCloseBtn.Get()));
  // The camera flies to the figure before the toast opens, hence the long limit.
  ASSERT_TRUE(play.StepUntil([&] { return play.ui().isOpenUI<PopupToastmessageManagerUp>(); }, 900));
  // The run flag drops when the presentation is over, so the toast must be gone by then.
  ASSERT_TRUE(play.StepUntil([&] { return !managers.isRunLevelup.Value(); }, 900));
  EXPECT_FALSE(play.ui().isOpenUI<PopupToastmessageManagerUp>()) << "the toast closes itself";
  // Read a second time to show that the presentation leaves the cell's new level alone.
  EXPECT_EQ(cell->levelText->text(), "2");

  root.UserData().Save(true);
  // The write outlasts the call to Save, so the file is read after the flag has dropped.
  ASSERT_TRUE(play.StepUntil([&] { return !root.UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  // By the setup's surplus this comes to 5 potions, and the card count below to 1.
  EXPECT_EQ(save->root->potion(), potions - row->need_potion());
  // Guards against a save without manager 201, for which the loop would check nothing.
  bool found = false;
  for (const auto* m : *save->root->managerlist())
    if (m->idx() == 201) {
      found = true;
      EXPECT_EQ(m->level(), 2);
      EXPECT_EQ(m->count(), cards - row->need_card());
    }
  EXPECT_TRUE(found);
}

TEST(ManagerPagePlay, ThePageDrawnOverTheScreenWithItsTabsAndAGridOfCells) {
  PlayDriver play("kr_manager_page_shot", true);
  ASSERT_TRUE(play.Start(ManagerPlayer()));
  PageManager* page = OpenFromTheBottomMenu(play);
  ASSERT_NE(page, nullptr);
  // The page gets a second to settle before the picture is taken.
  play.StepSeconds(1);
  play.Shoot("manager-page.png");
  ItemManagerInfo* hired = Cell(*page, 201);
  // The setup does not touch manager 202, so its cell stands for the unhired look with the grey
  // icon, next to the coloured one of 201.
  ItemManagerInfo* unhired = Cell(*page, 202);
  ASSERT_NE(hired, nullptr);
  ASSERT_NE(unhired, nullptr);
  EXPECT_TRUE(Shown(hired->icon.Get()));
  EXPECT_NE(hired->icon->sprite(), nullptr);
  EXPECT_TRUE(Shown(unhired->iconGray.Get()));
  EXPECT_NE(hired->frameImage->sprite(), nullptr);
  EXPECT_EQ(hired->nameText->text(), LocalizeExtension::GetString(Config::Localize(), "str_manager_name_201"));
  EXPECT_TRUE(Shown(page->hudMaterial.Get()));
  // Both tabs are expected because the setup has opened the manager contents and the legendary
  // ones.
  EXPECT_TRUE(Shown(page->toggleList[0].Get()));
  EXPECT_TRUE(Shown(page->toggleList[1].Get()));
}

}  // namespace
}  // namespace Kestrune
