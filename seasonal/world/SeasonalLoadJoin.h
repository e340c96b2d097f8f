#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace Kestrune {

// Waits for a batch of asynchronous loads: each started load takes a report, and once every report is in and the
// batch is closed the completion runs, once. Closing after the starts matters because a load of something
// already loaded reports before its call returns. A report called twice counts once.
class SeasonalLoadJoin : public std::enable_shared_from_this<SeasonalLoadJoin> {
 public:
  static std::shared_ptr<SeasonalLoadJoin> Make(std::function<void()> onComplete) {
    auto join = std::make_shared<SeasonalLoadJoin>();
    join->onComplete_ = std::move(onComplete);
    return join;
  }

  // The report of one more load.
  std::function<void()> Member() {
    ++started_;
    auto done = std::make_shared<bool>(false);
    return [self = shared_from_this(), done] {
      if (*done) return;
      *done = true;
      ++self->reported_;
      self->Check();
    };
  }
  // No more loads join; completes now when all have reported.
  void Close() {
    closed_ = true;
    Check();
  }

  bool IsComplete() const { return completed_; }
  int Started() const { return started_; }
  int Reported() const { return reported_; }

 private:
  void Check() {
    if (completed_ || !closed_ || reported_ < started_) return;
    completed_ = true;
    if (auto done = std::move(onComplete_)) done();
  }

  std::function<void()> onComplete_;
  int started_ = 0;
  int reported_ = 0;
  bool closed_ = false;
  bool completed_ = false;
};

}  // namespace Kestrune
