#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

// What the stage wiring says about a template: every field it filled or changed, every room it could not pair
// with its design row, what it found missing or at odds with the tables, and animators without a controller.
// Stage templates are authored by hand; run over a shipped one, the wiring should have nothing to say, and each
// note names the object and the field its author has to mend. The game never runs the wiring.
class StageWiringReport {
 public:
  enum class Kind {
    Filled,        // an empty field was given a value
    Changed,       // a field held another value
    NoRow,         // a room left without its design row
    Missing,       // a piece the wiring needs is not in the template; it stopped there
    Mismatch,      // the layout disagrees with the tables; nothing was changed
    NoController,  // an animator without an animation controller
  };
  struct Note {
    Kind kind = Kind::Mismatch;
    // The object's path below the template's root ("Area1/Class_101"); the root's own name for the root.
    std::string object;
    std::string field;
    std::string detail;
  };

  explicit StageWiringReport(std::string templateName = {}) : templateName(std::move(templateName)) {}

  std::string templateName;
  std::vector<Note> notes;

  bool empty() const { return notes.empty(); }
  // "Stage_001: Area1/Class_101: stepDecoList: filled with 1 entry [Area1/Class_101/StepDeco]".
  std::string Line(const Note& note) const;
  std::string ToString() const;

  // Writes a note when there is a report; the operations take an optional one.
  static void Add(StageWiringReport* report, Kind kind, const engine::GameObject* on, std::string field,
                  std::string detail);
  static void Add(StageWiringReport* report, Kind kind, const engine::Component* on, std::string field,
                  std::string detail) {
    Add(report, kind, on ? on->gameObject() : nullptr, std::move(field), std::move(detail));
  }

  // Sets `slot` to `value`, noting it when they differ.
  static void Set(StageWiringReport* report, const engine::Component* on, const std::string& field, int& slot,
                  int value);
  template <class T, class U>
  static void Set(StageWiringReport* report, const engine::Component* on, const std::string& field,
                  engine::Ref<T>& slot, U* value) {
    if (slot.Get() == value) return;
    Record(report, on, field, slot.Get() == nullptr, Describe(slot.Get()), Describe(value));
    slot = value;
  }
  template <class T, class U>
  static void Set(StageWiringReport* report, const engine::Component* on, const std::string& field,
                  std::vector<engine::Ref<T>>& slot, const std::vector<U*>& values) {
    std::vector<const engine::Object*> before, after;
    for (const auto& r : slot) before.push_back(r.Get());
    for (U* v : values) after.push_back(v);
    if (before == after) return;
    Record(report, on, field, slot.empty(), DescribeList(before), DescribeList(after));
    slot.assign(values.begin(), values.end());
  }

  // The path of an object below its template's root; "none" for none.
  static std::string PathOf(const engine::Object* object);
  // Whether a list holds an empty or destroyed entry.
  template <class T>
  static bool HasHole(const std::vector<engine::Ref<T>>& list) {
    for (const auto& r : list)
      if (!r) return true;
    return false;
  }

 private:
  static void Record(StageWiringReport* report, const engine::Component* on, const std::string& field, bool wasEmpty,
                     const std::string& before, const std::string& after);
  static std::string Describe(const engine::Object* object) { return PathOf(object); }
  static std::string DescribeList(const std::vector<const engine::Object*>& list);
};

// Kind names as the notes print them.
const char* ToString(StageWiringReport::Kind kind);

}  // namespace Kestrune
