// The manager page over a returning stage-1 player: one cell per manager of the stage in table order with its
// state, the cells reused on every show, the legendary tab behind its content, and the cells following a
// level-up made in the information popup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomFixture.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/screens/ItemManagerInfo.h"
#include "academy/screens/ItemManagerLegendaryInfo.h"
#include "academy/screens/PageManager.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupManagerLegendaryInfo.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "engine/ui/Image.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"

namespace Kestrune {
namespace {

using ManagerState = ItemManagerInfo::ManagerState;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

class ManagerPageTest : public roomtest::RoomFixture {
 protected:
  ManagerPageTest() : RoomFixture("kr_manager_page") {}

  ManagerData& Manager(int idx) { return *root->ManagerSystem().GetManagerData(idx); }
  PageManager* OpenPage() {
    root->UISystem().OpenUI<PageManager>({}, {}, true);
    PageManager* page = nullptr;
    game->host.StepUntil([&] { return (page = root->UISystem().GetUI<PageManager>()) && page->IsShowDone(); }, 240);
    return page;
  }
  void ClosePage(PageManager* page) {
    page->Hide();
    game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PageManager>(); }, 240);
  }
  ItemManagerInfo* Cell(PageManager* page, int idx) {
    for (const auto& ref : page->managerList)
      if (ItemManagerInfo* cell = ref.Get(); cell && cell->Index == idx && Shown(cell)) return cell;
    return nullptr;
  }
  void SetLegendOpen(bool open) {
    root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::LegendManager)->SetValue(open);
  }
};

TEST_F(ManagerPageTest, TheStageManagersShowInTableOrderWithTheirStatesAndTheLockedOnesIgnoreTaps) {
  for (int idx = 101; idx <= 108; ++idx) {
    Manager(idx).level.SetValue(0);
    Manager(idx).count.SetValue(0);
  }
  for (const auto& c : root->UserData().mainData->StageData->ClassDataList) c->isOpen.SetValue(false);
  OpenClass(101);
  OpenClass(103);
  const Manager_UpgradeData& unlock = *root->ManagerSystem().GetManagerUpTd(101, 0);
  Manager(101).count.SetValue(unlock.need_card());
  Manager(103).level.SetValue(2);
  Manager(103).count.SetValue(1);
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  std::vector<int> shown;
  for (const auto& ref : page->managerList)
    if (Shown(ref.Get())) shown.push_back(ref->Index);
  EXPECT_EQ(shown, (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108}));

  ItemManagerInfo* hireable = Cell(page, 101);
  ASSERT_NE(hireable, nullptr);
  EXPECT_EQ(hireable->curState, ManagerState::UnLock);
  EXPECT_TRUE(Shown(hireable->iconGray.Get()));
  EXPECT_FALSE(Shown(hireable->icon.Get()));
  EXPECT_TRUE(Shown(hireable->unlockObj.Get())) << "the cards of the unlock are there";
  EXPECT_EQ(hireable->cardSlider->maxValue(), static_cast<float>(unlock.need_card()));

  ItemManagerInfo* locked = Cell(page, 102);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->curState, ManagerState::Lock);
  const std::string className = LocalizeExtension::GetString(
      Config::Localize(), Tables::Instance()->GetTable<Class_Info>()->GetData(102)->class_name());
  EXPECT_NE(locked->lockConditionText->text().find(className), std::string::npos) << locked->lockConditionText->text();
  locked->button->onClick().Invoke();
  game->host.Step(10);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>()) << "a locked cell ignores taps";
  // Its room opens: the cell can be hired.
  OpenClass(102);
  EXPECT_EQ(locked->curState, ManagerState::UnLock);

  ItemManagerInfo* open = Cell(page, 103);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->curState, ManagerState::Open);
  EXPECT_TRUE(Shown(open->icon.Get()));
  EXPECT_EQ(open->levelText->text(), "2");
  EXPECT_EQ(open->cardSlider->maxValue(), static_cast<float>(root->ManagerSystem().GetManagerUpTd(103, 2)->need_card()));
  EXPECT_EQ(open->cardSlider->value(), 1.0f);
  EXPECT_FALSE(Shown(open->openSliderUpObj.Get()));

  // Hired in the information popup: the cell turns open at once, and the page hears the popup close.
  root->ManagerSystem().isRunLevelupPageAnimation.SetValue(true);
  hireable->button->onClick().Invoke();
  PopupManagerInfo* popup = nullptr;
  game->host.StepUntil([&] { return (popup = root->UISystem().GetUI<PopupManagerInfo>()) && popup->IsShowDone(); }, 240);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Index, 101);
  Manager(101).level.SetValue(1);
  EXPECT_EQ(hireable->curState, ManagerState::Open);
  EXPECT_TRUE(Shown(hireable->icon.Get()));
  EXPECT_EQ(hireable->levelText->text(), "1");
  popup->Hide();
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupManagerInfo>(); }, 240);
  EXPECT_FALSE(root->ManagerSystem().isRunLevelupPageAnimation.Value());
}

// The cells are grown once from the model and bound again on every show; the legendary cells and the tabs wait
// for the legendary content, and each selection of the legendary tab counts once.
TEST_F(ManagerPageTest, CellsAreReusedAndTheLegendaryTabWaitsForItsContent) {
  SetLegendOpen(false);
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Shown(page->toggleRoot.Get()));
  ASSERT_FALSE(page->legendList.empty());
  EXPECT_EQ(page->legendList.size(), 1u) << "the legendary cells are left as they were";
  EXPECT_EQ(page->legendList[0]->Index, -1);
  const size_t cells = page->managerList.size();
  std::vector<ItemManagerInfo*> first;
  for (const auto& ref : page->managerList) first.push_back(ref.Get());
  ClosePage(page);

  SetLegendOpen(true);
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->managerList.size(), cells);
  for (size_t i = 0; i < cells; ++i) EXPECT_EQ(page->managerList[i].Get(), first[i]) << i;
  EXPECT_TRUE(Shown(page->toggleRoot.Get()));
  const size_t rows = Tables::Instance()->GetTable<Legendary_Manager_Info>()->DataList().size();
  EXPECT_EQ(page->legendList.size(), rows);
  EXPECT_TRUE(page->toggleList[0]->isOn());

  const int before = root->UserData().GetRecordCount(Config::RecordCountKeys::OpenLegendManager);
  page->toggleList[1]->SetIsOn(true);
  EXPECT_EQ(page->scrollSnap->CurrentPage(), 1);
  page->toggleList[0]->SetIsOn(true);
  page->toggleList[1]->SetIsOn(true);
  EXPECT_EQ(root->UserData().GetRecordCount(Config::RecordCountKeys::OpenLegendManager), before + 2);
  ClosePage(page);
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->toggleList[0]->isOn()) << "the page always opens on its first tab";
  EXPECT_EQ(page->legendList.size(), rows);
}

// The legendary cells: a hired one shows its ability's value at its level; the gem ability its gems per claim
// in the description; a tap opens the legendary popup.
TEST_F(ManagerPageTest, TheLegendaryCellsShowTheirAbilityAtTheirLevel) {
  SetLegendOpen(true);
  ManagerSystem& managers = root->ManagerSystem();
  managers.GetLegendManagerData(LegendManagerStat::OfflineTime)->level.SetValue(2);
  managers.GetLegendManagerData(LegendManagerStat::Gem)->level.SetValue(0);
  managers.GetLegendManagerData(LegendManagerStat::ClassSuccess)->level.SetValue(1);
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  auto cell = [&](int idx) -> ItemManagerLegendaryInfo* {
    for (const auto& ref : page->legendList)
      if (ref && ref->Index == idx) return ref.Get();
    return nullptr;
  };
  ItemManagerLegendaryInfo* offline = cell(909);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->curState, ItemManagerLegendaryInfo::ManagerState::Open);
  EXPECT_EQ(offline->abilityValueText->text(),
            LocalizeExtension::GetFormat(Config::Localize(), "str_plus_minute",
                                         managers.GetLegendManagerUpTd(909, 2)->stat_value() / 60));
  ItemManagerLegendaryInfo* gem = cell(908);
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->curState, ItemManagerLegendaryInfo::ManagerState::UnLock);
  EXPECT_TRUE(Shown(gem->lockObj.Get()));
  const Legendary_Manager_UpgradeData& one = *managers.GetLegendManagerUpTd(908, 1);
  EXPECT_EQ(gem->abilityText->text(),
            LocalizeExtension::GetFormat(Config::Localize(), "str_legendary_manager_stat_desc_08",
                                         ProjectUtility::GetTimeStringFormattingShort(one.stat_value(), true, true),
                                         one.stat_value_2()));
  ItemManagerLegendaryInfo* success = cell(903);
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->abilityValueText->text(),
            std::to_string(managers.GetLegendManagerUpTd(903, 1)->stat_value()) + "%");
  success->button->onClick().Invoke();
  PopupManagerLegendaryInfo* popup = nullptr;
  game->host.StepUntil([&] { return (popup = root->UISystem().GetUI<PopupManagerLegendaryInfo>()) && popup->IsShowDone(); }, 240);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Index, 903);
}

}  // namespace
}  // namespace Kestrune
