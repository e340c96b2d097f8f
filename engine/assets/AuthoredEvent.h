#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// An event whose listeners are written in a template (an object of the template and a registered method of one
// of its components) beside listeners added in code. Invoke runs the authored ones in file order, then the
// code ones in the order they were added; a listener added during an Invoke first runs at the next one, and an
// authored target that has been destroyed is skipped.
class AuthoredEvent {
 public:
  struct Entry {
    Ref<Object> target;  // the component whose method is called
    std::string method;
  };

  void AddListener(std::function<void()> listener);
  // Removes the listeners added in code; the authored ones stay.
  void RemoveAllListeners();
  void Invoke() const;

  // Authored listeners, as read from the file (the field reader fills them; tests may too).
  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Entry>& entries() const { return entries_; }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  bool empty() const { return entries_.empty() && listeners_.empty(); }

 private:
  std::vector<Entry> entries_;
  // Shared so that a listener stays alive while it runs even if the list changes under it.
  std::vector<std::shared_ptr<std::function<void()>>> listeners_;
};

}  // namespace engine
