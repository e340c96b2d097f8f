#pragma once

namespace Kestrune {

class InGameStudent;

// Students' feedback on the rooms. So far only what the stage's feedback record needs: which kinds are good and
// how many entries are kept.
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

  // The number of feedback entries a stage keeps: 0 until the system is created, then the Define value
  // "student_efficiency_apply_count".
  static inline int student_efficiency_apply_count = 0;

  // Good kinds: class, promotion, house and cafeteria good (1 to 4), library and store good (15, 16) and the
  // focused class (17). Every other kind, the waiting-line complaints among them, is bad.
  static bool IsGoodFeedback(int type);

  // Reads how many entries a stage keeps (the Define row of the registered design tables).
  void Create();
  // The recruit bonus percent of the stage's feedback; the feedback bands come with the feedback, so 0.
  int GetRecruitAddValue() const { return 0; }
  // A feedback of `type` from the student about room `classIdx` of `stage`; whether one was given. The
  // feedback records and bubbles come with the economy: until then none is given.
  bool ShowFeedBack(int stage, int type, InGameStudent* student, int classIdx) {
    (void)stage, (void)type, (void)student, (void)classIdx;
    return false;
  }
};

}  // namespace Kestrune
