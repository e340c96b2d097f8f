// The missions put into words: the titles of the stage missions, the minigame daily missions and the content
// mission, from the kinds' texts and the names of what they are about.

#include <cstdint>
#include <string>
#include <type_traits>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "progression/MissionSystem.h"

namespace Kestrune {

using engine::BigInteger;

namespace {

// Localized texts of one table set (the game's own when that set has none).
struct Words {
  // Borrowed, not owned. Resolved once in the constructor, so the texts and formats of one title
  // come from the same table.
  const Localize* texts;
  explicit Words(const Tables* tables) : texts(tables ? tables->GetTable<Localize>() : nullptr) {
    if (!texts) texts = Config::Localize();
  }
  std::string Text(const std::string& key) const { return LocalizeExtension::GetString(texts, key); }
  template <class... A>
  std::string Format(const std::string& key, const A&... args) const {
    // The key's text is the pattern and args fill its placeholders, so the number and order of
    // arguments passed by a title must fit the text in the table.
    return LocalizeExtension::GetFormat(texts, key, args...);
  }
  // The localized key that column `keyOf` gives for row `key` of table T; false, with a warning, without a row.
  template <class T, class Key, class Column>
  bool Name(const Tables* tables, const char* table, const Key& key, Column keyOf, std::string& out) const {
    // A missing table set, a missing table and a missing row all end in the same warning and leave
    // out unchanged. Callers must therefore test the result before they use the name.
    const T* rows = tables ? tables->template GetTable<T>() : nullptr;
    const auto* row = rows ? rows->GetData(key) : nullptr;
    if (!row) {
      if constexpr (std::is_same_v<Key, PairKey>)
        engine::Log::Warning("Missions: table {} has no row ({}, {}) for a mission title", table, key.first,
                             key.second);
      else
        engine::Log::Warning("Missions: table {} has no row {} for a mission title", table, key);
      return false;
    }
    // The column holds a localization key, not a readable name, so it is looked up before it is
    // handed back.
    out = Text(keyOf(*row));
    return true;
  }
};

}  // namespace

// Builds the title from the kind's pattern, the name of the mission's object and its goal.
// Anything that cannot be resolved gives an empty string, so a title is either complete or absent,
// never half filled. Rows are looked up on each call and nothing is cached.
std::string MissionSystem::GetTitleText(const Mission_DataData& data) const {
  const Neighbours n = Near();
  const Tables* tables = n.tables;
  const Words w(tables);
  const Mission_Type* types = tables ? tables->GetTable<Mission_Type>() : nullptr;
  const Mission_TypeData* type = types ? types->GetData(data.mission_type()) : nullptr;
  if (!type) {
    engine::Log::Warning("Missions: table Mission_Type has no row {} for a mission title", data.mission_type());
    return "";
  }
  const std::string& desc = type->desc();
  const int index = type->index();
  // Outside the range handled by the switch, the kind's text is shown as it is, without arguments.
  if (index < 1 || index > 45) return w.Text(desc);

  const BigInteger& goal = data.mission_goal();
  const std::string goalText = goal.ToString();
  const int obj = data.mission_object_index();
  // Cafeteria, library and store rows are keyed by object and stage together, so object 2 in stage
  // 3 is looked up as (2, 3). The class, house, promotion and category rows are keyed by the
  // object alone, so they use obj.
  const PairKey atStage{obj, CurStageIdx()};
  // Time goals are kept in hundredths of a second.
  const std::string seconds = engine::CompositeFormatter::ToString(static_cast<float>(goal.ToDouble() / 100.0));
  // Integer division drops the fraction: a goal of 250 reads 2.5 in seconds but 2 here. The
  // library time and store view time titles use this form.
  const std::string wholeSeconds = (goal / BigInteger(100)).ToString();
  // Shared by the lookups below, which capture it by reference and fill it. In the switch, the
  // lookup is the condition of the conditional expression, so it has finished before name is read
  // as an argument.
  std::string name;
  // These lookups are lambdas so that just the one the mission's kind needs is run. Running all of
  // them up front would log warnings about rows that the mission has nothing to do with.
  auto className = [&] {
    return w.Name<Class_Info>(tables, "Class_Info", obj, [](const Class_InfoData& r) { return r.class_name(); },
                            name);
  };
  auto houseName = [&] {
    return w.Name<House_Info>(tables, "House_Info", obj, [](const House_InfoData& r) { return r.name(); }, name);
  };
  auto cafeteriaName = [&] {
    return w.Name<Cafeteria_Info>(tables, "Cafeteria_Info", atStage,
                                [](const Cafeteria_InfoData& r) { return r.name(); }, name);
  };
  auto libraryName = [&] {
    return w.Name<Library_Info>(tables, "Library_Info", atStage,
                              [](const Library_InfoData& r) { return r.name(); }, name);
  };
  auto storeName = [&] {
    return w.Name<Store_Info>(tables, "Store_Info", atStage, [](const Store_InfoData& r) { return r.name(); },
                            name);
  };
  auto promoteName = [&] {
    return w.Name<Student_Promote>(tables, "Student_Promote", obj,
                                 [](const Student_PromoteData& r) { return r.name(); }, name);
  };
  auto categoryName = [&] {
    return w.Name<Student_Category>(tables, "Student_Category", obj,
                                  [](const Student_CategoryData& r) { return r.name(); }, name);
  };

  // Chosen by the index of the type row. The cases differ in which arguments the pattern receives:
  // the object's name, its number, the goal, or a time.
  switch (static_cast<MissionType>(index)) {
    // The goal goes through the money shortener instead of goalText, so a money title does not
    // print the goal in full digits.
    case MissionType::GoldGet: return w.Format(desc, KrUtility::CalculateMoneyToShortString(goal));
    case MissionType::FameAchieve:
    case MissionType::RecruitUpgrade:
    case MissionType::AdWatchCount:
    case MissionType::BoxOpen: return w.Format(desc, goalText);
    // Formatted in two steps: the officer's own text takes the slot number, and the result becomes
    // the first argument of the mission's text. The sorting hat title works the same way.
    case MissionType::AdmissionLevel: return w.Format(desc, w.Format("str_admissions_officer", obj), goalText);
    // Titles for added slots show the object number, the same number that the progress source
    // compares with the slot count. The goal does not appear.
    case MissionType::AdmissionAdd:
    case MissionType::SortingHatAdd: return w.Format(desc, obj);
    case MissionType::SortingHatLevel: return w.Format(desc, w.Format("str_hat", obj), goalText);
    case MissionType::ClassLevel:
    case MissionType::ClassSeat: return className() ? w.Format(desc, name, goalText) : "";
    case MissionType::ClassTime: return className() ? w.Format(desc, name, seconds) : "";
    case MissionType::ClassOpen: return className() ? w.Format(desc, name) : "";
    case MissionType::SupervisorLevel: return w.Format(desc, obj, goalText);
    // The open kinds pass no number, since their condition is a state and not an amount.
    case MissionType::HouseOpen:
    case MissionType::HouseObjAllOpen: return houseName() ? w.Format(desc, name) : "";
    case MissionType::HouseObjAllLevel:
    case MissionType::HouseBed: return houseName() ? w.Format(desc, name, goalText) : "";
    case MissionType::HouseTime: return houseName() ? w.Format(desc, name, seconds) : "";
    case MissionType::CafeteriaOpen: return cafeteriaName() ? w.Format(desc, name) : "";
    // The title names the piece of furniture, so it reads the upgrade table instead of the
    // cafeteria's own row.
    case MissionType::CafeteriaObjOpen:
      return w.Name<Cafeteria_Upgrade>(tables, "Cafeteria_Upgrade", atStage,
                                     [](const Cafeteria_UpgradeData& r) { return r.name(); }, name)
                 ? w.Format(desc, name)
                 : "";
    case MissionType::CafeteriaTable: return cafeteriaName() ? w.Format(desc, name, goalText) : "";
    case MissionType::CafeteriaTime: return cafeteriaName() ? w.Format(desc, name, seconds) : "";
    case MissionType::PromoteTime: return promoteName() ? w.Format(desc, name, seconds) : "";
    case MissionType::PromotePerson: return promoteName() ? w.Format(desc, name, goalText) : "";
    case MissionType::MarketingCount:
      return w.Name<School_Marketing>(tables, "School_Marketing", obj,
                                    [](const School_MarketingData& r) { return r.name(); }, name)
                 ? w.Format(desc, name, goalText)
                 : "";
    // These kinds name a student category, so the object index is a Student_Category key.
    case MissionType::StudentPromote:
    case MissionType::StudentExp:
    case MissionType::StudentPromoteField: return categoryName() ? w.Format(desc, name, goalText) : "";
    case MissionType::LibraryOpen: return libraryName() ? w.Format(desc, name) : "";
    case MissionType::LibraryObjOpen:
      // The object's name is a key pattern of its own.
      return w.Name<Library_Upgrade>(
                 tables, "Library_Upgrade", atStage,
                 [](const Library_UpgradeData& r) {
                   // The row's pattern is filled with 01 before the lookup: a pattern ending in
                   // _{0} becomes a key ending in _01. Looking up the raw pattern would search for
                   // a key that still has the placeholder in it.
                   return engine::CompositeFormatter::Format(r.name(), engine::CompositeFormatter::Format("{0:D2}", 1));
                 },
                 name)
                 ? w.Format(desc, name)
                 : "";
    case MissionType::LibrarySeat: return libraryName() ? w.Format(desc, name, goalText) : "";
    case MissionType::LibraryTime: return libraryName() ? w.Format(desc, name, wholeSeconds) : "";
    case MissionType::StoreOpen: return storeName() ? w.Format(desc, name) : "";
    case MissionType::StoreViewTime: return storeName() ? w.Format(desc, name, wholeSeconds) : "";
    case MissionType::StorePayLevel: return storeName() ? w.Format(desc, name, goalText) : "";
    case MissionType::PromoteFieldTime: {
      // The lane's title depends on the room in the running stage, not on the mission row, so it
      // can be built only when that room can be found. A negative index means it cannot, and the
      // title is empty.
      const int ui = PromoteFieldUiIndex();
      if (ui < 0) {
        engine::Log::Warning("Missions: the stage has no room \"PromoteField\" for the title of mission type {}", index);
        return "";
      }
      // The index is padded to two digits to form the key: 3 gives str_student_promote_field_03.
      return w.Format(desc, w.Text(engine::CompositeFormatter::Format("str_student_promote_field_{0:D2}", ui)), seconds);
    }
    // Kinds within the range that have no case above get an empty title without a warning.
    default: return "";
  }
}

// Asks the supplied callback first, if there is one, and then the game root is not touched.
// Otherwise it walks from the root to the stage's room, and a missing link at some step gives -1.
// The dynamic cast also turns a room of another class into -1.
int MissionSystem::PromoteFieldUiIndex() const {
  if (neighbours_.promoteFieldUiIndex) return neighbours_.promoteFieldUiIndex();
  GameRoot* root = GameRoot::GetInstance();
  InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  auto* field = stage ? dynamic_cast<InGameRoomPromoteField*>(stage->GetRoomByName("PromoteField", -1)) : nullptr;
  return field ? field->UiIndex : -1;
}

// The type row supplies the text and its index decides how the goal is shown.
std::string MissionSystem::GetTitleText(const Minigame_Daily_Mission_DataData& td) const {
  const Tables* tables = Near().tables;
  const Words w(tables);
  const Minigame_Daily_Mission_Type* types = tables ? tables->GetTable<Minigame_Daily_Mission_Type>() : nullptr;
  const Minigame_Daily_Mission_TypeData* type = types ? types->GetData(td.daily_mission_type()) : nullptr;
  if (!type) {
    engine::Log::Warning("Missions: table Minigame_Daily_Mission_Type has no row {} for a mission title",
                         td.daily_mission_type());
    return "";
  }
  constexpr int kLogin = 1, kGetOfflineTime = 12;
  switch (type->index()) {
    // The goal is divided by 3600 for display and the remainder is dropped: 7200 shows as 2 and
    // 5400 as 1.
    case kGetOfflineTime: return w.Format(type->desc(), td.daily_mission_goal() / 3600);
    // The login text takes no argument, so the goal is left out of the title.
    case kLogin: return w.Text(type->desc());
    default: return w.Format(type->desc(), td.daily_mission_goal());
  }
}

// Having no current content mission is an ordinary state and gives an empty title silently. A
// mission whose type row is missing is a data problem and is logged.
std::string MissionSystem::GetContentMissionTitleText() const {
  if (!conMission || !conMission->td) return "";
  const Content_Mission_DataData& td = *conMission->td;
  const Tables* tables = Near().tables;
  const Words w(tables);
  const Content_Mission_Type* types = tables ? tables->GetTable<Content_Mission_Type>() : nullptr;
  const Content_Mission_TypeData* type = types ? types->GetData(td.content_mission_type()) : nullptr;
  if (!type) {
    engine::Log::Warning("Missions: table Content_Mission_Type has no row {} for a mission title",
                         td.content_mission_type());
    return "";
  }
  const int obj = td.content_mission_object_index(), goal = td.content_mission_goal();
  std::string name;
  // The case comes from the mission row's type number; the type row contributes the text alone.
  switch (static_cast<ContentMissionType>(td.content_mission_type())) {
    // For this and the other target kinds the object index selects a row in a different table per
    // case. If that row is missing, the warning comes from Name and the title stays empty.
    case ContentMissionType::MagicStoneLevelUpTarget:
      return w.Name<MagicStone_Ability_Type>(tables, "MagicStone_Ability_Type", obj,
                                           [](const MagicStone_Ability_TypeData& r) { return r.name(); }, name)
                 ? w.Format(type->desc(), name, goal)
                 : "";
    case ContentMissionType::PromoteRateTarget:
    case ContentMissionType::StudentExpTarget:
      return w.Name<Student_Category>(tables, "Student_Category", obj,
                                    [](const Student_CategoryData& r) { return r.name(); }, name)
                 ? w.Format(type->desc(), name, goal)
                 : "";
    case ContentMissionType::ManagerLevelTarget:
      return w.Name<Manager_Info>(tables, "Manager_Info", obj, [](const Manager_InfoData& r) { return r.name(); },
                                name)
                 ? w.Format(type->desc(), name, goal)
                 : "";
    // These kinds count across the game and have no object, so the goal is the single argument.
    case ContentMissionType::SymbolLevelTotal:
    case ContentMissionType::UseGem:
    case ContentMissionType::UsePotion:
    case ContentMissionType::GoodRate: return w.Format(type->desc(), goal);
    default: return "";
  }
}

}  // namespace Kestrune
