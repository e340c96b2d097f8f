#pragma once

namespace Kestrune {

// Students' feedback on the rooms. So far only what the stage's feedback record needs: which kinds are good and
// how many entries are kept.
class FeedbackSystem {
 public:
  // The number of feedback entries a stage keeps: 0 until the system is created, then the Define value
  // "student_efficiency_apply_count".
  static inline int student_efficiency_apply_count = 0;

  // Good kinds: class, promotion, house and cafeteria good (1 to 4), library and store good (15, 16) and the
  // focused class (17). Every other kind, the waiting-line complaints among them, is bad.
  static bool IsGoodFeedback(int type);

  // Reads how many entries a stage keeps (the Define row of the registered design tables).
  void Create();
};

}  // namespace Kestrune
