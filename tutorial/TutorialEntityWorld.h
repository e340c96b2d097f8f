#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "tutorial/TutorialEntity.h"

namespace Kestrune {

class InGameStudent;

// Steps that arrange the academy for the next lesson: tutorial students, the tutorial rooms' short times, the
// class panel, the office's speech bubble, a dormitory's unlock bubble and a manager's cards. Most act only on
// the stage's tutorial rooms (orders 1 to 3 of stage 1).

// Spawns walking students one by one, the camera on the first; completes when the first ends its walk.
class TutorialEntityAddStudent : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityAddStudent, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityAddStudent)

 public:
  static constexpr float kSpawnSeconds = 0.8f;
  static constexpr float kWalkSpeed = 0.9f;
  static constexpr int kColour = 3;
  static constexpr float kFollowZoom = 8;

  int spawnCount = 5;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 private:
  engine::Routine Spawn();
  int loaded_ = 0;
};

// Creates `count` frozen tutorial students `interval` seconds apart; tutorial 2 keeps those it finds.
class TutorialEntityCreateStudent : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityCreateStudent, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityCreateStudent)

 public:
  int count = 0;
  float interval = 0;
  int tutoNum = 0;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 private:
  engine::Routine Create();
};

// Lets the tutorial students walk at the tutorial speed; each gets its normal speed back once it heads beyond
// the class room.
class TutorialEntityStudentGo : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityStudentGo, TutorialEntity)

 public:
  void StartEntity() override;
};

class TutorialEntityStudentGoClassUp : public TutorialEntityStudentGo {
  ENGINE_TYPE(TutorialEntityStudentGoClassUp, TutorialEntityStudentGo)
};

// Rides on a student: gives it the normal speed whenever it starts heading beyond the class room. It goes when
// the student goes back to its pool, so a student reused for anyone else keeps its own speed.
class TutorialStudentSpeedWatch : public engine::Behaviour {
  ENGINE_TYPE(TutorialStudentSpeedWatch, engine::Behaviour)

 public:
  static constexpr int kBeyondOrder = 3;
  float normalSpeed = 0;

  void Watch(float normal) {
    normalSpeed = normal;
    wasBeyond_ = false;
  }

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;
  void OnDisable() override;

 private:
  bool wasBeyond_ = false;
};

// Completes when the tutorial office next starts a student's work in a desk.
class TutorialEntityStudentOnAddmissSlot : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityStudentOnAddmissSlot, TutorialEntity)

 public:
  void StartEntity() override;
};

class TutorialEntityAdmissionSet : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityAdmissionSet, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityAdmissionSet)

 public:
  bool isTutoMode = false;
  void StartEntity() override;
};

class TutorialEntityClassSet : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityClassSet, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityClassSet)

 public:
  bool isTutoMode = false;
  void StartEntity() override;
};

// Always switches the hat's tutorial timing on; `tutoMode` is carried but not read.
class TutorialEntitySortingHatSet : public TutorialEntity {
  ENGINE_TYPE(TutorialEntitySortingHatSet, TutorialEntity)
  ENGINE_FIELDS(TutorialEntitySortingHatSet)

 public:
  bool tutoMode = false;
  void StartEntity() override;
};

// The camera onto the office's bubble point, then the office's speech bubble for 3 s.
class TutorialEntityAdmissionBubble : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityAdmissionBubble, TutorialEntity)

 public:
  static constexpr float kBubbleSeconds = 3;
  static constexpr const char* kTextKey = "str_tuto_admission_bubble";

  void StartEntity() override;
};

// The camera onto the first grade-4 student (facing front-left), else onto promotion room 1.
class TutorialEntityPromoteStudent : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityPromoteStudent, TutorialEntity)

 public:
  static constexpr int kGrade = 4;
  static constexpr int kPromoteRoom = 1;

  void StartEntity() override;
};

// Opens the class panel of the first open class below 100 % success (tapping its room for the player) and
// completes when the panel has shown; at once when the panel is already showing.
class TutorialEntityCheckClassPopup : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityCheckClassPopup, TutorialEntity)

 public:
  void StartEntity() override;
};

// Shows dormitory 1001's unlock bubble.
class TutorialEntityHouseOpenUI : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityHouseOpenUI, TutorialEntity)

 public:
  static constexpr int kHouse = 1001;
  void StartEntity() override;
};

// Gives the manager of the first open class below 100 % success the cards of its first level.
class TutorialEntitySetManagerCard : public TutorialEntity {
  ENGINE_TYPE(TutorialEntitySetManagerCard, TutorialEntity)

 public:
  void StartEntity() override;
};

// Plays nothing: it completes, switching off the objects earlier steps left on.
class TutorialEntityHudManagerAnimation : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityHudManagerAnimation, TutorialEntity)

 public:
  void StartEntity() override { Done(); }
};

// The first open class below 100 % success in the current stage's list; -1 when none.
int FirstClassBelowFullSuccess();

}  // namespace Kestrune
