#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/math/Vector.h"
#include "engine/reactive/ObservableValue.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class FeedBackData;
class InGameAcademyStage;
class InGameFeedbackBubble;
class InGameStudent;
struct SaveFeedBackData;
class Student_Feedback;
class Student_Feedback_EfficiencyData;
class Tables;
class UISystem;
class UserDataSystem;

// What students say about the academy: comments rolled by kind, kept in the stage's feedback list, the share of
// good ones as the feedback ratio, the recruiting bonus of the ratio's band, and the speech bubbles over students
// near the camera. The review screen reads the texts and jumps to the rooms from here.
class FeedbackSystem {
 public:
  // The kinds of feedback (Student_Feedback rows); the waiting-line kinds are what a room shows a student it
  // turns away.
  enum FeedbackType : int {
    FB_ClassGood = 1,
    FB_PromoteGood = 2,
    FB_HouseGood = 3,
    FB_CafeGood = 4,
    FB_ClassBad = 5,
    FB_PromoteBad = 6,
    FB_WaitLineBad_Addmiss = 7,
    FB_WaitLineBad_Hat = 8,
    FB_WaitLineBad_Class = 9,
    FB_WaitLineBad_House = 10,
    FB_WaitLineBad_Cafe = 11,
    FB_WaitLineBad_Promote = 12,
    FB_WaitLineBad_Library = 13,
    FB_WaitLineBad_Store = 14,
    FB_LibraryGood = 15,
    FB_StoreGood = 16,
    FB_ClassGoodFocus = 17,
    FB_ClassBadSymbol = 18,
    FB_WaitLineBad_WaitLine = 19,
  };

  // Where the system reads the game. A hook left empty reaches the engine, the game root and its systems.
  struct Neighbours {
    // A whole number from `min` up to but not including `max`.
    std::function<int(int min, int max)> range;
    // The main camera's position; false while no mode with a camera runs.
    std::function<bool(engine::Vector3&)> cameraPosition;
    // Takes a pooled bubble at `position` following `follow`; `onReady` gets it once it is there. False when none
    // can be made.
    std::function<bool(engine::Vector3 position, engine::Transform* follow,
                       std::function<void(InGameFeedbackBubble*)> onReady)>
        play;
    // Whether comments are kept (the content ApplyFeedback).
    std::function<bool()> isApplyOpen;
    std::function<bool(int key)> isClearTuto;
    // The recruiting pace is computed again.
    std::function<void()> calcRecruitTime;
    // The academy stage of the running main mode, or null.
    std::function<InGameAcademyStage*()> stage;
    std::function<UISystem*()> ui;
  };

  // Good comments over all comments, in percent.
  engine::ObservableValue<float> FeedBackRatio{100.0f};
  // The Student_Feedback_Efficiency band holding the ratio; null when none is selected.
  const Student_Feedback_EfficiencyData* efcData = nullptr;

  // Seconds a bubble stays.
  static inline float student_feedback_bubble_time = 0.0f;
  // The number of feedback entries a stage keeps: 0 until the system is created, then the Define value
  // "student_efficiency_apply_count".
  static inline int student_efficiency_apply_count = 0;
  // The chance in percent that a comment shows a bubble.
  int student_feedback_bubble_percent = 0;
  // How many bad symbol comments a class room's symbol check looks for.
  int class_success_symbol_feedback = 0;

  // Squared camera distance below which a student's bubble is seen.
  static constexpr float kBubbleDistanceSq = 150.0f;

  // Both must outlive the system.
  FeedbackSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // Good kinds: class, promotion, house and cafeteria good (1 to 4), library and store good (15, 16) and the
  // focused class (17). Every other kind, the waiting-line complaints among them, is bad.
  static bool IsGoodFeedback(int type);

  // At every game start, stage change and reload: the table and the Define values; the stage's list emptied
  // while tutorial 4 is not cleared; the ratio and band computed again from the list.
  void Create();
  // The ratio from the stage's good and bad counts; 100 with no entries (the band is then left alone).
  void CalcRatio();
  // Keeps the band while it holds the ratio (cut to a whole percent); otherwise selects the first that does,
  // and with `isRefresh` the recruiting pace is computed again.
  void CheckRecruitValue(float ratio, bool isRefresh);
  // The recruiting bonus in percent of the selected band (selected now when none is); 0 when no band holds the
  // ratio.
  int GetRecruitAddValue();

  // The student comments on room `classIdx` of `stage` by chance of the kind's row; true when a comment was
  // made (kept only while the content ApplyFeedback is open), whether or not a bubble shows it.
  bool ShowFeedBack(int stage, int type, InGameStudent* student, int classIdx);
  // A hint over a student of class `classIdx` that the class's manager could still be raised.
  void PlaySuccessRateDown(InGameStudent* student, int classIdx);
  // One of the three hint texts, with or without a manager.
  std::string GetSuccessRateDownText(int classIdx, bool hasManager);
  // The comment text `key`, filled with the name of the facility the kind is about.
  std::string GetFeedBackText(int type, const std::string& key, int facilityIdx);
  // The text of a stored entry: its kind's `mentIdx`-th comment about its facility; empty, with a warning, when
  // the kind has no row or no such comment.
  std::string GetFeedBackText(const SaveFeedBackData& entry);
  // The localized name of the facility a kind names; empty for kinds without one and for missing rows.
  std::string GetTargetName(int type, int targetIdx);
  // From a comment to its room: the popups closed and the room tapped, with its panel's follow-up for a bad
  // class or promotion comment. Kind 19 changes nothing.
  void ShortCut(int type, int targetIdx);

 private:
  FeedBackData* Feedback() const;
  int CurStage() const;
  int Range(int min, int max) const;
  bool CameraPosition(engine::Vector3& out) const;
  // `onReady` as the caller made it: a pooled bubble gets it called in place (no std::function made for it).
  template <class OnReady>
  bool Play(engine::Vector3 position, engine::Transform* follow, OnReady onReady) const;
  // The facility's localized name; false when its row is missing or the kind names none.
  bool FacilityName(int type, int idx, std::string& name) const;
  // GetFeedBackText for a bubble, made once per text and kept: comments come every few seconds and repeat.
  const std::string& BubbleText(int type, const std::string& key, int facilityIdx);

  const Tables& tables_;
  UserDataSystem& userData_;
  Neighbours neighbours_;
  const Student_Feedback* table_ = nullptr;
  // By the localize table, language, stage, kind, facility and comment key (BubbleText).
  using BubbleTextKey = std::tuple<const void*, int, int, int, int, std::string>;
  std::map<BubbleTextKey, std::string, std::less<>> bubbleTexts_;
};

}  // namespace Kestrune
