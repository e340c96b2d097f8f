/*
 * Gives the stage tests a matched pair: one function fills a holder with fixed values, the other
 * compares a loaded stage against the same literals. The two have to be edited together, since
 * most values are written out in both; the students come from one shared function instead. Values
 * that a save leaves out are set on the filling side and expected back at their start on the
 * checking side, which shows that they weren't carried over. The small helpers turn lists of
 * shared observables into plain vectors, so one comparison covers length, order and content.
 */
#pragma once

// A main stage whose every saved value differs from its start value, a field-for-field check of it, and a guard
// for the feedback system's kept-entry count (a process-wide value).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "engine/base/BigInteger.h"
#include "player/RootRecordFixtures.h"
#include "player/StageData.h"

namespace playertest {

// Sets the feedback system's count for the life of the object; 0 (not yet created) afterwards.
class FeedbackCount {
 public:
  // The count is a static member, so the whole process shares it; the guard has to outlive the
  // saves and loads that depend on it.
  explicit FeedbackCount(int count) { Kestrune::FeedbackSystem::student_efficiency_apply_count = count; }
  // Writes 0 and doesn't restore the former value, so the end of a nested guard would also take
  // the count away from the outer one.
  ~FeedbackCount() { Kestrune::FeedbackSystem::student_efficiency_apply_count = 0; }
  // A copy would reset the shared count at its own end, while the first guard was still in use.
  FeedbackCount(const FeedbackCount&) = delete;
  FeedbackCount& operator=(const FeedbackCount&) = delete;
};

// The text must be one that TryParse accepts, because the result is dereferenced at once. Going
// through text allows values such as 98765432109876543210, which no 64-bit integer can hold.
inline engine::BigInteger Big(const char* text) { return *engine::BigInteger::TryParse(text); }

// Each level gets an observable of its own, so changing one later leaves the others alone.
// LevelsOf({4, 2, 3}) gives three holders in that order.
inline std::vector<std::shared_ptr<engine::ObservableValue<int>>> LevelsOf(std::vector<int> values) {
  std::vector<std::shared_ptr<engine::ObservableValue<int>>> levels;
  for (int v : values) levels.push_back(std::make_shared<engine::ObservableValue<int>>(v));
  return levels;
}

// The inverse of LevelsOf: it reads the current values in list order, and an empty list gives an
// empty vector.
inline std::vector<int> ValuesOf(const std::vector<std::shared_ptr<engine::ObservableValue<int>>>& levels) {
  std::vector<int> values;
  for (const auto& l : levels) values.push_back(l->Value());
  return values;
}

// Serves the admission and the sorting-hat data alike, reading the slot levels in slot order.
inline std::vector<int> SlotsOf(const Kestrune::FacilityData& facility) {
  std::vector<int> values;
  for (const auto& l : facility.slotLevelProp) values.push_back(l->Value());
  return values;
}

// A template because house, cafeteria, library and store objects are separate types; it needs only
// an Index and an observable Level. The pair {31, 2} stands for index 31 at level 2.
template <class List>
std::vector<std::pair<int, int>> ObjectsOf(const List& objects) {
  std::vector<std::pair<int, int>> out;
  for (const auto& o : objects) out.emplace_back(o->Index, o->Level.Value());
  return out;
}

// Derives the other fields from the grade, so that students differ and the optional fields take
// both forms. Grade 1 gives targetIndex 101, waitNum -1, houseIdx 3001 and houseBedIdx 2; grade 2
// gives targetIndex 201, waitNum 2 and -1 for both house fields.
inline Kestrune::SaveStudentData Student(int grade, float x, float y, Kestrune::InGameStudent::SaveState state,
                                         float progress) {
  Kestrune::SaveStudentData s;
  s.grade = grade;
  s.position = engine::Vector2(x, y);
  s.targetIndex = grade * 100 + 1;
  s.targetOrder = grade + 2;
  s.posIdx = grade % 3;
  s.saveState = state;
  s.waitNum = grade % 2 ? -1 : grade;
  s.logicTdIdx = 300 + grade;
  s.logicOrderIdx = grade + 1;
  s.colorIdx = 1 + grade % 3;
  s.houseIdx = grade % 2 ? 3001 : -1;
  s.houseBedIdx = grade % 2 ? 2 : -1;
  s.progress = progress;
  s.movePointIdx = grade + 4;
  s.enterHouse = grade % 2 == 1;
  return s;
}

// Floats are compared exactly, without a tolerance, because a save must return the very value it
// was given. The checks don't stop at the first failure, so one run lists each field that differs.
inline void ExpectStudent(const Kestrune::SaveStudentData& got, const Kestrune::SaveStudentData& want) {
  EXPECT_EQ(got.grade, want.grade);
  EXPECT_EQ(got.position.x, want.position.x);
  EXPECT_EQ(got.position.y, want.position.y);
  EXPECT_EQ(got.targetIndex, want.targetIndex);
  EXPECT_EQ(got.targetOrder, want.targetOrder);
  EXPECT_EQ(got.posIdx, want.posIdx);
  EXPECT_EQ(got.saveState, want.saveState);
  EXPECT_EQ(got.waitNum, want.waitNum);
  EXPECT_EQ(got.logicTdIdx, want.logicTdIdx);
  EXPECT_EQ(got.logicOrderIdx, want.logicOrderIdx);
  EXPECT_EQ(got.colorIdx, want.colorIdx);
  EXPECT_EQ(got.houseIdx, want.houseIdx);
  EXPECT_EQ(got.houseBedIdx, want.houseBedIdx);
  EXPECT_EQ(got.progress, want.progress);
  EXPECT_EQ(got.movePointIdx, want.movePointIdx);
  EXPECT_EQ(got.enterHouse, want.enterHouse);
}

// Built anew on each call, so the filling and the checking side get equal lists without sharing an
// object. The coordinates run from 2e-3 to 1e6 and the three students have three different save
// states.
inline std::vector<Kestrune::SaveStudentData> PopulatedStudents() {
  using State = Kestrune::InGameStudent::SaveState;
  return {Student(1, -3.25f, 7.5f, State::OnSlot, 2.5f), Student(2, 0.125f, -11.0f, State::OnWaitLine, 0),
          Student(5, 1e6f, 2e-3f, State::OutAcademyFromHouse, 0.75f)};
}

// Every saved value of the stage differs from its start value; every value a save leaves out is changed too.
inline void PopulateStage(Kestrune::StageData& s) {
  using namespace Kestrune;
  s.LastLoginTime = At(11, 8);
  s.StageIdx = 3;
  s.CreateFirstStudent = true;
  // A new stage already has one admission slot at level 1. Without the Clear the list would come
  // out as 1, 2, 5, 1 instead of 2, 5, 1.
  s.AdmissionData->slotLevelProp.Clear();
  for (int level : {2, 5, 1}) s.AdmissionData->slotLevelProp.Add(std::make_shared<engine::ObservableValue<int>>(level));
  s.SortingHatData->slotLevelProp.Clear();
  for (int level : {3, 4}) s.SortingHatData->slotLevelProp.Add(std::make_shared<engine::ObservableValue<int>>(level));

  auto class1 = std::make_shared<ClassData>();
  class1->idx = 301;
  class1->levelProp = LevelsOf({4, 2, 3});
  class1->isOpen.SetValue(true);
  class1->symbolLevel.SetValue(2);
  // Not saved: the check expects -1 after a load, not 55.
  class1->successProp.SetValue(55);
  // The second room stays closed, so the list holds both an open and a closed one and a swap of
  // the two would show.
  auto class2 = std::make_shared<ClassData>();
  class2->idx = 302;
  class2->levelProp = LevelsOf({1, 1, 1});
  s.ClassDataList = {class1, class2};

  auto promote = std::make_shared<PromoteData>();
  promote->idx = 31;
  promote->levelProp = LevelsOf({2, 3});
  s.PromoteDataList = {promote};

  s.SaveStudentList = PopulatedStudents();
  s.FamePoint.SetValue(4567);
  // More than 64 bits can hold, so money that was narrowed to an integer on the way would fail the
  // check.
  s.Money.SetValue(Big("98765432109876543210"));

  auto supervisor = std::make_shared<SupervisorData>();
  supervisor->idx = 3;
  supervisor->level.SetValue(4);
  supervisor->IsMaxLevelProp.SetValue(true);
  // The second supervisor gets only its idx; its level must come back as 0.
  s.SupervisorDataList = {supervisor, std::make_shared<SupervisorData>()};
  s.SupervisorDataList[1]->idx = 4;

  auto house = std::make_shared<HouseData>();
  house->idx = 3001;
  house->objDatas = {std::make_shared<HouseObjectData>(1, 1), std::make_shared<HouseObjectData>(2, 0)};
  house->bed.SetValue(3);
  house->timeLevel.SetValue(2);
  house->isOpen.SetValue(true);
  // Mixed values, so a vacancy list refilled with one constant would be noticed.
  for (bool free : {true, false, true}) house->vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(free));
  // Neither the reward nor IsBedMaxProp is saved: after a load the check expects -1 and false in
  // place of 500 and true.
  house->totalReward.SetValue(engine::BigInteger(500));
  house->IsBedMaxProp.SetValue(true);
  // A house with no furniture and no beds yet: both vectors are written empty.
  auto bare = std::make_shared<HouseData>();
  bare->idx = 3002;
  // The bed value is 2 while vacancy has no entries; a load must keep both as they are and not
  // derive one from the other.
  bare->bed.SetValue(2);
  s.HouseDataList = {house, bare};

  s.RecruitLevel.SetValue(6);
  s.MarketingData->countList = LevelsOf({2, 1});
  s.MarketingData->endTime = At(12);
  s.MarketingData->applyIndex = 1;
  s.MarketingData->nextResetTime = At(13, 9);
  // Three entries stay below the count of 10 that the tests set through FeedbackCount, so none is
  // cut off on the way.
  for (const SaveFeedBackData& f : {SaveFeedBackData{1, 10, 301, 2, 1}, SaveFeedBackData{5, 11, 302, 3, 2},
                                    SaveFeedBackData{15, 12, 0, 1, 3}})
    s.FeedBackData->saveFeedList.Add(f);
  // Three entries can't give a count of 9, and it isn't the start value either, so a count that
  // slipped into the save would stand out.
  s.FeedBackData->goodCount = 9;
  s.FeedBackData->badCount = 9;

  auto cafeteria = std::make_shared<CafeteriaData>();
  cafeteria->idx = 3;
  cafeteria->objDatas = {std::make_shared<CaferetiaObjectData>(31, 2), std::make_shared<CaferetiaObjectData>(32, 1)};
  cafeteria->tablelevel.SetValue(4);
  cafeteria->timeLevel.SetValue(3);
  cafeteria->isOpen.SetValue(true);
  cafeteria->totalReward.SetValue(engine::BigInteger(70));
  s.CafeteriaDataList = {cafeteria};

  SuddenEventData& event = *s.SuddenEventData;
  event.isActive = true;
  event.lastIndex = 2;
  event.isAccept = true;
  event.remainTime = 77;
  event.index = 3;
  // One value lies beyond 64 bits and the other is negative, so both size and sign have to survive
  // the save.
  event.rewardList = {Config::RewardInfo(1, 0, Big("5000000000000000000000")), Config::RewardInfo(2, 7, -5)};
  event.getRewardTime = true;
  event.targetFameMin = 100;
  event.targetFameMax = 200;
  event.rank = 4;

  // Each call makes a new MissionData, so the content mission set further down shares nothing with
  // the list.
  auto mission = [](int order, int type, const char* value, engine::DateTime start) {
    auto m = std::make_shared<MissionData>();
    m->activeOrder.SetValue(order);
    m->activeType.SetValue(type);
    m->activeValue.SetValue(Big(value));
    m->activeStartTime = start;
    return m;
  };
  // The second mission combines a negative value with a default start time, the third has a value
  // beyond 64 bits.
  s.MissionDataList = {mission(1, 2, "123", At(14)), mission(2, 3, "-7", engine::DateTime()),
                       mission(4, 1, "77777777777777777777777", At(16))};

  auto library = std::make_shared<LibraryData>();
  library->idx = 3;
  library->objDatas = {std::make_shared<LibraryObjectData>(301, 1)};
  library->seatlevel.SetValue(2);
  library->timeLevel.SetValue(5);
  library->isOpen.SetValue(true);
  s.LibraryDataList = {library};

  s.PassData->stage = 3;
  s.PassData->isPremium = true;
  s.PassData->normalRewardedRank = 4;
  s.PassData->premiumRewardedRank = 2;
  s.PassData->adsViewRankList = {1, 3};

  auto store = std::make_shared<StoreData>();
  store->idx = 3;
  store->objDatas = {std::make_shared<StoreObjectData>(41, 1), std::make_shared<StoreObjectData>(42, 3)};
  store->payLevel.SetValue(2);
  store->viewLevel.SetValue(3);
  store->isOpen.SetValue(true);
  store->money.SetValue(Big("314159265358979323846"));
  s.StoreDataList = {store};

  s.contentMissionData = mission(5, 6, "42", At(15));
  s.contentMissionRewardStep.SetValue(4);

  auto level = std::make_shared<StudentLevelData>();
  level->idx = 301;
  level->exp.SetValue(12);
  level->rewardList.Add(1);
  level->rewardList.Add(2);
  // This entry keeps its reward list empty, the case in which the record has no reward vector.
  auto fresh = std::make_shared<StudentLevelData>();
  fresh->idx = 302;
  // The key equals the entry's own idx, and the check looks at both: it finds the entry by key and
  // then compares the idx inside.
  s.StudentDataDict.Add(301, level);
  s.StudentDataDict.Add(302, fresh);
}

// Every saved value is the one PopulateStage set; every value a save leaves out is at a new holder's start value.
inline void ExpectPopulatedStage(Kestrune::StageData& s) {
  using namespace Kestrune;
  EXPECT_EQ(s.LastLoginTime, At(11, 8));
  EXPECT_EQ(s.StageIdx, 3);
  EXPECT_TRUE(s.CreateFirstStudent);
  EXPECT_EQ(SlotsOf(*s.AdmissionData), (std::vector<int>{2, 5, 1}));
  EXPECT_EQ(SlotsOf(*s.SortingHatData), (std::vector<int>{3, 4}));

  // The size checks are fatal because the elements are then read by index. In a void helper such a
  // failure ends only this function; the calling test goes on.
  ASSERT_EQ(s.ClassDataList.size(), 2u);
  EXPECT_EQ(s.ClassDataList[0]->idx, 301);
  EXPECT_EQ(ValuesOf(s.ClassDataList[0]->levelProp), (std::vector<int>{4, 2, 3}));
  EXPECT_TRUE(s.ClassDataList[0]->isOpen.Value());
  EXPECT_EQ(s.ClassDataList[0]->symbolLevel.Value(), 2);
  EXPECT_EQ(s.ClassDataList[0]->successProp.Value(), -1);
  EXPECT_EQ(s.ClassDataList[1]->idx, 302);
  EXPECT_FALSE(s.ClassDataList[1]->isOpen.Value());

  ASSERT_EQ(s.PromoteDataList.size(), 1u);
  EXPECT_EQ(s.PromoteDataList[0]->idx, 31);
  EXPECT_EQ(ValuesOf(s.PromoteDataList[0]->levelProp), (std::vector<int>{2, 3}));

  const auto students = PopulatedStudents();
  ASSERT_EQ(s.SaveStudentList.size(), students.size());
  for (size_t i = 0; i < students.size(); ++i) ExpectStudent(s.SaveStudentList[i], students[i]);

  EXPECT_EQ(s.FamePoint.Value(), 4567);
  // Compared as text, because the expected number doesn't fit an integer literal.
  EXPECT_EQ(s.Money.Value().ToString(), "98765432109876543210");

  ASSERT_EQ(s.SupervisorDataList.size(), 2u);
  EXPECT_EQ(s.SupervisorDataList[0]->idx, 3);
  EXPECT_EQ(s.SupervisorDataList[0]->level.Value(), 4);
  EXPECT_FALSE(s.SupervisorDataList[0]->IsMaxLevelProp.Value());
  EXPECT_EQ(s.SupervisorDataList[1]->idx, 4);
  EXPECT_EQ(s.SupervisorDataList[1]->level.Value(), 0);

  ASSERT_EQ(s.HouseDataList.size(), 2u);
  const HouseData& house = *s.HouseDataList[0];
  EXPECT_EQ(house.idx, 3001);
  EXPECT_EQ(ObjectsOf(house.objDatas), (std::vector<std::pair<int, int>>{{1, 1}, {2, 0}}));
  EXPECT_EQ(house.bed.Value(), 3);
  EXPECT_EQ(house.timeLevel.Value(), 2);
  EXPECT_TRUE(house.isOpen.Value());
  // Unwraps the observables so that the beds can be compared by value and in order.
  std::vector<bool> free;
  for (const auto& bed : house.vacancy) free.push_back(bed->Value());
  EXPECT_EQ(free, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(house.totalReward.Value(), engine::BigInteger(-1));
  EXPECT_FALSE(house.IsBedMaxProp.Value());
  const HouseData& bare = *s.HouseDataList[1];
  EXPECT_EQ(bare.idx, 3002);
  EXPECT_TRUE(bare.objDatas.empty());
  EXPECT_EQ(bare.vacancy.Count(), 0);
  EXPECT_EQ(bare.bed.Value(), 2);

  EXPECT_EQ(s.RecruitLevel.Value(), 6);
  EXPECT_EQ(ValuesOf(s.MarketingData->countList), (std::vector<int>{2, 1}));
  EXPECT_EQ(s.MarketingData->endTime, At(12));
  EXPECT_EQ(s.MarketingData->applyIndex, 1);
  EXPECT_EQ(s.MarketingData->nextResetTime, At(13, 9));

  EXPECT_EQ(s.FeedBackData->saveFeedList.Items(),
            (std::vector<SaveFeedBackData>{{1, 10, 301, 2, 1}, {5, 11, 302, 3, 2}, {15, 12, 0, 1, 3}}));
  // Not saved: counted again from the entries.
  EXPECT_EQ(s.FeedBackData->goodCount, -1);
  EXPECT_EQ(s.FeedBackData->badCount, -1);
  // Asked only after the raw fields were compared, so that counting can't disturb what those two
  // checks see.
  EXPECT_EQ(s.FeedBackData->GoodCount(), 2);
  EXPECT_EQ(s.FeedBackData->BadCount(), 1);

  ASSERT_EQ(s.CafeteriaDataList.size(), 1u);
  const CafeteriaData& cafeteria = *s.CafeteriaDataList[0];
  EXPECT_EQ(cafeteria.idx, 3);
  EXPECT_EQ(ObjectsOf(cafeteria.objDatas), (std::vector<std::pair<int, int>>{{31, 2}, {32, 1}}));
  EXPECT_EQ(cafeteria.tablelevel.Value(), 4);
  EXPECT_EQ(cafeteria.timeLevel.Value(), 3);
  EXPECT_TRUE(cafeteria.isOpen.Value());
  EXPECT_EQ(cafeteria.totalReward.Value(), engine::BigInteger(-1));

  const SuddenEventData& event = *s.SuddenEventData;
  EXPECT_TRUE(event.isActive);
  EXPECT_EQ(event.lastIndex, 2);
  EXPECT_TRUE(event.isAccept);
  EXPECT_EQ(event.remainTime, 77);
  EXPECT_EQ(event.index, 3);
  ASSERT_EQ(event.rewardList.size(), 2u);
  // The key is the first two constructor arguments of the reward; the value is compared
  // separately.
  EXPECT_TRUE(event.rewardList[0].IsSameKey(1, 0));
  EXPECT_EQ(event.rewardList[0].value.ToString(), "5000000000000000000000");
  EXPECT_TRUE(event.rewardList[1].IsSameKey(2, 7));
  EXPECT_EQ(event.rewardList[1].value, -5);
  EXPECT_TRUE(event.getRewardTime);
  EXPECT_EQ(event.targetFameMin, 100);
  EXPECT_EQ(event.targetFameMax, 200);
  EXPECT_EQ(event.rank, 4);

  // Takes the value as text, so the same helper serves 42 and numbers beyond 64 bits.
  auto expectMission = [](const MissionData& m, int order, int type, const char* value, engine::DateTime start) {
    EXPECT_EQ(m.activeOrder.Value(), order);
    EXPECT_EQ(m.activeType.Value(), type);
    EXPECT_EQ(m.activeValue.Value().ToString(), value);
    EXPECT_EQ(m.activeStartTime, start);
  };
  ASSERT_EQ(s.MissionDataList.size(), 3u);
  expectMission(*s.MissionDataList[0], 1, 2, "123", At(14));
  expectMission(*s.MissionDataList[1], 2, 3, "-7", engine::DateTime());
  expectMission(*s.MissionDataList[2], 4, 1, "77777777777777777777777", At(16));

  ASSERT_EQ(s.LibraryDataList.size(), 1u);
  const LibraryData& library = *s.LibraryDataList[0];
  EXPECT_EQ(library.idx, 3);
  EXPECT_EQ(ObjectsOf(library.objDatas), (std::vector<std::pair<int, int>>{{301, 1}}));
  EXPECT_EQ(library.seatlevel.Value(), 2);
  EXPECT_EQ(library.timeLevel.Value(), 5);
  EXPECT_TRUE(library.isOpen.Value());

  EXPECT_EQ(s.PassData->stage, 3);
  EXPECT_TRUE(s.PassData->isPremium);
  EXPECT_EQ(s.PassData->normalRewardedRank, 4);
  EXPECT_EQ(s.PassData->premiumRewardedRank, 2);
  EXPECT_EQ(s.PassData->adsViewRankList, (std::vector<int>{1, 3}));

  ASSERT_EQ(s.StoreDataList.size(), 1u);
  const StoreData& store = *s.StoreDataList[0];
  EXPECT_EQ(store.idx, 3);
  EXPECT_EQ(ObjectsOf(store.objDatas), (std::vector<std::pair<int, int>>{{41, 1}, {42, 3}}));
  EXPECT_EQ(store.payLevel.Value(), 2);
  EXPECT_EQ(store.viewLevel.Value(), 3);
  EXPECT_TRUE(store.isOpen.Value());
  EXPECT_EQ(store.money.Value().ToString(), "314159265358979323846");
  EXPECT_EQ(store.totalReward.Value(), engine::BigInteger(-1));

  expectMission(*s.contentMissionData, 5, 6, "42", At(15));
  EXPECT_EQ(s.contentMissionRewardStep.Value(), 4);

  ASSERT_EQ(s.StudentDataDict.Count(), 2);
  // Two dereferences: the first reaches the stored shared pointer, the second the entry it owns.
  const StudentLevelData& level = **s.StudentDataDict.TryGetValue(301);
  EXPECT_EQ(level.idx, 301);
  EXPECT_EQ(level.exp.Value(), 12);
  EXPECT_EQ(level.rewardList.Items(), (std::vector<int>{1, 2}));
  EXPECT_EQ((*s.StudentDataDict.TryGetValue(302))->idx, 302);
  EXPECT_EQ((*s.StudentDataDict.TryGetValue(302))->rewardList.Count(), 0);
}

}  // namespace playertest
