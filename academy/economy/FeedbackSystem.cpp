/*
 * Makes student comments, keeps the share of good ones and shows comments as bubbles over
 * students. ShowFeedBack rolls for a comment, stores it if that content is open, has CalcRatio
 * recount the share and CheckRecruitValue pick the efficiency band for recruiting, and then may
 * show a bubble. Create must run first and again after a table reload, because the cached table,
 * band and bubble texts come from the tables it read. Saved comments hold indices, which
 * GetFeedBackText turns into text on demand. ShortCut leads from a complaint to its room.
 */
#include "academy/economy/FeedbackSystem.h"

#include <memory>

#include "academy/economy/RecruitSystem.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PageStudentPromoteField.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameFeedbackBubble.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameStudent.h"
#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Object.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameRootLanguage.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/FeedBackData.h"
#include "player/ManagerData.h"
#include "player/SaturatingInt.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

// Runs `action` the next time a T has finished showing: on the loaded instance's one-shot show-after event, or
// as soon as one loads. A panel whose show ended while it was activated (no animator) gets it at once.
template <class T>
void AfterNextShow(UISystem& ui, std::function<void(T*)> action) {
  // The handler holds a Ref, not a bare pointer, so a panel gone by the time the event fires is
  // skipped. The cast to T holds because the panel was asked for by that type.
  auto attach = [action](UIBase* screen) {
    engine::Ref<UIBase> ref(screen);
    screen->OnUIShowAfter.Add([ref, action] {
      if (UIBase* s = ref.Get()) action(static_cast<T*>(s));
    });
  };
  if (UIBase* loaded = ui.GetUI<T>()) {
    attach(loaded);
    return;
  }
  ui.GetUI<T>([attach, action](UIBase* screen) {
    if (screen->IsShowDone()) action(static_cast<T*>(screen));
    else attach(screen);
  });
}

}  // namespace

// Types 5 to 14, and those above 17 or below 1, count as bad; AddFeedBack is told this answer with
// the comment.
bool FeedbackSystem::IsGoodFeedback(int type) { return (type >= 1 && type <= 4) || (type >= 15 && type <= 17); }

// Any link from the player data down to the comments may be absent, so callers must test for null.
FeedBackData* FeedbackSystem::Feedback() const {
  const UserDataMain* main = userData_.mainData.get();
  StageData* stage = main ? main->StageData.get() : nullptr;
  return stage ? stage->FeedBackData.get() : nullptr;
}

int FeedbackSystem::CurStage() const { return userData_.mainData ? userData_.mainData->CurStageIdx : -1; }

// `max` is exclusive, as in Range(0, size) for an index and Range(1, 4) for 1 to 3.
int FeedbackSystem::Range(int min, int max) const {
  return neighbours_.range ? neighbours_.range(min, max) : engine::Random::Default().Range(min, max);
}

bool FeedbackSystem::CameraPosition(engine::Vector3& out) const {
  if (neighbours_.cameraPosition) return neighbours_.cameraPosition(out);
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  const engine::Camera* main = mode ? mode->MainCamera() : nullptr;
  if (!main) return false;
  out = main->transform()->position();
  return true;
}

template <class OnReady>
bool FeedbackSystem::Play(engine::Vector3 position, engine::Transform* follow, OnReady onReady) const {
  if (neighbours_.play)
    return neighbours_.play(position, follow, std::function<void(InGameFeedbackBubble*)>(std::move(onReady)));
  GameRoot* root = GameRoot::GetInstance();
  const EffectPathAttribute& path = InGameFeedbackBubble::EffectPath();
  if (!root || !engine::AssetStore::Exists(path.Path)) {
    engine::Log::Warning("FeedbackSystem: the bubble \"{}\" cannot be made", path.Path);
    return false;
  }
  root->EffectSystem().MultiPlay<InGameFeedbackBubble>(position, std::move(onReady), follow);
  return true;
}

// ---------------------------------------------------------------- the ratio and its band

void FeedbackSystem::Create() {
  table_ = tables_.GetTable<Student_Feedback>();
  // A reload may have brought other texts.
  bubbleTexts_.clear();
  const Define* define = tables_.GetTable<Define>();
  auto raw = [define](const char* key) {
    const DefineData* row = define ? define->GetData(key) : nullptr;
    if (!row) engine::Log::Warning("FeedbackSystem: the Define row \"{}\" is missing; it reads as 0", key);
    return row ? row->value() : 0;
  };
  if (!define || !define->GetData("student_feedback_bubble_time"))
    engine::Log::Warning("FeedbackSystem: the Define row \"student_feedback_bubble_time\" is missing; it reads as 0");
  student_feedback_bubble_time = DefineExtension::FValue(define, "student_feedback_bubble_time");
  student_feedback_bubble_percent = raw("student_feedback_bubble_percent");
  class_success_symbol_feedback = raw("class_success_symbol_feedback");
  student_efficiency_apply_count = raw("student_efficiency_apply_count");

  // Until tutorial 4 is cleared, each Create empties the stored comments. That has to come before
  // CalcRatio, which then starts from 100.
  const bool cleared = neighbours_.isClearTuto ? neighbours_.isClearTuto(4) : [] {
    GameRoot* root = GameRoot::GetInstance();
    return root && root->TutorialSystem().IsClearTuto(4);
  }();
  if (!cleared)
    if (FeedBackData* feedback = Feedback()) feedback->ClearFeedBack();

  FeedBackRatio.SetValue(100.0f);
  // The band points into table data that a reload may have replaced, so it is dropped and looked
  // up again.
  efcData = nullptr;
  CalcRatio();
}

void FeedbackSystem::CalcRatio() {
  FeedBackData* feedback = Feedback();
  const int good = feedback ? feedback->GoodCount() : 0;
  const int bad = feedback ? feedback->BadCount() : 0;
  // Added as long long so two large counts cannot overflow. With no comments the share is 100,
  // which also avoids dividing by zero; 2 good and 1 bad give 66.67, cut to 66 for the band.
  const long long total = static_cast<long long>(good) + bad;
  if (total <= 0) {
    FeedBackRatio.SetValue(100.0f);
    return;
  }
  // Percent first, then the division, so a whole share reads whole before it is cut to its band.
  const float ratio = static_cast<float>(static_cast<double>(good) * 100.0 / static_cast<double>(total));
  CheckRecruitValue(ratio, true);
  FeedBackRatio.SetValue(ratio);
}

void FeedbackSystem::CheckRecruitValue(float ratio, bool isRefresh) {
  // Cut to a whole number so bands with whole, inclusive bounds leave no gap: 49.7 reads as 49 and
  // falls in a band ending at 49, not between it and one starting at 50.
  const int v = TruncateToInt(ratio);
  auto holds = [v](const Student_Feedback_EfficiencyData* band) {
    return band->min_efficiency() <= v && v <= band->max_efficiency();
  };
  // While the current band still holds there is nothing to do, so the recruit time is recalculated
  // only when the share leaves its band or no band is set.
  if (efcData && holds(efcData)) return;
  efcData = nullptr;
  if (const auto* bands = tables_.GetTable<Student_Feedback_Efficiency>())
    for (const auto& band : bands->DataList())
      if (holds(band.get())) {
        // The first match in table order wins. If none matches the band stays null, and
        // GetRecruitAddValue answers 0.
        efcData = band.get();
        break;
      }
  // GetRecruitAddValue passes false, so reading the value does not itself set off a recalculation.
  if (!isRefresh) return;
  if (neighbours_.calcRecruitTime) neighbours_.calcRecruitTime();
  else if (GameRoot* root = GameRoot::GetInstance()) root->RecruitSystem().CalcRecruitTime();
}

int FeedbackSystem::GetRecruitAddValue() {
  if (!efcData) CheckRecruitValue(FeedBackRatio.Value(), false);
  return efcData ? efcData->efficiency_value() : 0;
}

// ---------------------------------------------------------------- comments and bubbles

bool FeedbackSystem::ShowFeedBack(int stage, int type, InGameStudent* student, int classIdx) {
  // True means a comment was made and false that none was; a comment without a bubble still
  // answers true. Only the stage being played is accepted, since Feedback() stores into that
  // stage's data.
  if (stage != CurStage()) return false;
  const Student_FeedbackData* row = table_ ? table_->GetData(type) : nullptr;
  if (!row) return false;
  // Draws 0 to 99, so a feedback_percent of 30 lets 0 to 29 through, 100 always passes and 0 never
  // does.
  if (Range(0, 100) >= row->feedback_percent()) return false;
  const auto& ments = row->ment();
  if (ments.empty()) {
    engine::Log::Warning("FeedbackSystem: Student_Feedback row {} has no ment; no comment is made", type);
    return false;
  }
  const int m = Range(0, static_cast<int>(ments.size()));
  const std::string& key = ments[static_cast<size_t>(m)];
  const bool alive = engine::IsAlive(student);
  // Stores the index of the text, not the text, so the saved comment follows the language at
  // reading time but depends on the order of `ment`. Without a living student the grade and colour
  // are 0.
  const SaveFeedBackData entry{type, m, classIdx, alive ? student->Grade : 0, alive ? student->colorIdx : 0};
  const bool keep = neighbours_.isApplyOpen ? neighbours_.isApplyOpen() : [] {
    const ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
    return contents && contents->IsOpen(ContentsOpenIndex::ApplyFeedback);
  }();
  if (keep)
    if (FeedBackData* feedback = Feedback()) feedback->AddFeedBack(IsGoodFeedback(type), entry);
  // Must follow AddFeedBack and precede the mission update, which reports the fresh share.
  CalcRatio();
  if (MissionSystem* missions = GameSystems::Current().MissionSystem)
    missions->UpdateContentMission(MissionSystem::ContentMissionType::GoodRate, -1,
                                   engine::BigInteger(TruncateToInt(FeedBackRatio.Value())), -1);

  // From here on only the bubble is at stake, so each exit answers true.
  if (Range(1, 101) >= student_feedback_bubble_percent) return true;
  engine::Vector3 camera;
  if (!CameraPosition(camera) || !alive) return true;
  engine::Transform* point = student->GetResultTrans();
  if (!engine::IsAlive(point)) return true;
  const engine::Vector3 d = camera - point->position();
  if (d.x * d.x + d.y * d.y + d.z * d.z >= kBubbleDistanceSq) return true;

  // Kept by this system for the run: the bubble's set-up holds only a pointer to it.
  const std::string* text = &BubbleText(type, key, classIdx);
  const bool good = IsGoodFeedback(type);
  const bool focus = type == FB_ClassGoodFocus;
  // The student or its anchor may be gone by the time the bubble is set up, so the callback looks
  // both up again through Refs.
  engine::Ref<InGameStudent> who(student);
  engine::Ref<engine::Transform> where(point);
  Play(point->position(), point, [who, where, text, good, focus](InGameFeedbackBubble* bubble) {
    InGameStudent* s = who.Get();
    engine::Transform* p = where.Get();
    if (!s || !p) {
      // Nobody to follow: straight back to the pool.
      bubble->OnForceCollect();
      return;
    }
    // A success-rate bubble still on the student is collected first, so the two do not overlap.
    if (Effect* old = s->successRateBubble.Get()) old->OnForceCollect();
    s->successRateBubble = {};
    bubble->Set(good, *text, p, focus);
    bubble->SetAutoRemove(true, student_feedback_bubble_time);
  });
  return true;
}

void FeedbackSystem::PlaySuccessRateDown(InGameStudent* student, int classIdx) {
  engine::Vector3 camera;
  if (!engine::IsAlive(student) || !CameraPosition(camera)) return;
  const auto* classes = tables_.GetTable<Class_Info>();
  // The class leads to its manager and the manager to its level. Any missing link, or a manager
  // already at max_level, ends without a bubble.
  const Class_InfoData* row = classes ? classes->GetData(classIdx) : nullptr;
  const ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  if (!row || !managers) return;
  const std::shared_ptr<ManagerData> manager = managers->GetManagerData(row->manager_index());
  const Manager_InfoData* info = managers->GetManagerInfoTd(row->manager_index());
  if (!manager || !info) return;
  const int level = manager->level.Value();
  if (level >= info->max_level()) return;
  engine::Transform* point = student->GetResultTrans();
  if (!engine::IsAlive(point)) return;
  // Level 0 counts as having no manager and picks the other set of texts.
  const std::string text = GetSuccessRateDownText(0, level > 0);
  engine::Ref<InGameStudent> who(student);
  engine::Ref<engine::Transform> where(point);
  Play(point->position(), point, [who, where, text](InGameFeedbackBubble* bubble) {
    InGameStudent* s = who.Get();
    engine::Transform* p = where.Get();
    if (!s || !p) {
      bubble->OnForceCollect();
      return;
    }
    bubble->SetSuccessRate(p, text);
    bubble->SetAutoRemove(true, student_feedback_bubble_time);
    // Remembered on the student so that ShowFeedBack can collect it when a comment bubble takes
    // its place.
    s->SetSuccessRateBubble(bubble);
  });
}

std::string FeedbackSystem::GetSuccessRateDownText(int classIdx, bool hasManager) {
  (void)classIdx;
  // Picks one of three texts; the format pads to two digits, so 2 with a manager gives
  // str_manager_student_success_bubble_02.
  const int k = Range(1, 4);
  const std::string key = engine::CompositeFormatter::Format(
      hasManager ? "str_manager_student_success_bubble_{0:00}" : "str_no_manager_student_success_bubble_{0:00}", k);
  return LocalizeExtension::GetString(tables_.GetTable<Localize>(), key);
}

// ---------------------------------------------------------------- texts

bool FeedbackSystem::FacilityName(int type, int idx, std::string& name) const {
  // `idx` means something different per type: a class, promotion or house index, a facility looked
  // up together with the current stage, or the class a symbol belongs to. `name` is written only
  // when the answer is true.
  const Localize* localize = tables_.GetTable<Localize>();
  auto found = [&](const auto* row) {
    if (!row) return false;
    name = LocalizeExtension::GetString(localize, row->name());
    return true;
  };
  const int stage = CurStage();
  switch (type) {
    case FB_ClassGood:
    case FB_ClassBad:
    case FB_WaitLineBad_Class: {
      const auto* table = tables_.GetTable<Class_Info>();
      const Class_InfoData* row = table ? table->GetData(idx) : nullptr;
      if (!row) return false;
      // Class_Info calls its column class_name, so it cannot go through `found`, which reads
      // name().
      name = LocalizeExtension::GetString(localize, row->class_name());
      return true;
    }
    case FB_PromoteGood:
    case FB_PromoteBad:
    case FB_WaitLineBad_Promote: {
      const auto* table = tables_.GetTable<Student_Promote>();
      return found(table ? table->GetData(idx) : nullptr);
    }
    case FB_HouseGood: {
      const auto* table = tables_.GetTable<House_Info>();
      return found(table ? table->GetData(idx) : nullptr);
    }
    case FB_CafeGood:
    case FB_WaitLineBad_Cafe: {
      const auto* table = tables_.GetTable<Cafeteria_Info>();
      return found(table ? table->GetData({idx, stage}) : nullptr);
    }
    case FB_WaitLineBad_Library:
    case FB_LibraryGood: {
      const auto* table = tables_.GetTable<Library_Info>();
      return found(table ? table->GetData({idx, stage}) : nullptr);
    }
    case FB_WaitLineBad_Store:
    case FB_StoreGood: {
      const auto* table = tables_.GetTable<Store_Info>();
      return found(table ? table->GetData({idx, stage}) : nullptr);
    }
    case FB_ClassGoodFocus:
    case FB_ClassBadSymbol: {
      if (const auto* table = tables_.GetTable<Symbol_Info>())
        for (const auto& row : table->DataList())
          if (row->symbol_class() == idx) return found(row.get());
      return false;
    }
    case FB_WaitLineBad_Addmiss:
      name = LocalizeExtension::GetString(localize, "str_admissions_office_title");
      return true;
    case FB_WaitLineBad_Hat:
      name = LocalizeExtension::GetString(localize, "str_hat_title");
      return true;
    case FB_WaitLineBad_House:
      name = LocalizeExtension::GetString(localize, "str_house_management_office");
      return true;
    default:
      return false;
  }
}

std::string FeedbackSystem::GetFeedBackText(int type, const std::string& key, int facilityIdx) {
  const Localize* localize = tables_.GetTable<Localize>();
  // Types outside 1 to 18 get their text without a facility name. Inside the range, a type whose
  // name is not found gives an empty string rather than a text with a hole.
  if (type < 1 || type > 18) return LocalizeExtension::GetString(localize, key);
  std::string name;
  if (!FacilityName(type, facilityIdx, name)) return {};
  return LocalizeExtension::GetFormat(localize, key, name);
}

const std::string& FeedbackSystem::BubbleText(int type, const std::string& key, int facilityIdx) {
  // Table, language and stage are part of the key because each can change the wording; a switch
  // then makes a new entry instead of serving the old text. The view borrows `key`, and only a
  // miss copies it into the stored key.
  const auto view = std::make_tuple(static_cast<const void*>(tables_.GetTable<Localize>()),
                                    static_cast<int>(GameRootLanguage::CurrentLanguage()), CurStage(), type,
                                    facilityIdx, std::string_view(key));
  if (auto it = bubbleTexts_.find(view); it != bubbleTexts_.end()) return it->second;
  BubbleTextKey made{std::get<0>(view), std::get<1>(view), std::get<2>(view), type, facilityIdx, key};
  return bubbleTexts_.emplace(std::move(made), GetFeedBackText(type, key, facilityIdx)).first->second;
}

std::string FeedbackSystem::GetFeedBackText(const SaveFeedBackData& entry) {
  const Student_FeedbackData* row = table_ ? table_->GetData(entry.type) : nullptr;
  // The saved index is checked against the table as it is now. The negative test comes first
  // because the cast to size_t would turn -1 into a huge number.
  if (!row || entry.mentIdx < 0 || static_cast<size_t>(entry.mentIdx) >= row->ment().size()) {
    engine::Log::Warning("FeedbackSystem: a saved comment of type {} names ment {}, which Student_Feedback lacks",
                         entry.type, entry.mentIdx);
    return {};
  }
  return GetFeedBackText(entry.type, row->ment()[static_cast<size_t>(entry.mentIdx)], entry.targetIdx);
}

std::string FeedbackSystem::GetTargetName(int type, int targetIdx) {
  std::string name;
  if (type < 1 || type > 18 || !FacilityName(type, targetIdx, name)) return {};
  return name;
}

// ---------------------------------------------------------------- short-cuts

void FeedbackSystem::ShortCut(int type, int targetIdx) {
  GameRoot* root = GameRoot::GetInstance();
  InGameAcademyStage* stage = nullptr;
  if (neighbours_.stage) {
    stage = neighbours_.stage();
  } else if (root) {
    const InGameAcademy* academy = root->InGameSystem().GetInGame<InGameAcademy>();
    stage = academy ? academy->stage.Get() : nullptr;
  }
  if (!stage) return;
  // Returns before the popups are closed, so this type leaves the screen as it is.
  if (type == FB_WaitLineBad_WaitLine) return;

  InGameRoomBase* room = nullptr;
  switch (type) {
    case FB_ClassBad:
    case FB_WaitLineBad_Class:
    case FB_ClassBadSymbol:
      room = stage->GetRoomByName(Config::ClassRoomName, targetIdx);
      break;
    case FB_PromoteBad:
    case FB_WaitLineBad_Promote:
      room = stage->GetPromoteAndField(targetIdx);
      break;
    case FB_WaitLineBad_Addmiss:
      room = stage->GetRoomByName(Config::AdmissionRoomName, -1);
      break;
    case FB_WaitLineBad_Hat:
      room = stage->GetRoomByName(Config::SortingRoomName, -1);
      break;
    case FB_WaitLineBad_Cafe:
      room = stage->GetRoomByName(Config::CafeteriaRoomName, -1);
      break;
    case FB_WaitLineBad_Library:
      room = stage->GetRoomByName(Config::LibraryRoomName, -1);
      break;
    case FB_WaitLineBad_House:
      room = stage->GetRoomByName(Config::SupervisorRoomName, targetIdx);
      break;
    case FB_WaitLineBad_Store:
      room = stage->GetRoomByName(Config::StoreRoomName, targetIdx);
      break;
    // Other types lead to no room; for them the popups are still closed below.
    default:
      break;
  }

  UISystem* ui = neighbours_.ui ? neighbours_.ui() : (root ? &root->UISystem() : nullptr);
  if (!ui) return;
  // Only for a room that was found: armed without one, the next class panel of any class would pop its
  // manager popup.
  if (type == FB_ClassBad && room)
    AfterNextShow<PopupBottomClass>(*ui, [](PopupBottomClass* panel) { panel->OnClickManager(); });
  if (type == FB_PromoteBad && room) {
    UISystem* target = ui;
    auto openHelp = [target](UIBase*) { target->OpenUI<PopupHelpinfoSucessPercent>(); };
    // GetPromoteAndField can answer either kind of room, and each has its own page, so the actual
    // type decides which page to wait for.
    if (dynamic_cast<InGameRoomPromoteField*>(room))
      AfterNextShow<PageStudentPromoteField>(*ui, [openHelp](PageStudentPromoteField* page) { openHelp(page); });
    else
      AfterNextShow<PageStudentPromote>(*ui, [openHelp](PageStudentPromote* page) { openHelp(page); });
  }
  // The order matters: the waits above are armed before the click that brings up the panel, and
  // popups are closed before it, or the new panel could be closed with them.
  ui->ClosePopupAll();
  if (room) room->OnClickRoom();
}

}  // namespace Kestrune
