#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

namespace Kestrune {

// Steps that show something to the player, run one at a time: each step gets a continuation and calls it when
// the player is done, which starts the next step; when none is left, `onEnd` runs. A continuation moves the
// chain on once only, however often it is called, so a step that calls it twice skips nothing. A step that
// never calls it holds the chain there. Made with std::make_shared (each continuation keeps its chain alive).
class StepChain : public std::enable_shared_from_this<StepChain> {
 public:
  using Continuation = std::function<void()>;
  using Step = std::function<void(Continuation)>;

  void Add(Step step) { steps_.push_back(std::move(step)); }
  size_t Count() const { return steps_.size(); }
  bool IsEmpty() const { return steps_.empty(); }

  // Runs the next step, or `onEnd` when the queue is empty.
  void Next();
  // A one-shot continuation that runs Next.
  Continuation MakeContinuation();

  // Drops the steps left and the end action: a continuation called later moves nothing on.
  void Clear() {
    steps_.clear();
    onEnd = nullptr;
  }

  std::function<void()> onEnd;

 private:
  std::deque<Step> steps_;
};

}  // namespace Kestrune
