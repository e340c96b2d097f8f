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
#include "academy/screens/ItemManagerLegendaryAbility.h"
#include "academy/screens/ItemSelectManager.h"
#include "academy/screens/PageManager.h"
#include "academy/screens/PopupHowToUp.h"
#include "academy/screens/PopupManagerSelect.h"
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
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "game/ContentsOpenSystem.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "ui/PopupToastmessageManagerUp.h"

namespace Kestrune {
namespace {

using ManagerState = ItemManagerInfo::ManagerState;

// A null part counts as not shown, so EXPECT_FALSE(Shown(x)) also passes for a reference that was
// never assigned; assert the pointer first where the object has to exist.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Shared steps for the tests below. They write manager levels, card counts and content flags
// straight into the model, then open the page through the UI system and read its cells, so state
// that a first bind depends on has to be set before OpenPage.
class ManagerPageTest : public roomtest::RoomFixture {
 protected:
  ManagerPageTest() : RoomFixture("kr_manager_page") {}

  // Dereferences the lookup unchecked, so idx must be a manager that the player data holds.
  ManagerData& Manager(int idx) { return *root->ManagerSystem().GetManagerData(idx); }
  // Opening takes several frames, so this steps the host until the page exists and its show has
  // ended, within a limit of 240. The pointer is the one from the last check and is null if no
  // page turned up, which is why callers assert it before use.
  PageManager* OpenPage() {
    root->UISystem().OpenUI<PageManager>({}, {}, true);
    PageManager* page = nullptr;
    game->host.StepUntil([&] { return (page = root->UISystem().GetUI<PageManager>()) && page->IsShowDone(); }, 240);
    return page;
  }
  // Waits for the hide to finish, so a following OpenPage starts a new show instead of meeting the
  // page that is still closing.
  void ClosePage(PageManager* page) {
    page->Hide();
    game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PageManager>(); }, 240);
  }
  // Finds by Index, not by list position, and passes over hidden cells: a cell that is bound but
  // inactive gives nullptr. The last test relies on this to prove that a neighbour is still
  // visible.
  ItemManagerInfo* Cell(PageManager* page, int idx) {
    for (const auto& ref : page->managerList)
      if (ItemManagerInfo* cell = ref.Get(); cell && cell->Index == idx && Shown(cell)) return cell;
    return nullptr;
  }
  void SetLegendOpen(bool open) {
    root->ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::LegendManager)->SetValue(open);
  }
};

// Sets up one manager per state: 101 has its room open and exactly the cards for hiring, 102 has
// its room closed, 103 is hired at level 2. After the first look, 102 and 101 change while the
// page stays open, and their cells have to follow without a new show.
TEST_F(ManagerPageTest, TheStageManagersShowInTableOrderWithTheirStatesAndTheLockedOnesIgnoreTaps) {
  // The player starts with progress of their own; clearing levels and cards makes each state below
  // depend only on what this test sets.
  for (int idx = 101; idx <= 108; ++idx) {
    Manager(idx).level.SetValue(0);
    Manager(idx).count.SetValue(0);
  }
  // Closes every class first, so 101 and 103 are the only open rooms and 102 is sure to be locked.
  for (const auto& c : root->UserData().mainData->StageData->ClassDataList) c->isOpen.SetValue(false);
  OpenClass(101);
  OpenClass(103);
  // The upgrade row at level 0 holds the price of hiring. Giving 101 exactly that many cards tests
  // the boundary where the unlock mark has to appear.
  const Manager_UpgradeData& unlock = *root->ManagerSystem().GetManagerUpTd(101, 0);
  Manager(101).count.SetValue(unlock.need_card());
  Manager(103).level.SetValue(2);
  Manager(103).count.SetValue(1);
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Collects the visible cells in list order, so the comparison checks order as well as
  // membership, and hidden entries do not count.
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
  // The lock text is searched for the localized class name rather than compared whole, because the
  // words around the name are not under test.
  const std::string className = LocalizeExtension::GetString(
      Config::Localize(), Tables::Instance()->GetTable<Class_Info>()->GetData(102)->class_name());
  EXPECT_NE(locked->lockConditionText->text().find(className), std::string::npos) << locked->lockConditionText->text();
  locked->button->onClick().Invoke();
  // A popup would need some frames to appear, so the absence check only means something after a
  // few steps.
  game->host.Step(10);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>()) << "a locked cell ignores taps";
  // Its room opens: the cell can be hired.
  OpenClass(102);
  // 102 still has no cards, so UnLock follows from the open room and not from the card count. No
  // frame is stepped in between: the cell reacts to the change itself.
  EXPECT_EQ(locked->curState, ManagerState::UnLock);

  ItemManagerInfo* open = Cell(page, 103);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->curState, ManagerState::Open);
  EXPECT_TRUE(Shown(open->icon.Get()));
  EXPECT_EQ(open->levelText->text(), "2");
  // The slider runs up to the cost in the row of the current level: at level 2 the row (103, 2)
  // gives the maximum, and the single card gives the value 1.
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
  // The level is written into the model while the popup is open, and the cell is checked without a
  // step, so it must update in the same call.
  Manager(101).level.SetValue(1);
  EXPECT_EQ(hireable->curState, ManagerState::Open);
  EXPECT_TRUE(Shown(hireable->icon.Get()));
  EXPECT_EQ(hireable->levelText->text(), "1");
  popup->Hide();
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupManagerInfo>(); }, 240);
  // The flag was set to true before the popup opened, so finding it false shows that closing the
  // popup reset it.
  EXPECT_FALSE(root->ManagerSystem().isRunLevelupPageAnimation.Value());
}

// The cells are grown once from the model and bound again on every show; the legendary cells and the tabs wait
// for the legendary content, and each selection of the legendary tab counts once.
TEST_F(ManagerPageTest, CellsAreReusedAndTheLegendaryTabWaitsForItsContent) {
  // Must come before the first show, since growing the legendary cells depends on this flag.
  SetLegendOpen(false);
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Shown(page->toggleRoot.Get()));
  ASSERT_FALSE(page->legendList.empty());
  EXPECT_EQ(page->legendList.size(), 1u) << "the legendary cells are left as they were";
  // Index -1 marks an entry not bound to any manager.
  EXPECT_EQ(page->legendList[0]->Index, -1);
  const size_t cells = page->managerList.size();
  std::vector<ItemManagerInfo*> first;
  // Keeps the raw pointers to compare after reopening; equal counts alone would also hold if the
  // cells had been destroyed and built again.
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

  // Only the difference counts, as the player may already have a record. Selecting tab 1, then 0,
  // then 1 again gives two selections of the legendary tab; the step back to 0 is needed for the
  // second one to be a real change.
  const int before = root->UserData().GetRecordCount(Config::RecordCountKeys::OpenLegendManager);
  page->toggleList[1]->SetIsOn(true);
  EXPECT_EQ(page->scrollSnap->CurrentPage(), 1);
  page->toggleList[0]->SetIsOn(true);
  page->toggleList[1]->SetIsOn(true);
  EXPECT_EQ(root->UserData().GetRecordCount(Config::RecordCountKeys::OpenLegendManager), before + 2);
  // Closes with the legendary tab selected, so the check after reopening shows a reset and not
  // just an untouched toggle.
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
  // Managers are addressed by stat here and by index below: OfflineTime is 909, Gem 908 and
  // ClassSuccess 903.
  managers.GetLegendManagerData(LegendManagerStat::OfflineTime)->level.SetValue(2);
  managers.GetLegendManagerData(LegendManagerStat::Gem)->level.SetValue(0);
  managers.GetLegendManagerData(LegendManagerStat::ClassSuccess)->level.SetValue(1);
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Unlike Cell, this does not ask for visibility, since the legendary cells sit behind the second
  // tab.
  auto cell = [&](int idx) -> ItemManagerLegendaryInfo* {
    for (const auto& ref : page->legendList)
      if (ref && ref->Index == idx) return ref.Get();
    return nullptr;
  };
  ItemManagerLegendaryInfo* offline = cell(909);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->curState, ItemManagerLegendaryInfo::ManagerState::Open);
  // The table value is divided by 60 for a text in minutes: a stat_value of 1800 would read as 30.
  EXPECT_EQ(offline->abilityValueText->text(),
            LocalizeExtension::GetFormat(Config::Localize(), "str_plus_minute",
                                         managers.GetLegendManagerUpTd(909, 2)->stat_value() / 60));
  ItemManagerLegendaryInfo* gem = cell(908);
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->curState, ItemManagerLegendaryInfo::ManagerState::UnLock);
  EXPECT_TRUE(Shown(gem->lockObj.Get()));
  // At level 0 the gem manager has no ability yet, so its description previews the values of level
  // 1.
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

// The choice offers every legendary manager but the gem one; OK without a tap hands on the first, a tap moves
// the mark and the ability shown.
TEST_F(ManagerPageTest, TheChoiceOffersNoGemManagerAndOkWithoutATapGivesTheFirst) {
  std::vector<int> chosen;
  root->UISystem().OpenUI<PopupManagerSelect>(
      [&chosen](PopupManagerSelect* p) { p->Init([&chosen](int idx) { chosen.push_back(idx); }); });
  PopupManagerSelect* popup = nullptr;
  game->host.StepUntil([&] { return (popup = root->UISystem().GetUI<PopupManagerSelect>()) && popup->IsShowDone(); }, 240);
  ASSERT_NE(popup, nullptr);
  std::vector<int> offered;
  for (const Legendary_Manager_InfoData* row : popup->managerIndexList) offered.push_back(row->index());
  // 908 is left out, so positions and indices part ways after the seventh entry: position 7 is 909
  // and position 8 is 910.
  EXPECT_EQ(offered, (std::vector<int>{901, 902, 903, 904, 905, 906, 907, 909, 910}));
  int shownCells = 0;
  for (const auto& cell : popup->cardList) shownCells += Shown(cell.Get()) ? 1 : 0;
  EXPECT_EQ(shownCells, 9);
  EXPECT_TRUE(Shown(popup->cardList[0]->selectObject.Get()));
  EXPECT_FALSE(Shown(popup->cardList[1]->selectObject.Get()));

  // selectIndex is a position in the offered list, not a manager index; OK translates it, so
  // position 8 is handed on as 910.
  popup->cardList[8]->button->onClick().Invoke();
  EXPECT_EQ(popup->selectIndex, 8);
  EXPECT_FALSE(Shown(popup->cardList[0]->selectObject.Get()));
  EXPECT_TRUE(Shown(popup->cardList[8]->selectObject.Get()));
  popup->OnClickOk();
  // Exactly one entry: the tap only moved the mark, and the callback ran on OK.
  EXPECT_EQ(chosen, std::vector<int>{910});
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupManagerSelect>(); }, 240);

  // Shown again: the first is selected again, and OK without a tap gives it.
  root->UISystem().OpenUI<PopupManagerSelect>(
      [&chosen](PopupManagerSelect* p) { p->Init([&chosen](int idx) { chosen.push_back(idx); }); });
  game->host.StepUntil([&] { return (popup = root->UISystem().GetUI<PopupManagerSelect>()) && popup->IsShowDone(); }, 240);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->selectIndex, 0);
  // Goes through the button this time, where the first round called OnClickOk directly, so the
  // button's wiring is covered too.
  popup->okBtn->onClick().Invoke();
  EXPECT_EQ(chosen, (std::vector<int>{910, 901}));
}

// The same button is pressed twice, before and after Set. Without a manager the press has no
// effect; with 103 it opens that manager's popup and the guide itself goes away.
TEST_F(ManagerPageTest, TheGuideLeadsToItsManagerOnlyOnceItHasOne) {
  root->UISystem().OpenUI<PopupHowToUp>();
  PopupHowToUp* guide = nullptr;
  game->host.StepUntil([&] { return (guide = root->UISystem().GetUI<PopupHowToUp>()) && guide->IsShowDone(); }, 240);
  ASSERT_NE(guide, nullptr);
  guide->managerBtn->onClick().Invoke();
  game->host.Step(10);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>()) << "no manager set";
  guide->Set(103);
  guide->managerBtn->onClick().Invoke();
  PopupManagerInfo* info = nullptr;
  game->host.StepUntil([&] { return (info = root->UISystem().GetUI<PopupManagerInfo>()) && info->IsShowDone(); }, 240);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Index, 103);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupHowToUp>());
}

// The level-up toast: a class line shows the old value, grows its arrow and counts to the new one; a sleep-only
// toast names the class and closes after about 0.7 s; fewer than two records close it at once.
TEST_F(ManagerPageTest, TheToastCountsTheChangedLinesAndClosesItself) {
  // The list is copied into the callback, so showing the toast does not depend on the lifetime of
  // this parameter.
  auto open = [&](std::vector<ManagerStatInfo> list) {
    root->UISystem().OpenUI<PopupToastmessageManagerUp>(
        [list](PopupToastmessageManagerUp* t) { t->Show(list, "str_class_name_101", "str_class_name_101"); });
    PopupToastmessageManagerUp* toast = nullptr;
    game->host.StepUntil([&] { return (toast = root->UISystem().GetUI<PopupToastmessageManagerUp>()) && toast->IsShowDone(); }, 240);
    return toast;
  };
  // Closed and gone: its hide has run to its end.
  auto closed = [&] {
    const PopupToastmessageManagerUp* t = root->UISystem().GetUI<PopupToastmessageManagerUp>();
    return !root->UISystem().isOpenUI<PopupToastmessageManagerUp>() && (!t || !t->gameObject()->activeSelf());
  };

  // Only the first number differs, 10 against 12, so only the class line may appear.
  PopupToastmessageManagerUp* toast = open({{10, 0, 0}, {12, 0, 0}});
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->changeClass);
  EXPECT_FALSE(toast->changeSeat);
  EXPECT_FALSE(toast->changeSleep);
  EXPECT_TRUE(Shown(toast->classRoot.Get()));
  EXPECT_FALSE(Shown(toast->seatRoot.Get()));
  EXPECT_EQ(toast->nowClass->text(), "10");
  EXPECT_FALSE(Shown(toast->nextClass.Get()));
  EXPECT_FALSE(Shown(toast->arrowClass.Get()));
  // Samples the sequence midway: after 0.6 s the arrow is visible but below full size, and after
  // another 0.6 s the new value has been counted up to 12.
  game->host.StepSeconds(0.6);
  EXPECT_TRUE(Shown(toast->arrowClass.Get()));
  EXPECT_LT(toast->arrowClass->transform()->localScale().x, 1.0f) << "the arrow grows";
  game->host.StepSeconds(0.6);
  EXPECT_TRUE(Shown(toast->nextClass.Get()));
  EXPECT_EQ(toast->nextClass->text(), "12");
  ASSERT_TRUE(game->host.StepUntil(closed, 120));

  // Taken before opening, so the 1.6 s limit further down covers show, wait and hide together.
  const double start = engine::Time::time();
  // The class value stays 4 and only the third number changes, so the sleep line has to appear
  // alone.
  toast = open({{4, 0, 0}, {4, 0, 1}});
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->changeSleep);
  EXPECT_FALSE(toast->changeClass);
  EXPECT_TRUE(Shown(toast->sleepRoot.Get()));
  EXPECT_FALSE(Shown(toast->classRoot.Get()));
  EXPECT_EQ(toast->nextSleep->text(), LocalizeExtension::GetString(Config::Localize(), "str_class_name_101"));
  game->host.StepSeconds(0.5);
  EXPECT_FALSE(closed()) << "still waiting";
  ASSERT_TRUE(game->host.StepUntil(closed, 120));
  EXPECT_LT(engine::Time::time() - start, 1.6) << "about 0.7 s after the show, with the show and hide";

  toast = open({{4, 0, 0}});
  // The pointer is not asserted here, because a toast that closes at once may be gone before open
  // returns.
  game->host.StepUntil(closed, 60);
  EXPECT_TRUE(closed()) << "one record: nothing to compare";
}

// A cell whose template lost one of the fields every state writes hides itself, with one warning naming the
// manager; the other cells go on.
TEST_F(ManagerPageTest, ACellMissingATemplateFieldHidesWithOneWarning) {
  PageManager* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ItemManagerInfo* broken = Cell(page, 102);
  ASSERT_NE(broken, nullptr);
  // Cleared only after the page has bound its cells normally, so the fault is first met in the Set
  // below.
  broken->cardSlider = nullptr;
  // Watching starts just before the rebind, which keeps earlier log output out of the counts.
  WatchLog();
  broken->Set(root->ManagerSystem().GetManagerInfoTd(102));
  EXPECT_FALSE(Shown(broken));
  EXPECT_EQ(Logged("manager 102"), 1);
  // Together with the line above: the warning about 102 is the only problem recorded, so the
  // missing field is not reported once per use.
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_NE(Cell(page, 103), nullptr);
}

}  // namespace
}  // namespace Kestrune
