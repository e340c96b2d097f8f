// The promotion pages against what the shipped templates do not show: rooms without a row, more grades than
// entries, fields of more lanes than exam rows or of one lane, a highlight asked for a grade the page does not
// have, and rows set again keeping one handler.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemPromoteUpgrade.h"
#include "academy/screens/ItemStudentInfo.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PageStudentPromoteField.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/ClassData.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {
namespace {

const Student_CategoryData* Grade(int index) {
  return Tables::Instance()->GetTable<Student_Category>()->GetData(index);
}
std::shared_ptr<PromoteData> Record(int idx) {
  auto data = std::make_shared<PromoteData>();
  data->idx = idx;
  for (int i = 0; i < 2; ++i) data->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(1));
  return data;
}
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }

class PromotePages : public roomtest::RoomFixture {
 protected:
  PromotePages() : RoomFixture("kr_promote_pages") {}

  template <class Page>
  Page* Open(std::function<void(Page*)> init) {
    root->UISystem().OpenUI<Page>([init](Page* page) {
      if (page) init(page);
    });
    Page* page = nullptr;
    EXPECT_TRUE(
        game->host.StepUntil([&] { return (page = root->UISystem().GetUI<Page>()) && page->IsShowDone(); }, 240));
    return page;
  }
};

TEST_F(PromotePages, ARoomWithoutItsRowOrWithMoreGradesThanEntriesShowsWhatItCanAndSaysSo) {
  WatchLog();
  const std::vector<const Student_CategoryData*> grades{Grade(10), Grade(20), Grade(30)};
  PageStudentPromote* page = Open<PageStudentPromote>([&](PageStudentPromote* p) { p->Init(99, Record(99), grades); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Logged("Student_Promote has no row 99"), 1);
  EXPECT_EQ(Logged("Student_Promote 99 leads to 3 grades"), 1);
  EXPECT_EQ(TextOf(page->titleText), "");
  ASSERT_EQ(page->itemStudentList.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    ItemStudentInfo* entry = page->itemStudentList[static_cast<size_t>(k)].Get();
    EXPECT_TRUE(Shown(entry)) << k;
    EXPECT_EQ(entry->sid, grades[static_cast<size_t>(k)]->index());
    EXPECT_FALSE(Shown(entry->infoBtn.Get())) << "only hall 1 has the help";
    EXPECT_FALSE(Shown(entry->focusFx.Get()));
  }

  // A highlight of a grade the page does not have, or has past its entries, shows nothing; of one it has, there.
  page->ShowFocus(77);
  page->ShowFocus(30);
  for (const auto& entry : page->itemStudentList) EXPECT_FALSE(Shown(entry->focusFx.Get()));
  page->ShowFocus(20);
  EXPECT_FALSE(Shown(page->itemStudentList[0]->focusFx.Get()));
  EXPECT_TRUE(Shown(page->itemStudentList[1]->focusFx.Get()));
  // A colour switch redraws the entries and clears the highlight.
  page->ChangeColor();
  EXPECT_FALSE(Shown(page->itemStudentList[1]->focusFx.Get()));
  EXPECT_EQ(page->changeIdx, 2);
}

TEST_F(PromotePages, RowsSetAgainKeepOneHandlerSoATapBuysOneLevel) {
  OpenClass(101);
  OpenClass(102);
  OpenClass(103);
  root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, engine::BigInteger(10000000), true);
  auto data = root->UserData().mainData->StageData->GetPromoteData(1);
  ASSERT_TRUE(data);
  const std::vector<const Student_CategoryData*> grades{Grade(10)};
  PageStudentPromote* page = Open<PageStudentPromote>([&](PageStudentPromote* p) { p->Init(1, data, grades); });
  ASSERT_NE(page, nullptr);
  page->Init(1, data, grades);
  page->Init(1, data, grades);
  ItemPromoteUpgrade* time = page->itemUpgradeList[0].Get();
  EXPECT_EQ(time->upBtn->OnPressed.listenerCount(), 1);
  EXPECT_EQ(time->upDisableBtn->onClick().listenerCount(), 1);
  const engine::BigInteger before = Money();
  time->upBtn->Tap();
  EXPECT_EQ(data->levelProp[0]->Value(), 2);
  EXPECT_EQ(Money(), before - root->StageSupportManager().GetPromoteLevelPrice(0, 1, 1));
  EXPECT_TRUE(Shown(page->itemStudentList[0]->infoBtn.Get())) << "hall 1 has the help";
}

// Lanes built by hand on stage 1's tables; the last is hall 1, whose curves stage 1 has, so the field can be
// upgraded.
TEST_F(PromotePages, AFieldShowsEachLaneButTheLastOnItsRowAndTheLastOnTheEntries) {
  WatchLog();
  StageSupportManager& economy = root->StageSupportManager();
  auto lane = [](int index, std::vector<const Student_CategoryData*> grades) {
    PromoteInfo info;
    info.Index = index;
    info.userData = Record(index);
    info.nextGrade = std::move(grades);
    return info;
  };
  const std::vector<PromoteInfo> three{lane(4, {Grade(31)}), lane(5, {Grade(32)}), lane(1, {Grade(10)})};
  PageStudentPromoteField* page = Open<PageStudentPromoteField>([&](PageStudentPromoteField* p) { p->Init(1, three); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Logged("field page 1 has 3 lanes, the page has 2 exam rows"), 1);
  ASSERT_EQ(page->itemExamList.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto& row = page->itemExamList[static_cast<size_t>(i)];
    EXPECT_TRUE(row.root->activeInHierarchy()) << i;
    EXPECT_EQ(row.index, three[static_cast<size_t>(i)].Index);
    EXPECT_EQ(TextOf(row.successList[0]->valueText),
              std::to_string(economy.GetPromoteFieldPercent(three[static_cast<size_t>(i)].Index)) + "%")
        << i;
  }
  EXPECT_EQ(page->itemStudentList[0]->sid, 10);
  EXPECT_EQ(TextOf(page->itemStudentList[0]->successRate->valueText),
            std::to_string(economy.GetStudentPromotePercent(10)) + "%");
  // Each of the three lanes moves with the one upgrade, for the last lane's price.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, engine::BigInteger(1000000000), true);
  const engine::BigInteger before = Money();
  page->itemUpgradeList[0]->upBtn->Tap();
  EXPECT_EQ(Money(), before - economy.GetPromoteLevelPrice(0, 1, 1));
  for (const PromoteInfo& l : page->promoteData) EXPECT_EQ(l.userData->levelProp[0]->Value(), 2) << l.Index;

  // A field of one lane: its chances are on the entries, the other row hides; no lane is too many.
  problems.clear();
  page->Init(1, {lane(5, {Grade(32)})});
  EXPECT_EQ(Logged("exam rows"), 0);
  EXPECT_TRUE(page->itemExamList[0].root->activeInHierarchy());
  EXPECT_FALSE(page->itemExamList[1].root->activeInHierarchy());
  EXPECT_EQ(TextOf(page->itemExamList[0].nameText), "Archmage Trial");
}

}  // namespace
}  // namespace Kestrune
