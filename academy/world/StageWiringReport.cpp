/*
 * Collects what a wiring pass finds or changes as notes and prints them one a line. The Set
 * overloads compare a slot with its new value, pass a description of both on to Add, and only then
 * write the slot, so that the note still shows the old value. The report pointer may be null: the
 * slot is then written without a note.
 */
#include "academy/world/StageWiringReport.h"

#include <sstream>

#include "engine/scene/Transform.h"

namespace Kestrune {

const char* ToString(StageWiringReport::Kind kind) {
  switch (kind) {
    case StageWiringReport::Kind::Filled: return "filled";
    case StageWiringReport::Kind::Changed: return "changed";
    case StageWiringReport::Kind::NoRow: return "no row";
    case StageWiringReport::Kind::Missing: return "missing";
    case StageWiringReport::Kind::Mismatch: return "mismatch";
    case StageWiringReport::Kind::NoController: return "no controller";
  }
  return "?";
}

std::string StageWiringReport::PathOf(const engine::Object* object) {
  const engine::GameObject* go = dynamic_cast<const engine::GameObject*>(object);
  if (!go)
    if (const auto* c = dynamic_cast<const engine::Component*>(object)) go = c->gameObject();
  if (!go || !go->IsAlive()) return "none";
  const engine::Transform* t = go->transform();
  if (!t->parent()) {
    // An instantiated template's root carries the copy's suffix; the author knows it by the template's name.
    const std::string& name = go->name();
    // "Stage_001(Clone)" becomes "Stage_001". The size test is strict, so an object named just
    // "(Clone)" keeps its name.
    const std::string suffix = "(Clone)";
    const bool copy =
        name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return copy ? name.substr(0, name.size() - suffix.size()) : name;
  }
  // For Class_101 in Area1 under the root, the loop puts Area1 in front and stops at the root,
  // whose parent is null: "Area1/Class_101".
  std::string path = go->name();
  // The template's root is left out: every path starts below it.
  for (const engine::Transform* p = t->parent(); p && p->parent(); p = p->parent())
    path = p->gameObject()->name() + "/" + path;
  return path;
}

std::string StageWiringReport::DescribeList(const std::vector<const engine::Object*>& list) {
  std::ostringstream out;
  out << list.size() << (list.size() == 1 ? " entry [" : " entries [");
  // An empty slot prints as "none" and is still counted, so holes in a list show up.
  for (size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << PathOf(list[i]);
  out << "]";
  return out.str();
}

void StageWiringReport::Add(StageWiringReport* report, Kind kind, const engine::GameObject* on, std::string field,
                            std::string detail) {
  if (!report) return;
  report->notes.push_back({kind, PathOf(on), std::move(field), std::move(detail)});
}

void StageWiringReport::Record(StageWiringReport* report, const engine::Component* on, const std::string& field,
                               bool wasEmpty, const std::string& before, const std::string& after) {
  if (!report) return;
  if (wasEmpty)
    Add(report, Kind::Filled, on, field, "filled with " + after);
  else
    Add(report, Kind::Changed, on, field, "changed from " + before + " to " + after);
}

// An int has no empty state, so a difference is noted as Changed, even when the old value is 0.
void StageWiringReport::Set(StageWiringReport* report, const engine::Component* on, const std::string& field, int& slot,
                            int value) {
  if (slot == value) return;
  Add(report, Kind::Changed, on, field, "changed from " + std::to_string(slot) + " to " + std::to_string(value));
  slot = value;
}

std::string StageWiringReport::Line(const Note& note) const {
  // Qualified because the member ToString hides the free function of the same name in this scope.
  return templateName + ": " + note.object + ": " + note.field + ": " + Kestrune::ToString(note.kind) + ": " +
         note.detail;
}

std::string StageWiringReport::ToString() const {
  std::string out;
  for (const Note& n : notes) out += Line(n) + "\n";
  return out;
}

}  // namespace Kestrune
